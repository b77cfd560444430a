#pragma once
// Records the message boxes shown while it lives, instead of showing them.

#include "platform/MessageBox.h"

#include <string>
#include <utility>
#include <vector>

namespace testing_support {

using Message = std::pair<std::string, std::string>;  // text, caption

class MessageRecorder {
public:
    MessageRecorder()
        : m_previous(platform::replaceMessageBoxHandler(
              [this](const std::string& text, const std::string& caption) { messages.emplace_back(text, caption); }))
    {
    }
    ~MessageRecorder() { platform::replaceMessageBoxHandler(m_previous); }
    MessageRecorder(const MessageRecorder&) = delete;
    MessageRecorder& operator=(const MessageRecorder&) = delete;

    std::vector<Message> messages;

private:
    platform::MessageBoxHandler m_previous;
};

}  // namespace testing_support
