/*
 * Runs a worker's calls on the user-interface thread and lets that thread join the worker while
 * its event loop still answers them.
 */
#include "app/UiThread.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QMetaObject>
#include <QThread>

bool runOnUiThread(const std::function<void()>& call)
{
    bool ok = true;
    auto guarded = [&call, &ok] {
        try {
            call();
        } catch (...) {
            ok = false;
        }
    };
    // A blocking queued call to the caller's own thread would deadlock, so this case must bypass
    // the queue.
    if (QThread::currentThread() == qApp->thread())
        guarded();
    else
        QMetaObject::invokeMethod(qApp, guarded, Qt::BlockingQueuedConnection);
    return ok;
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
