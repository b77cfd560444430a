#include "platform/qt/AboveOwner.h"

#include "platform/qt/WindowPlacement.h"
#include "platform/qt/x11/X11StackWatch.h"

#include <QEvent>
#include <QWidget>
#include <QWindow>

#include <cmath>
#include <utility>

namespace platform {

namespace {

// A point of the X server's (device pixels) in the toolkit's global coordinates.
QPoint fromDevice(QPoint at, const QWidget& widget)
{
    const qreal ratio = widget.devicePixelRatioF();
    return QPoint(static_cast<int>(std::lround(at.x() / ratio)), static_cast<int>(std::lround(at.y() / ratio)));
}

}  // namespace

AboveOwner::AboveOwner(QWidget& window, QWidget& owner, Covered covered)
    : m_window(&window), m_covered(std::move(covered))
{
    window.installEventFilter(this);
    // None off X11.
    m_x11 = X11StackWatch::open(
        [this](QPoint frameAt) {
            if (m_owner)
                ownerMovedTo(fromDevice(frameAt, *m_owner));
        },
        [this](bool isCovered) { coveredChanged(isCovered); });
    setOwner(owner);
}

void AboveOwner::coveredChanged(bool covered)
{
    if (m_covered)
        m_covered(covered);
    // Uncovered but not shown again (closed meanwhile): nothing more to watch for.
    if (!covered && m_x11 && m_window && !m_window->isVisible())
        m_x11->stop();
}

void AboveOwner::setOwner(QWidget& owner)
{
    if (m_owner == &owner)
        return;
    if (m_owner)
        m_owner->removeEventFilter(this);
    if (m_ownerWindow)
        m_ownerWindow->removeEventFilter(this);
    m_owner = &owner;
    m_away.reset();
    // Elsewhere than on X11 the toolkit tells of the owner's moves (where it knows of them).
    if (!m_x11 && !windowsPlacedBesideOwner())
        owner.installEventFilter(this);
    // A press reaches the owner's window before the widget under the pointer.
    if (m_x11) {
        owner.window()->winId();
        m_ownerWindow = owner.window()->windowHandle();
        if (m_ownerWindow)
            m_ownerWindow->installEventFilter(this);
    }
    if (m_window && m_window->isVisible())
        windowShown();
}

AboveOwner::~AboveOwner() = default;

void AboveOwner::ownerMovedTo(QPoint frameOrigin)
{
    const QPoint by = frameOrigin - m_frameAt;
    m_frameAt = frameOrigin;
    if (m_window && m_window->isVisible() && !by.isNull())
        m_window->move(m_window->pos() + by);
}

void AboveOwner::windowShown()
{
    if (!m_owner || !m_window)
        return;
    QWidget* owner = m_owner->window();
    QPoint frameAt = owner->pos();
    if (m_x11) {
        m_x11->start(static_cast<X11StackWatch::WindowId>(m_window->winId()),
                     static_cast<X11StackWatch::WindowId>(owner->winId()));
        if (m_x11->ownerFrame() != 0)
            frameAt = fromDevice(m_x11->frameOrigin(), *owner);
    }
    // Back without a new place (it stepped aside while the owner or the program was
    // away): where it stood beside the owner, wherever the owner went meanwhile. The
    // moves it had not followed when it went count too.
    const std::optional<Away> away = std::exchange(m_away, std::nullopt);
    if (away && away->placement == placementsOf(*m_window) && !windowsPlacedBesideOwner())
        m_window->move(m_window->pos() + frameAt - away->frameAt);
    m_frameAt = frameAt;
}

void AboveOwner::windowHidden()
{
    if (m_owner && m_window)
        m_away = Away{placementsOf(*m_window), m_frameAt};
    // Stepped aside while covered, it watches for the cover to go.
    if (m_x11 && !m_x11->isCovered())
        m_x11->stop();
}

bool AboveOwner::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_window) {
        if (event->type() == QEvent::Show)
            windowShown();
        else if (event->type() == QEvent::Hide)
            windowHidden();
    } else if (watched == m_owner && event->type() == QEvent::Move && !windowsPlacedBesideOwner()) {
        ownerMovedTo(m_owner->pos());
    } else if (watched == m_ownerWindow && event->type() == QEvent::MouseButtonPress && event->spontaneous()
               && m_ownerWindow->isActive() && m_owner) {
        // The user's click; an inactive owner is raised by the manager as it takes the focus.
        m_owner->window()->raise();
    }
    return QObject::eventFilter(watched, event);
}

}  // namespace platform
