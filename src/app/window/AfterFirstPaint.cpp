#include "app/window/AfterFirstPaint.h"

#include "model/Utilities.h"

#include <QEvent>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <exception>
#include <utility>

namespace {

// Watches the window for its first paint; the window owns it.
class TFirstPaintWatch : public QObject {
public:
    TFirstPaintWatch(QWidget& window, std::function<void()> work, int latestMs)
        : QObject(&window), work(std::move(work))
    {
        window.installEventFilter(this);
        QTimer::singleShot(latestMs, this, [this] { run(); });
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        // The window's own paint comes first in a repaint; the picture is handed to
        // the window system once the whole repaint is done: the work follows it.
        if (event->type() == QEvent::Paint)
            QTimer::singleShot(0, this, [this] { run(); });
        return false;
    }

private:
    void run()
    {
        if (!work)
            return;
        const auto ready = std::exchange(work, nullptr);
        deleteLater();
        try {
            ready();
        } catch (const std::exception& error) {
            showMessage(error.what(), "Motivo");
        }
    }

    std::function<void()> work;
};

}  // namespace

void runAfterFirstPaint(QWidget& window, std::function<void()> work, int latestMs)
{
    new TFirstPaintWatch(window, std::move(work), latestMs);
}
