#include "platform/qt/WindowPlacement.h"

#include <QGuiApplication>
#include <QPointer>
#include <QTimer>
#include <QVariant>
#include <QWidget>
#include <QWindow>

#include <algorithm>

namespace platform {

namespace {

// Counts the placements of a window, so that a hide put off sees a newer one and
// a window shown again knows whether it was placed meanwhile.
constexpr char kPlacements[] = "motivoPlacements";

int nextPlacement(QWidget& window)
{
    const int placement = window.property(kPlacements).toInt() + 1;
    window.setProperty(kPlacements, placement);
    return placement;
}

bool placedBesideOwnerOn(QStringView platform)
{
    return platform == QLatin1String("wayland");
}

QRect ownerRect(const QWidget& owner)
{
    const QWidget& window = *owner.window();
    return QRect(window.mapToGlobal(QPoint(0, 0)), window.size());
}

}  // namespace

int placementsOf(const QWidget& window)
{
    return window.property(kPlacements).toInt();
}

bool windowsPlacedBesideOwner()
{
    return placedBesideOwnerOn(QGuiApplication::platformName());
}

Qt::WindowFlags placedWindowFlags(Qt::WindowFlags managed)
{
    return placedWindowFlags(managed, QGuiApplication::platformName());
}

Qt::WindowFlags placedWindowFlags(Qt::WindowFlags managed, QStringView platform)
{
    if (placedBesideOwnerOn(platform))
        return kPopupBesideOwnerFlags;
    // X11 only: elsewhere the hint would keep the window from being shown at all.
    if (platform == QLatin1String("xcb"))
        return managed | Qt::X11BypassWindowManagerHint;
    return managed;
}

QRect placementArea(const QWidget& owner, const QRect& screen)
{
    return placementArea(owner, screen, QGuiApplication::platformName());
}

QRect placementArea(const QWidget& owner, const QRect& screen, QStringView platform)
{
    return placedBesideOwnerOn(platform) ? ownerRect(owner) : screen;
}

QPoint keptInside(QPoint at, QSize size, const QRect& area)
{
    return {std::max(area.left(), std::min(at.x(), area.left() + area.width() - size.width())),
            std::max(area.top(), std::min(at.y(), area.top() + area.height() - size.height()))};
}

void placeWindow(QWidget& window, QWidget* owner, QPoint at, bool show)
{
    nextPlacement(window);
    if (!windowsPlacedBesideOwner() || !window.isWindow()) {
        window.move(at);
        if (show)
            window.show();
        return;
    }
    // A popup takes its place beside its owner when it is shown, inside it (placementArea).
    if (owner)
        at = keptInside(at, window.size(), ownerRect(*owner));
    window.winId();
    QWindow* ownerWindow = owner ? owner->window()->windowHandle() : nullptr;
    const bool shown = window.isVisible();
    if (shown && (window.pos() != at || window.windowHandle()->transientParent() != ownerWindow))
        window.hide();
    window.windowHandle()->setTransientParent(ownerWindow);
    window.move(at);
    if (show || shown)
        window.show();
}

void hidePlacedWindow(QWidget& window)
{
    if (!windowsPlacedBesideOwner()) {
        window.hide();
        return;
    }
    const int placement = nextPlacement(window);
    QTimer::singleShot(0, &window, [window = QPointer<QWidget>(&window), placement] {
        if (window && window->property(kPlacements).toInt() == placement)
            window->hide();
    });
}

}  // namespace platform
