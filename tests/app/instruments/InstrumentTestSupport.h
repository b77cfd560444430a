#pragma once
// A driver for the instrument-set dialogs, which have no meta-object of their own:
// the dialog is told by its C++ type.

#include <QApplication>
#include <QTimer>

#include <functional>

namespace app_test {

// Answers the next modal dialog of that type once it is the active modal widget;
// other modal dialogs (the editor under a chooser) are passed over.
template <typename Dialog>
void whenInstrDialogOpens(std::function<void(Dialog&)> answer)
{
    auto* poll = new QTimer(qApp);
    QObject::connect(poll, &QTimer::timeout, poll, [poll, answer] {
        if (auto* dialog = dynamic_cast<Dialog*>(QApplication::activeModalWidget())) {
            poll->stop();
            poll->deleteLater();
            answer(*dialog);
        }
    });
    poll->start(5);
}

}  // namespace app_test
