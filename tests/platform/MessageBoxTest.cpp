#include "platform/MessageBox.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QMessageBox>
#include <QTimer>

#include <functional>

namespace {

TEST(MessageBox, HandlerReceivesTextAndCaption)
{
    std::vector<std::pair<std::string, std::string>> shown;
    auto previous = platform::replaceMessageBoxHandler(
        [&](const std::string& text, const std::string& caption) { shown.emplace_back(text, caption); });
    platform::showMessageBox("Unable to open file\nsong.xml", "Error");
    platform::replaceMessageBoxHandler(previous);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].first, "Unable to open file\nsong.xml");
    EXPECT_EQ(shown[0].second, "Error");
}

TEST(MessageBox, ShowsAModalBoxWithOkOnly)
{
    int argc = 1;
    char name[] = "motivo_platform_tests";
    char* argv[] = {name, nullptr};
    QApplication app(argc, argv);
    QString seenText, seenTitle;
    QMessageBox::StandardButtons seenButtons;
    // The box is modal: look at it from a timer while it runs, then close it. The
    // timer looks again until the box is there, so a slow start cannot hang the test.
    std::function<void()> inspect = [&] {
        QMessageBox* box = nullptr;
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            if (auto* candidate = qobject_cast<QMessageBox*>(widget); candidate && candidate->isVisible())
                box = candidate;
        }
        if (!box) {
            QTimer::singleShot(10, inspect);
            return;
        }
        seenText = box->text();
        seenTitle = box->windowTitle();
        seenButtons = box->standardButtons();
        box->accept();
    };
    QTimer::singleShot(0, inspect);
    platform::showMessageBox("Cannot open MIDI output device.", "Error");
    EXPECT_EQ(seenText, "Cannot open MIDI output device.");
    EXPECT_EQ(seenTitle, "Error");
    EXPECT_EQ(seenButtons, QMessageBox::Ok);
}

}  // namespace
