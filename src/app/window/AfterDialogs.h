#pragma once
// runAfterDialogs: what comes to the user unasked (a device that failed in the
// background, the pieces another copy left) waits for the dialog the user is
// answering, instead of standing over it as a second one.

#include <functional>

class QWidget;

// Runs `work` on the window's thread at once when no modal window stands, else once
// every modal window has gone. Nothing when the window goes first. What `work`
// throws is reported.
void runAfterDialogs(QWidget& window, std::function<void()> work);
