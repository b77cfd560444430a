// What comes unasked waits for the dialogs the user is answering: at once when none
// stands, after the last of several, never when the window went first; what it
// throws is reported.

#include "app/window/AfterDialogs.h"

#include "support/EventWaits.h"
#include "support/MessageRecorder.h"

#include <gtest/gtest.h>

#include <QDialog>
#include <QWidget>

#include <memory>
#include <stdexcept>

namespace {

using testing_support::pump;

// A window-modal dialog over the window, as the program's questions stand.
std::unique_ptr<QDialog> openDialog(QWidget& over)
{
    auto dialog = std::make_unique<QDialog>(&over);
    dialog->setModal(true);
    dialog->show();
    return dialog;
}

TEST(AfterDialogs, RunsAtOnceWhenNoDialogStands)
{
    QWidget window;
    window.show();
    int runs = 0;
    runAfterDialogs(window, [&] { ++runs; });
    EXPECT_EQ(runs, 1);
}

// Closed in either way a dialog goes: hidden by its answer, or deleted.
TEST(AfterDialogs, WaitsForEveryDialogThatStands)
{
    struct Case {
        const char* name;
        bool deleteThem;
    };
    for (const Case c : {Case{"answered", false}, Case{"deleted", true}}) {
        SCOPED_TRACE(c.name);
        QWidget window;
        window.show();
        auto first = openDialog(window);
        auto second = openDialog(*first);
        int runs = 0;
        runAfterDialogs(window, [&] { ++runs; });
        pump(50);
        EXPECT_EQ(runs, 0) << "while two dialogs stand";

        if (c.deleteThem)
            second.reset();
        else
            second->accept();
        pump(50);
        EXPECT_EQ(runs, 0) << "while the first still stands";

        if (c.deleteThem)
            first.reset();
        else
            first->reject();
        pump(50);
        EXPECT_EQ(runs, 1);
        // A later dialog brings nothing back.
        auto later = openDialog(window);
        later->accept();
        pump(50);
        EXPECT_EQ(runs, 1);
    }
}

TEST(AfterDialogs, NothingRunsForAWindowThatWentFirst)
{
    auto window = std::make_unique<QWidget>();
    window->show();
    QDialog dialog;
    dialog.setModal(true);
    dialog.show();
    int runs = 0;
    runAfterDialogs(*window, [&] { ++runs; });
    window.reset();
    dialog.accept();
    pump(50);
    EXPECT_EQ(runs, 0);
}

TEST(AfterDialogs, WhatTheWorkThrowsIsReported)
{
    testing_support::MessageRecorder messages;
    QWidget window;
    window.show();
    auto dialog = openDialog(window);
    runAfterDialogs(window, [] { throw std::runtime_error("The device is gone."); });
    dialog->accept();
    pump(50);
    ASSERT_EQ(messages.messages.size(), 1u);
    EXPECT_EQ(messages.messages[0].first, "The device is gone.");
}

}  // namespace
