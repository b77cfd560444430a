#include "platform/qt/QtMessageBox.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QMessageBox>
#include <QTimer>

#include <functional>

namespace {

TEST(MessageBox, InstalledQtBoxIsModalWithOkOnly)
{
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
    auto previous = platform::installQtMessageBox();
    platform::showMessageBox("Cannot open MIDI output device.", "Error");
    platform::replaceMessageBoxHandler(previous);
    EXPECT_EQ(seenText, "Cannot open MIDI output device.");
    EXPECT_EQ(seenTitle, "Error");
    EXPECT_EQ(seenButtons, QMessageBox::Ok);
}

}  // namespace
