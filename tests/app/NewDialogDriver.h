#pragma once
// Answers the New dialog that the main window's New opens: a poller waits for it
// and hands it over, so a test can choose in it and press OK or Cancel.

#include "app/dialogs/NewDialog.h"

#include <QApplication>
#include <QPushButton>
#include <QTimer>

#include <functional>

namespace app_test {

// Several pollers may wait at once; this one takes only a New dialog (the dialog
// has no meta object of its own, so it is told by its type).
inline void whenNewDialogOpens(std::function<void(TNewDialog&)> answer)
{
    auto* poll = new QTimer(qApp);
    QObject::connect(poll, &QTimer::timeout, poll, [poll, answer] {
        if (auto* dialog = dynamic_cast<TNewDialog*>(QApplication::activeModalWidget())) {
            poll->stop();
            poll->deleteLater();
            answer(*dialog);
        }
    });
    poll->start(5);
}

// OK on the dialog as it opens.
inline void acceptNewDialog()
{
    whenNewDialogOpens([](TNewDialog& dialog) { dialog.okButton->click(); });
}

}  // namespace app_test
