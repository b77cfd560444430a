#include "platform/qt/WindowPlacement.h"

#include <QGuiApplication>
#include <QWidget>
#include <QWindow>

namespace platform {

bool windowsPlacedBesideOwner()
{
    return QGuiApplication::platformName() == QLatin1String("wayland");
}

Qt::WindowFlags placedWindowFlags(Qt::WindowFlags elsewhere)
{
    return windowsPlacedBesideOwner() ? kPopupBesideOwnerFlags : elsewhere;
}

void placeWindow(QWidget& window, QWidget* owner, QPoint at, bool show)
{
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

}  // namespace platform
