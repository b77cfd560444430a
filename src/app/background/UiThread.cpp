#include "app/background/UiThread.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QMetaObject>
#include <QThread>

#include <exception>

bool runOnUiThread(const std::function<void()>& call, std::string* what)
{
    bool ok = true;
    auto guarded = [&call, &ok, what] {
        try {
            call();
        } catch (const std::exception& error) {
            ok = false;
            if (what)
                *what = error.what();
        } catch (...) {
            ok = false;
            if (what)
                *what = "an unexpected error";
        }
    };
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
