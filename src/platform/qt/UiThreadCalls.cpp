#include "platform/qt/UiThreadCalls.h"

#include <QCoreApplication>
#include <QPointer>
#include <QEventLoop>
#include <QSocketNotifier>
#include <QThread>

#include <sys/eventfd.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <exception>
#include <mutex>

#if defined(__SANITIZE_THREAD__)
#include <sanitizer/tsan_interface.h>
#endif

namespace platform {

namespace {

// Runs call, keeping what it throws from the event loop.
bool runGuarded(const std::function<void()>& call, std::string* what)
{
    try {
        call();
        return true;
    } catch (const std::exception& error) {
        if (what)
            *what = error.what();
    } catch (...) {
        if (what)
            *what = "an unexpected error";
    }
    return false;
}

// One call handed to the user-interface thread. Its fields are guarded by its lock:
// the user-interface thread holds it while it runs the call, the worker waits on
// it until the call is done.
struct TUiCall {
    TUiCall(const std::function<void()>& call, std::string* what) : call(call), what(what) {}
    const std::function<void()>& call;
    std::string* what;
    std::mutex lock;
    std::condition_variable doneSignal;
    bool done = false;
    bool ok = false;
};

// The calls waiting for the user-interface thread. A worker queues a call under
// the queue's lock and wakes the user-interface thread through an event counter
// (eventfd) that a socket notifier there watches; the user-interface thread takes
// the calls under the same lock, in order. Nothing of Qt's crosses between the
// threads, only standard locks and a file descriptor, which the thread checkers
// see.
std::mutex queueLock;
std::deque<std::function<void()>> queued;
std::condition_variable queueChanged;  // a call was queued (for a join that serves them)
// A join looks at its worker this often when no call comes.
constexpr int kJoinPollMs = 5;
std::atomic<int> wakeUpCounter{-1};  // the eventfd, once the application exists

void runQueuedCalls()
{
    for (;;) {
        std::function<void()> next;
        {
            const std::lock_guard guard(queueLock);
            if (queued.empty())
                return;
            next = std::move(queued.front());
            queued.pop_front();
        }
        next();
    }
}

// Made with the application, on its thread, and deleted with it.
class TUiCallReceiver : public QObject {
public:
    TUiCallReceiver() : QObject(qApp), counter(eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK))
    {
        notifier = std::make_unique<QSocketNotifier>(counter, QSocketNotifier::Read);
        connect(notifier.get(), &QSocketNotifier::activated, this, [this] {
            std::uint64_t wakeUps = 0;
            while (read(counter, &wakeUps, sizeof wakeUps) > 0) {
            }
            runQueuedCalls();
        });
        wakeUpCounter = counter;
    }
    ~TUiCallReceiver() override
    {
        wakeUpCounter = -1;
        notifier.reset();
        close(counter);
    }

private:
    const int counter;
    std::unique_ptr<QSocketNotifier> notifier;
};

void makeUiCallReceiver()
{
    new TUiCallReceiver;
}

void queueForUiThread(std::function<void()> call)
{
    {
        const std::lock_guard guard(queueLock);
        queued.push_back(std::move(call));
    }
    queueChanged.notify_all();
    const std::uint64_t one = 1;
    if (const int counter = wakeUpCounter; counter >= 0)
        [[maybe_unused]] const ssize_t written = write(counter, &one, sizeof one);
}

}  // namespace

// The receiver is made with every application, on its thread.
Q_COREAPP_STARTUP_FUNCTION(makeUiCallReceiver)

bool runOnUiThread(const std::function<void()>& call, std::string* what)
{
    if (QThread::currentThread() == qApp->thread())
        return runGuarded(call, what);
    TUiCall handed(call, what);
    std::unique_lock guard(handed.lock);
    queueForUiThread([&handed] {
        const std::lock_guard running(handed.lock);
        handed.ok = runGuarded(handed.call, handed.what);
        handed.done = true;
        handed.doneSignal.notify_one();
    });
    handed.doneSignal.wait(guard, [&handed] { return handed.done; });
    return handed.ok;
}

void postToUiThread(std::function<void()> call)
{
    if (QThread::currentThread() == qApp->thread()) {
        runGuarded(call, nullptr);
        return;
    }
    queueForUiThread([call = std::move(call)] { runGuarded(call, nullptr); });
}

void postEventToUiThread(QObject* receiver, std::unique_ptr<QEvent> event)
{
    // Queued also on the user-interface thread: a sender may hold a lock the
    // receiver's handler takes. The pointer is taken here, before the receiver can
    // go: its owner stops this thread before deleting it.
    queueForUiThread([target = QPointer<QObject>(receiver), posted = std::shared_ptr<QEvent>(std::move(event))] {
        if (target)
            QCoreApplication::sendEvent(target, posted.get());
    });
}

void deliverQueuedUiCalls()
{
    runQueuedCalls();
}

void joinServingUiCalls(QThread& thread)
{
    // Every call of the worker comes through the queue: serve it until the worker
    // has finished. (Waiting on Qt's own signal for that would share Qt's
    // bookkeeping between the threads, which the thread checkers cannot follow.)
    while (!thread.isFinished() && thread.isRunning()) {
        runQueuedCalls();
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        std::unique_lock guard(queueLock);
        queueChanged.wait_for(guard, std::chrono::milliseconds(kJoinPollMs), [] { return !queued.empty(); });
    }
    thread.wait();
#if defined(__SANITIZE_THREAD__)
    __tsan_acquire(&thread);
#endif
}

void announceRunEnd([[maybe_unused]] QThread& thread)
{
#if defined(__SANITIZE_THREAD__)
    __tsan_release(&thread);
#endif
}

#ifndef NDEBUG
void assertUiThread(std::source_location caller)
{
    if (qApp == nullptr || QThread::currentThread() == qApp->thread())
        return;
    std::fprintf(stderr, "%s:%u: %s was called off the user-interface thread\n", caller.file_name(),
                 static_cast<unsigned>(caller.line()), caller.function_name());
    std::abort();
}
#endif

}  // namespace platform
