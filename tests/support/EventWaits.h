#pragma once
// Waits that let a real window system deliver what a hand sent: the X11 and the
// Wayland hands share them.

#include <QCoreApplication>
#include <QElapsedTimer>

#include <functional>

namespace testing_support {

// Lets the window system deliver what was sent.
inline void pump(int milliseconds)
{
    QElapsedTimer clock;
    clock.start();
    do {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 2);
    } while (clock.elapsed() < milliseconds);
}

// Pumps until the condition holds or the time is up; the condition's last answer.
// The default is generous: a loaded machine (a parallel, sanitized test run) can
// take seconds to deliver a press.
inline bool waitFor(const std::function<bool()>& done, int milliseconds = 10000)
{
    QElapsedTimer clock;
    clock.start();
    while (!done() && clock.elapsed() < milliseconds)
        pump(2);
    return done();
}

}  // namespace testing_support
