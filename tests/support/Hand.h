#pragma once
// A hand on the real window system for tests, whatever the system: it moves the
// real pointer and presses its left button as a user's hand does, and sees what
// Qt delivered of it to our windows. X11 has XTestHand (XTestHand.h), Wayland
// WaylandHand (WaylandHand.h); a gesture test written against this type runs
// under every desktop.

#include "support/EventWaits.h"

#include <QEnterEvent>
#include <QMouseEvent>
#include <QObject>
#include <QPoint>
#include <QPointF>
#include <QPointer>
#include <QWindow>

#include <functional>
#include <string>

namespace testing_support {

class Hand : public QObject {
public:
    ~Hand() override = default;

    virtual bool available() const = 0;
    virtual std::string reason() const = 0;

    // Relative motion, as a mouse reports it (what a held pointer still gets).
    virtual void moveBy(double dx, double dy) = 0;
    virtual void press() = 0;
    virtual void release() = 0;
    // Brings the pointer over one of our shown windows from wherever it is;
    // whether it came over one before the deadline.
    virtual bool enter(int milliseconds = 20000) = 0;
    // Takes the pointer until Qt reports it at `target` (global, on one of our
    // windows); whether it got there before the deadline.
    virtual bool moveTo(const QPoint& target, int milliseconds = 20000) = 0;
    // Where the real pointer is, let go by the program, which should put it at
    // `expected`: waited for until it is there or the deadline passes.
    virtual QPoint realPosition(const QPoint& expected) = 0;

    // What Qt delivered: the last real mouse event's global position, how many
    // came so far, and the window the pointer is over (null when none of ours).
    QPoint lastPosition() const { return m_last.toPoint(); }
    QPointF lastPositionF() const { return m_last; }
    int deliveries() const { return m_deliveries; }
    QWindow* over() const { return m_over; }
    // How often the window system moved the keyboard between windows or
    // (de)activated one of ours so far: each stops Qt's wait for a hint, as any
    // act of the user's would.
    int focusChanges() const { return m_focusChanges; }

    // Pushes of `step` pixels each along x until `done` holds, each waited for
    // until Qt delivers something or `done` holds; how many it took, -1 when
    // `most` did not do.
    int pushUntil(int step, const std::function<bool()>& done, int most = 80)
    {
        int pushes = 0;
        while (!done() && pushes < most) {
            const int before = m_deliveries;
            moveBy(step, 0);
            ++pushes;
            waitFor([&] { return m_deliveries > before || done(); });
        }
        return done() ? pushes : -1;
    }

protected:
    Hand() { QCoreApplication::instance()->installEventFilter(this); }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // The window system's events come to the windows first; widgets get copies.
        if (!watched->isWindowType())
            return false;
        switch (event->type()) {
        case QEvent::MouseMove:
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease: {
            const auto* mouse = static_cast<const QMouseEvent*>(event);
            if (mouse->source() != Qt::MouseEventNotSynthesized)
                break;
            m_last = mouse->globalPosition();
            m_over = static_cast<QWindow*>(watched);
            ++m_deliveries;
            break;
        }
        case QEvent::Enter:
            m_last = static_cast<const QEnterEvent*>(event)->globalPosition();
            m_over = static_cast<QWindow*>(watched);
            ++m_deliveries;
            break;
        case QEvent::Leave:
            if (m_over == watched)
                m_over = nullptr;
            break;
        case QEvent::FocusIn:
        case QEvent::FocusOut:
        case QEvent::WindowActivate:
        case QEvent::WindowDeactivate:
            ++m_focusChanges;
            break;
        default:
            break;
        }
        return false;
    }

    // Forgets the window it was over (a move Qt never reported took it off).
    void lostTheWindow() { m_over = nullptr; }

private:
    QPointF m_last;
    int m_deliveries = 0;
    int m_focusChanges = 0;
    QPointer<QWindow> m_over;
};

}  // namespace testing_support
