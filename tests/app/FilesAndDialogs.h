#pragma once
// What tests of the documents share with the main window's: a file's whole text,
// and answers to the modal dialogs the code under test opens.

#include <QApplication>
#include <QDialog>
#include <QTimer>

#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <type_traits>

namespace app_test {

inline std::string readFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

inline void writeFile(const std::string& path, const std::string& text)
{
    std::ofstream(path, std::ios::binary) << text;
}

// Answers the next modal dialog of that kind once it is up: the callback gets the
// dialog. Several may wait at once, each for its own kind.
template <typename Dialog = QDialog>
void whenDialogOpens(std::function<void(std::type_identity_t<Dialog>&)> answer)
{
    auto* poll = new QTimer(qApp);
    QObject::connect(poll, &QTimer::timeout, poll, [poll, answer] {
        if (auto* dialog = qobject_cast<Dialog*>(QApplication::activeModalWidget())) {
            poll->stop();
            poll->deleteLater();
            answer(*dialog);
        }
    });
    poll->start(5);
}

}  // namespace app_test
