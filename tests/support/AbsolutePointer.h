#pragma once
// A pen on a tablet and a finger on a touch screen, reported to Qt as the window
// system reports them (QWindowSystemInterface), for tests offscreen: what Qt then
// makes of them (tablet events, touch events, the mouse events it makes of
// either) reaches the program as a real device's would.

#include <QPoint>

class QPointingDevice;
class QWindow;

namespace testing_support {

class AbsolutePointer {
public:
    enum class Kind { Pen, Finger };

    explicit AbsolutePointer(Kind kind) : m_kind(kind) {}

    // The device Qt names as the events' source: a stylus or a touch screen.
    const QPointingDevice& device() const;
    // At a point of the screen over the window, which takes the event (a press's
    // later events go where Qt sends them, as the window system's would).
    void press(QWindow& window, QPoint global);
    void move(QWindow& window, QPoint global);
    void release(QWindow& window, QPoint global);
    void tap(QWindow& window, QPoint global)
    {
        press(window, global);
        release(window, global);
    }

private:
    enum class Phase { Down, Moved, Up };
    void report(QWindow& window, QPoint global, Phase phase);

    Kind m_kind;
};

}  // namespace testing_support
