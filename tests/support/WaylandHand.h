#pragma once
// A hand on a real Wayland compositor for tests: the compositor's own pointer
// moved by relative motion and its left button, steered by where Qt says the
// pointer is; and a test that runs itself again in a child under a private
// headless compositor (under-wayland-compositor.sh) when the run it is in uses
// another platform. The waits are those of EventWaits.h.

#include "support/EventWaits.h"
#include "support/WaylandPointer.h"

#include <QGuiApplication>
#include <QObject>
#include <QPoint>
#include <QPointF>
#include <QPointer>
#include <QWindow>

#include <memory>
#include <set>
#include <string>

namespace testing_support {

inline bool onWayland()
{
    return QGuiApplication::platformName() == QLatin1String("wayland");
}

// The compositor the run is under ("sway", "sway-default": sway that grants no
// pointer lock, "mutter"), as the parent named it; empty outside such a run.
std::string waylandCompositor();

// Runs the named test of this program in a child under the compositor; the
// child's exit status is the result. The child looks for leaks only when the
// caller asked for it (the Wayland platform's libraries keep memory to the end).
int runUnderWayland(const std::string& testName, const std::string& compositor);

// The body of a test off Wayland: the current test run again under the
// compositor, its result taken as this run's; skipped where the compositor is
// not installed. A child that still is not on Wayland fails rather than starting
// another child. The caller returns after it.
void rerunUnderWayland(const std::string& compositor);

// The interfaces the compositor in WAYLAND_DISPLAY offers, as a registry of a
// connection of our own lists them; empty without a compositor.
std::set<std::string> waylandGlobals();

// The pointer of the compositor the run is under, with what Qt delivered of it to
// our windows: the position of the last real mouse event (in Qt's global
// coordinates) and whether the pointer is over one of our windows.
class WaylandHand final : public QObject {
public:
    // The compositor's own way to drive its pointer (waylandCompositor()).
    WaylandHand();
    explicit WaylandHand(std::unique_ptr<WaylandPointer> pointer);
    ~WaylandHand() override;

    bool available() const { return m_pointer && m_pointer->available(); }
    std::string reason() const;

    // Relative motion, as a mouse reports it (what a locked pointer still gets).
    void moveBy(double dx, double dy);
    void press();
    void release();

    // What Qt delivered: the last real mouse event's global position, how many
    // came so far, and the window the pointer is over (null when none of ours).
    QPoint lastPosition() const { return m_last.toPoint(); }
    QPointF lastPositionF() const { return m_last; }
    int deliveries() const { return m_deliveries; }
    QWindow* over() const { return m_over; }

    // Brings the pointer over one of our shown windows from wherever it is: the
    // compositor does not say where that is, so it tries points of the screen
    // from its top left corner. Whether it came over one before the deadline.
    bool enter(int milliseconds = 20000);
    // Steers the pointer by relative moves until Qt reports it at `target`
    // (global; on one of our windows); whether it got there before the deadline.
    bool moveTo(const QPoint& target, int milliseconds = 20000);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Sends the move and waits until Qt delivers one (at most `milliseconds`).
    bool moveAndWait(double dx, double dy, int milliseconds);

    std::unique_ptr<WaylandPointer> m_pointer;
    std::string m_reason;
    QPointF m_last;
    int m_deliveries = 0;
    QPointer<QWindow> m_over;
};

}  // namespace testing_support
