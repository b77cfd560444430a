#include "platform/qt/HeldPointerDevice.h"

#include "platform/MessageBox.h"

#include <QCoreApplication>
#include <QCursor>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QWindow>

#include <cmath>
#include <utility>

namespace platform {

namespace {

// The window system's reports of where the real pointer is: the pointer's entry
// into a window too (a window that went from under it sends no move).
bool reportsThePointer(QEvent::Type type)
{
    return type == QEvent::MouseButtonPress || type == QEvent::MouseButtonDblClick
           || type == QEvent::MouseButtonRelease || type == QEvent::MouseMove || type == QEvent::Enter;
}

}  // namespace

HeldPointerDevice::HeldPointerDevice(std::unique_ptr<PointerHold> hold) : m_hold(std::move(hold))
{
    const QPoint at = QCursor::pos();
    m_at = {at.x(), at.y()};
    m_realAt = at;
}

HeldPointerDevice::~HeldPointerDevice()
{
    if (m_holding || m_letGoPending)
        m_hold->letGo();
    if (m_cursorHidden && qApp)
        QGuiApplication::restoreOverrideCursor();
}

void HeldPointerDevice::warpTo(ScreenPoint point)
{
    m_at = point;
    if (m_letGoPending)
        m_hold->placeOnLettingGo(QPoint(m_at.x, m_at.y), m_realAt);
    if (!m_holding)
        m_detached = true;
    showDrawnPointer();
}

bool HeldPointerDevice::isDrivenByMotion() const
{
    if (!m_holding)
        return false;
    switch (m_holdState) {
    case PointerHold::State::Asked:
    case PointerHold::State::Granted:
        return true;
    case PointerHold::State::Refused:
        // Unheld, the real pointer wanders with the hand: hidden only where it can be put back.
        return m_hold->canPutPointer();
    case PointerHold::State::Revoked:
        return false;
    }
    return false;
}

void HeldPointerDevice::handBack()
{
    if (m_holding)
        return;
    const QPoint real = QCursor::pos();
    m_at = {real.x(), real.y()};
    m_detached = false;
    showDrawnPointer();
}

TRect HeldPointerDevice::screenRect()
{
    return QtPointerDevice().screenRect();
}

void HeldPointerDevice::confinementChanged(bool confined)
{
    // Only a press of the user's hand is held: a demonstration's pointer is the
    // program's alone and leaves the hand free.
    if (confined && !m_holding && m_buttons != Qt::NoButton && m_pressWindow)
        startHold();
    else if (!confined && m_holding)
        endHold();
}

void HeldPointerDevice::startHold()
{
    // A hold let go in this same turn of the event loop is let go now, without a
    // place for the pointer: the new hold keeps it where it is.
    if (m_letGoPending) {
        m_letGoPending = false;
        m_hold->letGo();
    }
    m_holdState = PointerHold::State::Asked;
    m_holding = m_hold->hold(
        *m_pressWindow, [this](double dx, double dy) { handMoved(dx, dy); },
        [this](PointerHold::State state) { holdAnswered(state); });
    if (!m_holding)
        return;
    m_heldWindow = m_pressWindow;
    m_restX = 0;
    m_restY = 0;
    m_motion.clear();
    hideRealPointer(true);
    showDrawnPointer();
}

void HeldPointerDevice::holdAnswered(PointerHold::State state)
{
    if (!m_holding)
        return;
    m_holdState = state;
    // A press on a window of the program's own that the window system would not hold
    // (not a popup, which some hold on no surface at all) is what the user can change.
    if (state == PointerHold::State::Refused && m_heldWindow && m_heldWindow->transientParent() == nullptr)
        m_refusalToTell = true;
    if (isDrivenByMotion()) {
        hideRealPointer(true);
    } else {
        // The real pointer is the pointer again, at once: shown, and followed from its next move.
        m_motion.clear();
        m_detached = false;
        hideRealPointer(false);
    }
    showDrawnPointer();
}

void HeldPointerDevice::hideRealPointer(bool hidden)
{
    if (hidden == m_cursorHidden)
        return;
    if (hidden)
        QGuiApplication::setOverrideCursor(Qt::BlankCursor);
    else
        QGuiApplication::restoreOverrideCursor();
    m_cursorHidden = hidden;
}

void HeldPointerDevice::tellRefusal()
{
    if (!m_refusalToTell || m_refusalTold)
        return;
    m_refusalTold = true;
    showMessageBox(m_hold->refusalAdvice(), "Warning");
}

void HeldPointerDevice::endHold()
{
    m_holding = false;
    m_motion.clear();
    hideRealPointer(false);
    // The real pointer is asked to reappear where the program's pointer is.
    m_detached = false;
    showDrawnPointer();
    letGoLater();
}

void HeldPointerDevice::letGoLater()
{
    // The hold ends inside a handler that may still move the program's pointer (a
    // release puts it back on the card it came from): the real one reappears
    // where the handler leaves it.
    m_letGoPending = true;
    m_hold->placeOnLettingGo(QPoint(m_at.x, m_at.y), m_realAt);
    QMetaObject::invokeMethod(
        this,
        [this] {
            if (!m_letGoPending)
                return;
            m_letGoPending = false;
            m_hold->letGo();
            // Ours follows the real pointer again from its next move.
            m_detached = false;
            showDrawnPointer();
            tellRefusal();
        },
        Qt::QueuedConnection);
}

void HeldPointerDevice::handMoved(double dx, double dy)
{
    if (!isDrivenByMotion())
        return;
    m_motion.emplace_back(dx, dy);
    // The window system reports motion while it dispatches its events; the moves
    // are sent once that is done, and before any press or release reported later.
    if (m_deliveryPosted)
        return;
    m_deliveryPosted = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            m_deliveryPosted = false;
            deliverMotion();
        },
        Qt::QueuedConnection);
}

void HeldPointerDevice::deliverMotion()
{
    const std::vector<QPointF> motion = std::exchange(m_motion, {});
    for (const QPointF& step : motion) {
        // A move may end the hold (or close the window) while it is handled.
        if (!isDrivenByMotion() || !m_heldWindow)
            return;
        m_restX += step.x();
        m_restY += step.y();
        const double wholeX = std::trunc(m_restX);
        const double wholeY = std::trunc(m_restY);
        m_restX -= wholeX;
        m_restY -= wholeY;
        if (wholeX == 0 && wholeY == 0)
            continue;
        m_at = {m_at.x + static_cast<int>(wholeX), m_at.y + static_cast<int>(wholeY)};
        const QPointF global(m_at.x, m_at.y);
        QMouseEvent move(QEvent::MouseMove, m_heldWindow->mapFromGlobal(global), global, Qt::NoButton, m_buttons,
                         QGuiApplication::keyboardModifiers());
        m_sending = true;
        QCoreApplication::sendEvent(m_heldWindow, &move);
        m_sending = false;
    }
    // Once for the batch: the warps among its moves have shown theirs.
    if (!motion.empty())
        showDrawnPointer();
}

void HeldPointerDevice::showDrawnPointer()
{
    if (isDrivenByMotion() || m_detached)
        m_drawn.showAt(QPoint(m_at.x, m_at.y));
    else
        m_drawn.hide();
}

void HeldPointerDevice::followRealPointer(QPointF global)
{
    const QPoint at = global.toPoint();
    m_at = {at.x(), at.y()};
    m_detached = false;
    m_drawn.hide();
}

bool HeldPointerDevice::eventFilter(QObject* watched, QEvent* event)
{
    // Each report reaches its window first: judged there, it is judged once.
    if (m_sending || !watched->isWindowType())
        return false;
    if (reportsThePointer(event->type()))
        m_realAt = static_cast<QSinglePointEvent*>(event)->globalPosition().toPoint();
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick: {
        auto* press = static_cast<QMouseEvent*>(event);
        deliverMotion();
        m_buttons = press->buttons();
        m_pressWindow = static_cast<QWindow*>(watched);
        if (!m_holding)
            followRealPointer(press->globalPosition());
        return false;
    }
    case QEvent::MouseButtonRelease: {
        deliverMotion();
        m_buttons = static_cast<QMouseEvent*>(event)->buttons();
        // The release's handler normally ends the confinement; if it does not, the
        // last button up ends the hold all the same.
        if (m_holding && m_buttons == Qt::NoButton)
            QMetaObject::invokeMethod(
                this,
                [this] {
                    if (m_holding && m_buttons == Qt::NoButton)
                        endHold();
                },
                Qt::QueuedConnection);
        return false;
    }
    case QEvent::MouseMove:
        // While held, the hand's motion comes raw; a move the window system
        // reports (a hold it did not take at once, or the pointer entering a
        // window while it is still held) would put the program's pointer back.
        if (isDrivenByMotion() || m_letGoPending)
            return true;
        m_buttons = static_cast<QMouseEvent*>(event)->buttons();
        followRealPointer(static_cast<QMouseEvent*>(event)->globalPosition());
        return false;
    case QEvent::Enter:
        if (!isDrivenByMotion() && !m_letGoPending)
            followRealPointer(static_cast<QEnterEvent*>(event)->globalPosition());
        return false;
    default:
        return false;
    }
}

}  // namespace platform
