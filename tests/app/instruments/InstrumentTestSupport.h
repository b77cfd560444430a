#pragma once
// A driver for the instrument-set dialogs, which have no meta-object of their own:
// the dialog is told by its C++ type; and the words of a set's report and question.

#include <QApplication>
#include <QTimer>

#include <functional>
#include <string>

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

// The report of a set read without parts of its file, with their list.
inline std::string setLeftOutReport(const std::string& path, const std::string& listed)
{
    return "The file\n" + path +
           "\nholds parts of an instrument set this program does not know. The set was read without them; saving it "
           "over that file asks first:\n" +
           listed;
}

// The question before a set is saved over such a file.
inline std::string savingOverSetQuestion(const std::string& path)
{
    return "The file\n" + path +
           "\nholds parts of the instrument set this program does not know. Saving over it leaves them out. Save "
           "anyway?";
}

}  // namespace app_test
