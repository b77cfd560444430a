#include "platform/qt/WindowPlacement.h"

#include <QGuiApplication>
#include <QPointer>
#include <QTimer>
#include <QVariant>
#include <QWidget>
#include <QWindow>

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

void placeWindow(QWidget& window, QWidget* owner, QPoint at, bool show)
{
    nextPlacement(window);
    if (!windowsPlacedBesideOwner() || !window.isWindow()) {
        window.move(at);
        if (show)
            window.show();
        return;
    }
    // A popup takes its place beside its owner when it is shown.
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
