/*
 * An event filter on the application shows widgets' tooltips with one shared duration; the first
 * call installs it, later calls only change the number.
 */
#include "platform/qt/ToolTipDuration.h"

#include <QApplication>
#include <QHelpEvent>
#include <QToolTip>
#include <QWidget>

namespace platform {

namespace {

// Shows the tooltips itself, so that it can give them its duration.
class ToolTipTimer : public QObject {
public:
    explicit ToolTipTimer(QObject* owner) : QObject(owner) {}

    int duration = -1;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::ToolTip || !watched->isWidgetType())
            return false;
        auto* widget = static_cast<QWidget*>(watched);
        if (widget->toolTip().isEmpty() || widget->toolTipDuration() > 0)
            return false;
        QToolTip::showText(static_cast<QHelpEvent*>(event)->globalPos(), widget->toolTip(), widget, {}, duration);
        // Returning true stops the event here, so the widget does not show the tip again with its
        // own duration.
        return true;
    }
};

}  // namespace

void setToolTipDuration(int milliseconds)
{
    static ToolTipTimer* timer = nullptr;
    if (timer == nullptr) {
        timer = new ToolTipTimer(qApp);
        qApp->installEventFilter(timer);
        // The application owns the filter and deletes it, so the pointer is cleared for a later
        // application to get a new one.
        QObject::connect(qApp, &QObject::destroyed, [] { timer = nullptr; });
    }
    timer->duration = milliseconds;
}

}  // namespace platform
