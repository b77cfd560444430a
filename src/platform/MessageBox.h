#pragma once
// The program's one message box: modal, OK button only.

#include <functional>
#include <string>

namespace platform {

// Shows the box and returns when the user closes it. Without a GUI application
// (command-line runs) the message goes to standard error instead.
void showMessageBox(const std::string& text, const std::string& caption);

using MessageBoxHandler = std::function<void(const std::string& text, const std::string& caption)>;
// Puts a handler in place of the box (tests record the messages); returns the previous one.
// An empty handler restores the real box.
MessageBoxHandler replaceMessageBoxHandler(MessageBoxHandler handler);

}  // namespace platform
