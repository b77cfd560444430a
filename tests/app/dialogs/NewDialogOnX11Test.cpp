// File > New on a real X server with the real pointer and button: the menu opens
// the New dialog, a click on the second sentence shows its phrases, Move Up moves
// it first, and OK builds that piece. Under another platform the test runs itself
// again in a child process under Xvfb.

#include "app/window/MainWindow.h"
#include "app/dialogs/NewDialog.h"

#include "model/Composition.h"

#include "app/MainWindowFixture.h"
#include "support/XTestHand.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCursor>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QWindow>

#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace app_test;
using testing_support::onX11;
using testing_support::screenshot;
using testing_support::waitFor;

class NewDialogOnX11 : public ShownMainWindowOnX11 {
protected:

    // The steps run one after another from a timer, so that they go on inside the
    // dialog's own event loop; a step that returns false is tried again on the next
    // tick. True once every step has run.
    bool runHand(std::vector<std::function<bool()>> steps)
    {
        std::size_t next = 0;
        QTimer hand;
        hand.setInterval(40);
        QObject::connect(&hand, &QTimer::timeout, [&] {
            if (next < steps.size() && steps[next]())
                ++next;
            if (next == steps.size())
                hand.stop();
        });
        hand.start();
        return waitFor([&] { return next == steps.size(); }, 20000);
    }

    // Moving to the middle of the place, then a press and a release: three steps.
    void click(std::vector<std::function<bool()>>& steps, std::function<QPoint()> where)
    {
        steps.push_back([where] {
            QCursor::setPos(where());
            return true;
        });
        steps.push_back([this] {
            buttons.left(true);
            return true;
        });
        steps.push_back([this] {
            buttons.left(false);
            return true;
        });
    }

    static QPoint middleOf(const QWidget* widget) { return widget->mapToGlobal(widget->rect().center()); }

    static TNewDialog* shownDialog()
    {
        auto* dialog = dynamic_cast<TNewDialog*>(QApplication::activeModalWidget());
        return dialog && dialog->windowHandle() && dialog->windowHandle()->isExposed() ? dialog : nullptr;
    }


    testing_support::XTestButtons buttons;
};

TEST_F(NewDialogOnX11, FileNewOpensTheDialogAndOkBuildsWhatWasChosen)
{
    if (!onX11())
        return testing_support::rerunUnderXvfb();
    ASSERT_TRUE(buttons.available()) << "no XTest";
    ASSERT_TRUE(waitFor([this] { return window->windowHandle() && window->windowHandle()->isExposed(); }));

    QMenuBar* bar = window->menuBar();
    QAction* fileItem = bar->actions().front();
    QMenu* fileMenu = fileItem->menu();
    std::vector<std::string> phrasesShown;
    std::vector<std::function<bool()>> steps;
    click(steps, [=, this] { return bar->mapToGlobal(bar->actionGeometry(fileItem).center()); });
    steps.push_back([=, this] { return fileMenu->isVisible(); });
    QAction* const newItem = probe(window).newAction();
    click(steps, [=] { return fileMenu->mapToGlobal(fileMenu->actionGeometry(newItem).center()); });
    steps.push_back([] { return shownDialog() != nullptr; });
    click(steps, [] {
        QListWidget* list = shownDialog()->sentenceList;
        return list->viewport()->mapToGlobal(list->visualItemRect(list->item(1)).center());
    });
    steps.push_back([&phrasesShown] {
        QListWidget* list = shownDialog()->phraseList;
        for (int i = 0; i < list->count(); ++i)
            phrasesShown.push_back(list->item(i)->text().toStdString());
        return true;
    });
    click(steps, [] { return middleOf(shownDialog()->moveSentenceUpButton); });
    steps.push_back([] {
        screenshot("new-dialog.png");
        return true;
    });
    click(steps, [] { return middleOf(shownDialog()->okButton); });
    steps.push_back([] { return QApplication::activeModalWidget() == nullptr; });
    ASSERT_TRUE(runHand(std::move(steps)));

    EXPECT_EQ(phrasesShown, (std::vector<std::string>{"Phrase-B1 (2)", "Phrase-A1 (2)"}));
    std::string letters;
    for (const TSentenceData& sentence : window->getPeriodData()->sentences) {
        letters += letters.empty() ? "" : " |";
        for (const TPhraseData& phrase : sentence.phrases)
            letters += (letters.empty() ? "" : " ") + partLabel(phrase.letter);
    }
    EXPECT_EQ(letters, "B1 A1 | A B");
    EXPECT_EQ(window->getPeriodData()->key, TKey(1, true));
    EXPECT_EQ(window->getMotiveCardCount(), 8);
    EXPECT_FALSE(probe(window).isModified());
}

}  // namespace
