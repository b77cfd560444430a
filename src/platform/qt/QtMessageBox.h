#pragma once
// The message box of the Qt application, installed behind platform::showMessageBox.

#include "platform/MessageBox.h"

namespace platform {

// Shows a modal box (OK only) parented to the active window, from any thread: a
// call off the user-interface thread waits until the box there is closed.
// Without a QApplication the message goes to standard error.
void showQtMessageBox(const std::string& text, const std::string& caption);

// Puts showQtMessageBox behind showMessageBox; returns the previous handler.
MessageBoxHandler installQtMessageBox();

}  // namespace platform
