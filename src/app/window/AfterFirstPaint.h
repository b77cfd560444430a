#pragma once
// runAfterFirstPaint: what the program's start leaves until the main window's first
// picture is on the screen, because nothing on that picture needs it.

#include <functional>

class QWidget;

// Runs `work` once, on the window's thread, after the window's first paint has gone
// to the window system; after `latestMs` should no paint come (a window that starts
// minimized). Nothing when the window goes first. What `work` throws is reported.
void runAfterFirstPaint(QWidget& window, std::function<void()> work, int latestMs = 2000);
