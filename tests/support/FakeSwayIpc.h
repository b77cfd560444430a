#pragma once
// sway's command socket played by the test: a socket in a temporary folder, served
// on a thread of its own, that takes each command as sway's IPC sends it, answers
// that it succeeded and keeps it. It stands for sway where the test wants to see
// what the program asked of it.

#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace testing_support {

class FakeSwayIpc {
public:
    FakeSwayIpc();
    ~FakeSwayIpc();
    FakeSwayIpc(const FakeSwayIpc&) = delete;
    FakeSwayIpc& operator=(const FakeSwayIpc&) = delete;

    // Empty once it serves; else what went wrong.
    const std::string& failure() const { return m_failure; }
    // Its socket, as SWAYSOCK names it.
    const std::string& socket() const { return m_socket; }
    // The commands run so far, in order.
    std::vector<std::string> commands() const;

private:
    void serve(int listening);

    std::string m_folder;
    std::string m_socket;
    std::string m_failure;
    int m_stop = -1;  // an event file that ends the serving thread
    mutable std::mutex m_mutex;
    std::vector<std::string> m_commands;
    std::thread m_thread;
};

}  // namespace testing_support
