#pragma once
// A device's failure news as a test receives it from another thread: counted, the
// thread of the last noted, and waited for.

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

namespace testing_support {

struct FailureNews {
    void tell()
    {
        std::lock_guard lock(mutex);
        ++count;
        thread = std::this_thread::get_id();
        told.notify_all();
    }
    std::function<void()> listener()
    {
        return [this] { tell(); };
    }
    bool waitForNews()
    {
        std::unique_lock lock(mutex);
        return told.wait_for(lock, std::chrono::seconds(30), [this] { return count > 0; });
    }

    std::mutex mutex;
    std::condition_variable told;
    int count = 0;
    std::thread::id thread;
};

}  // namespace testing_support
