// File > New on a real X server with the real pointer and button: the menu opens
// the New dialog, a click on the second sentence shows its phrases, Move Up moves
// it first, and OK builds that piece. Under another platform the test runs itself
// again in a child process under Xvfb.

#include "app/window/MainWindow.h"
#include "app/dialogs/NewDialog.h"

#include "model/Composition.h"

#include "app/MainWindowFixture.h"
#include "app/NewDialogDriver.h"
#include "support/XTestHand.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCursor>
#include <QElapsedTimer>
#include <QGuiApplication>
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
    using Step = std::function<bool()>;

    // The steps run one after another from a timer, so that they go on inside the
    // dialog's own event loop; a step that returns false is tried again on the next
    // tick, until the state it waits for comes. Every step has a deadline of its
    // own, generous for a loaded machine; the index of the step that gave up, or
    // -1 once every step has run.
    int runHand(std::vector<Step> steps)
    {
        constexpr int kStepDeadline = 20000;
        std::size_t next = 0;
        QElapsedTimer sinceStep;
        sinceStep.start();
        bool gaveUp = false;
        QTimer hand;
        hand.setInterval(10);
        QObject::connect(&hand, &QTimer::timeout, [&] {
            if (next < steps.size() && steps[next]()) {
                ++next;
                sinceStep.restart();
            }
            gaveUp = next < steps.size() && sinceStep.elapsed() > kStepDeadline;
            if (next == steps.size() || gaveUp)
                hand.stop();
        });
        hand.start();
        // The hand's own deadlines end the wait; this one only guards against a
        // timer that never fires.
        waitFor([&] { return next == steps.size() || gaveUp; }, kStepDeadline * static_cast<int>(steps.size()));
        return next == steps.size() ? -1 : static_cast<int>(next);
    }

    // A click as a hand makes it: the pointer moves to the place and is seen there,
    // the button goes down and the program sees it down, then up and seen up. Each
    // waits for the window system to deliver the one before, so that no press lands
    // where the pointer was.
    void click(std::vector<Step>& steps, std::function<QPoint()> where)
    {
        steps.push_back([where] {
            const QPoint at = where();
            if (QCursor::pos() == at)
                return true;
            QCursor::setPos(at);
            return false;
        });
        steps.push_back([this] {
            buttons.left(true);
            return true;
        });
        steps.push_back([] { return (QGuiApplication::mouseButtons() & Qt::LeftButton) != 0; });
        steps.push_back([this] {
            buttons.left(false);
            return true;
        });
        steps.push_back([] { return (QGuiApplication::mouseButtons() & Qt::LeftButton) == 0; });
    }

    static QPoint middleOf(const QWidget* widget) { return widget->mapToGlobal(widget->rect().center()); }
    static bool exposed(const QWidget* widget)
    {
        return widget->isVisible() && widget->windowHandle() && widget->windowHandle()->isExposed();
    }

    static TNewDialog* shownDialog()
    {
        auto* dialog = dynamic_cast<TNewDialog*>(QApplication::activeModalWidget());
        return dialog && exposed(dialog) ? dialog : nullptr;
    }

    static std::vector<std::string> phrasesOf(const TNewDialog* dialog)
    {
        std::vector<std::string> phrases;
        const QListWidget* list = NewDialogControls(*dialog).phraseList;
        for (int i = 0; i < list->count(); ++i)
            phrases.push_back(list->item(i)->text().toStdString());
        return phrases;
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
    std::vector<Step> steps;
    click(steps, [=, this] { return bar->mapToGlobal(bar->actionGeometry(fileItem).center()); });
    QAction* const newItem = probe(window).newAction();
    steps.push_back([=] { return exposed(fileMenu) && !fileMenu->actionGeometry(newItem).isEmpty(); });
    click(steps, [=] { return fileMenu->mapToGlobal(fileMenu->actionGeometry(newItem).center()); });
    steps.push_back([] { return shownDialog() != nullptr; });
    click(steps, [] {
        QListWidget* list = NewDialogControls(*shownDialog()).sentenceList;
        return list->viewport()->mapToGlobal(list->visualItemRect(list->item(1)).center());
    });
    // The click chose the second sentence: its phrases show.
    steps.push_back([&phrasesShown] {
        const TNewDialog* dialog = shownDialog();
        const NewDialogControls ui(*dialog);
        if (ui.sentenceList->currentRow() != 1 || !ui.moveSentenceUpButton->isEnabled())
            return false;
        phrasesShown = phrasesOf(dialog);
        return true;
    });
    click(steps, [] { return middleOf(NewDialogControls(*shownDialog()).moveSentenceUpButton); });
    // The sentence moved first and stays chosen.
    steps.push_back([&phrasesShown] {
        const TNewDialog* dialog = shownDialog();
        return NewDialogControls(*dialog).sentenceList->currentRow() == 0 && phrasesOf(dialog) == phrasesShown;
    });
    steps.push_back([] {
        screenshot("new-dialog.png");
        return true;
    });
    click(steps, [] { return middleOf(NewDialogControls(*shownDialog()).okButton); });
    steps.push_back([] { return QApplication::activeModalWidget() == nullptr; });
    ASSERT_EQ(runHand(std::move(steps)), -1) << "the hand's step that gave up";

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
    EXPECT_FALSE(window->getDocuments().isModified());
}

}  // namespace
