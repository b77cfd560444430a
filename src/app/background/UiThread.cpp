#include "app/background/UiThread.h"

#include <QCoreApplication>
#include <QEvent>
#include <QEventLoop>
#include <QThread>

#include <condition_variable>
#include <exception>
#include <mutex>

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

// One call handed to the user-interface thread. The worker holds the lock from
// before the posting until it waits, and the user-interface thread holds it while
// it runs the call: so everything the worker did before is seen by the call, and
// everything the call did is seen by the worker afterwards, through standard
// locks that the thread checkers understand. The event belongs to the event loop,
// which deletes it on the user-interface thread.
struct TUiCall {
    const std::function<void()>& call;
    std::string* what;
    std::mutex lock;
    std::condition_variable doneSignal;
    bool done = false;
    bool ok = false;
};

const QEvent::Type kUiCallEvent = static_cast<QEvent::Type>(QEvent::registerEventType());

class TUiCallEvent : public QEvent {
public:
    explicit TUiCallEvent(TUiCall& call) : QEvent(kUiCallEvent), call(call) {}
    TUiCall& call;
};

// Lives on the user-interface thread and runs the calls posted to it.
class TUiCallReceiver : public QObject {
public:
    bool event(QEvent* event) override
    {
        if (event->type() != kUiCallEvent)
            return QObject::event(event);
        TUiCall& call = static_cast<TUiCallEvent*>(event)->call;
        const std::lock_guard guard(call.lock);
        call.ok = runGuarded(call.call, call.what);
        call.done = true;
        call.doneSignal.notify_one();
        return true;
    }
};

QObject& uiCallReceiver()
{
    // Made once, by whichever thread asks first, and handed to the user-interface thread.
    static QObject* const receiver = [] {
        auto* made = new TUiCallReceiver;
        made->moveToThread(qApp->thread());
        return made;
    }();
    return *receiver;
}

}  // namespace

bool runOnUiThread(const std::function<void()>& call, std::string* what)
{
    if (QThread::currentThread() == qApp->thread())
        return runGuarded(call, what);
    TUiCall handed{call, what};
    std::unique_lock guard(handed.lock);
    QCoreApplication::postEvent(&uiCallReceiver(), new TUiCallEvent(handed));
    handed.doneSignal.wait(guard, [&handed] { return handed.done; });
    return handed.ok;
}

void joinServingUiCalls(QThread& thread)
{
    if (thread.isRunning()) {
        QEventLoop loop;
        QObject::connect(&thread, &QThread::finished, &loop, &QEventLoop::quit);
        // Finished between the test and the connection: no signal would come.
        if (thread.isRunning())
            loop.exec(QEventLoop::ExcludeUserInputEvents);
    }
    thread.wait();
}
