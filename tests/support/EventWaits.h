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

// Pumps until the condition holds or the time is up: true once it was seen to
// hold. The default is generous: a loaded machine (a parallel, sanitized test run)
// can take seconds to deliver a press.
inline bool waitFor(const std::function<bool()>& done, int milliseconds = 10000)
{
    QElapsedTimer clock;
    clock.start();
    for (;;) {
        if (done())
            return true;
        if (clock.elapsed() >= milliseconds)
            return false;
        pump(2);
    }
}

// Pumps until the condition has held `steady` milliseconds on end, or the time is
// up. For a state the window system reaches in steps, where one step may undo it a
// moment (a window manager raising a window twice, a window that follows it
// restacking after each raise): what counts is where it comes to rest.
inline bool waitForSteady(const std::function<bool()>& done, int steady = 300, int milliseconds = 10000)
{
    QElapsedTimer clock;
    clock.start();
    QElapsedTimer holding;
    for (;;) {
        if (!done())
            holding.invalidate();
        else if (!holding.isValid())
            holding.start();
        else if (holding.elapsed() >= steady)
            return true;
        if (clock.elapsed() >= milliseconds + steady)
            return false;
        pump(2);
    }
}

}  // namespace testing_support
