/*
 * Sends each message to a replaceable handler, or to standard error while none is set; one mutex
 * guards the handler's slot.
 */
#include "platform/MessageBox.h"

#include <iostream>
#include <mutex>
#include <utility>

namespace platform {

namespace {

std::mutex handlerMutex;
MessageBoxHandler& installedHandler()
{
    static MessageBoxHandler handler;
    return handler;
}

}  // namespace

void showMessageBox(const std::string& text, const std::string& caption)
{
    // Called as a copy outside the lock: a handler that shows another message or replaces itself
    // would otherwise deadlock.
    MessageBoxHandler handler;
    {
        std::lock_guard lock(handlerMutex);
        handler = installedHandler();
    }
    if (handler)
        handler(text, caption);
    else
        std::cerr << caption << ": " << text << std::endl;
}

MessageBoxHandler replaceMessageBoxHandler(MessageBoxHandler handler)
{
    std::lock_guard lock(handlerMutex);
    return std::exchange(installedHandler(), std::move(handler));
}

}  // namespace platform
