/*
 * Work that finds a modal window standing is handed to a watch on that dialog. Once the dialog
 * hides or is destroyed, the work goes through runAfterDialogs again, which runs it or starts a
 * new watch on the next dialog.
 */
#include "app/window/AfterDialogs.h"

#include "model/Utilities.h"

#include <QApplication>
#include <QEvent>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <exception>
#include <utility>

namespace {

void runReporting(const std::function<void()>& work)
{
    try {
        work();
    } catch (const std::exception& error) {
        showMessage(error.what(), "Motivo");
    }
}

// Waits for one modal window to go; the main window owns it.
class TDialogWatch : public QObject {
public:
    TDialogWatch(QWidget& window, QWidget& dialog, std::function<void()> work)
        : QObject(&window), window(window), work(std::move(work))
    {
        dialog.installEventFilter(this);
        connect(&dialog, &QObject::destroyed, this, [this] { dialogGone(); });
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Hide)
            dialogGone();
        return false;
    }

private:
    // Looked at again once the dialog's own loop has ended: another may stand below it.
    void dialogGone()
    {
        // A dialog that hides and is then destroyed gets here twice; the emptied work makes the
        // second call do nothing.
        if (!work)
            return;
        deleteLater();
        // The window is the context, not this watch, which deleteLater may remove before the timer
        // fires.
        QTimer::singleShot(0, &window, [&window = window, ready = std::exchange(work, nullptr)] {
            runAfterDialogs(window, ready);
        });
    }

    QWidget& window;
    std::function<void()> work;
};

}  // namespace

void runAfterDialogs(QWidget& window, std::function<void()> work)
{
    if (QWidget* dialog = QApplication::activeModalWidget(); dialog != nullptr && dialog != &window)
        new TDialogWatch(window, *dialog, std::move(work));
    else
        runReporting(work);
}
