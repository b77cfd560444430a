#pragma once
// The program's one message box: modal, OK button only. The box itself belongs to
// the user interface; this Qt-free seam lets the model and the engine report
// without knowing it. Until a box is installed (the application installs Qt's,
// see platform/qt/QtMessageBox.h) a message goes to standard error.

#include <functional>
#include <string>

namespace platform {

// Shows the message through the installed handler and returns when it is done
// (for the real box: when the user closes it).
void showMessageBox(const std::string& text, const std::string& caption);

using MessageBoxHandler = std::function<void(const std::string& text, const std::string& caption)>;
// Puts a handler in place (the application's box; tests record the messages) and
// returns the previous one. An empty handler writes to standard error again.
MessageBoxHandler replaceMessageBoxHandler(MessageBoxHandler handler);

}  // namespace platform
