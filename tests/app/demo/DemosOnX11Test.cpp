// The four demonstrations run end to end on the real program on a real X server:
// each swaps in its piece, glides the pointer, replays its recorded drags in the
// candidate view and gives the user's piece back. What it entered is compared
// with the piece the same drags made by hand when they were recorded
// (tests/app/demo/pieces/after_*.mvo), without a window manager, and under one the
// same notes. Under another platform the test runs itself again in a child process
// under Xvfb (and the window manager).

#include "app/demo/DemoRelEffect.h"
#include "app/demo/DemoSelectChord.h"
#include "app/demo/DemoSelectNotes.h"
#include "app/demo/DemoSimpleEffect.h"
#include "app/window/MainWindow.h"
#include "platform/qt/PointerConfinement.h"
#include "editor/variantview/VariantView.h"

#include "app/MainWindowFixture.h"
#include "app/demo/DemoRunChecks.h"
#include "support/XTestHand.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QMessageBox>
#include <QWindow>

#include <functional>
#include <memory>
#include <string>

namespace {

using namespace app_test;
using testing_support::onX11;
using testing_support::waitFor;

struct TDemoCase {
    const char* name;
    std::function<std::unique_ptr<TDynamicHelpThread>(TMainWindow*)> make;
    const char* enteredPiece;  // under tests/app/demos
    const char* windowManager = "";
};

const TDemoCase kDemos[] = {
    {"SelectNotes", [](TMainWindow* w) { return std::make_unique<TDHSelectNotes>(w, w); }, "after_notes.mvo"},
    {"SelectChord", [](TMainWindow* w) { return std::make_unique<TDHSelectChord>(w, w); }, "after_chord.mvo"},
    {"SimpleEffect", [](TMainWindow* w) { return std::make_unique<TDHSimpleEffect>(w, w); }, "after_simple.mvo"},
    {"RelEffect", [](TMainWindow* w) { return std::make_unique<TDHRelEffect>(w, w); }, "after_rel.mvo"},
    // Its drags are mapped to the screen from the editor's place, which a window
    // manager must not have changed.
    {"SelectNotesUnderOpenbox", [](TMainWindow* w) { return std::make_unique<TDHSelectNotes>(w, w); },
     "after_notes.mvo", "openbox"},
};

void PrintTo(const TDemoCase& demo, std::ostream* out)
{
    *out << demo.name;
}

class DemosOnX11 : public MainWindowTest, public ::testing::WithParamInterface<TDemoCase> {
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        if (!onX11())
            return;
        installDemonstrationMaterial();
        writeFile(configPath(), configText(0, "", 6));
        window = std::make_unique<TMainWindow>();
        window->show();
        waitFor([this] { return window->isVisible(); });
    }
    void TearDown() override
    {
        closeWindow(window);
        MainWindowTest::TearDown();
    }

    std::unique_ptr<TMainWindow> window;
};

TEST_P(DemosOnX11, EntersItsMotivesAndGivesTheUsersPieceBack)
{
    if (!onX11()) {
        testing_support::rerunUnderXvfb(GetParam().windowManager);
        return;
    }
    runDemonstrationAndCheck(*window, GetParam().make(window.get()), GetParam().enteredPiece);
}

INSTANTIATE_TEST_SUITE_P(Demonstrations, DemosOnX11, ::testing::ValuesIn(kDemos),
                         [](const ::testing::TestParamInfo<TDemoCase>& info) { return std::string(info.param.name); });

// The window closed while the notes demonstration drags in the candidate view,
// whose strip confines the pointer: the question comes, the demonstration stands
// still and frees the pointer, and a hand's click on the question's buttons
// answers it. Cancel lets the demonstration go on; Don't save ends it and gives the
// user's piece back.
class QuestionDuringADemonstrationOnX11 : public DemosOnX11 {};

TEST_F(QuestionDuringADemonstrationOnX11, AHandAnswersTheCloseQuestionWhileTheDemonstrationStandsStill)
{
    if (!onX11()) {
        testing_support::rerunUnderXvfb();
        return;
    }
    testing_support::XTestButtons hand;
    ASSERT_TRUE(hand.available());
    platform::installPointerConfinement(*QCoreApplication::instance());
    window->getPeriodData()->setTempo(140);  // unsaved work: closing asks
    const std::string userText = documentText(*window->getPeriodData());
    auto owned = std::make_unique<TDHSelectNotes>(window.get(), window.get());
    TDynamicHelpThread* demo = owned.get();
    probe(window).startDemo(std::move(owned));
    const auto confined = [] { return platform::clipCursorRect() != platform::pointerDevice().screenRect(); };
    ASSERT_TRUE(waitFor(confined, 60000)) << "no drag in the candidate view";

    // Closes the window; the hand clicks `button` on the question. Whether the
    // question took the click.
    const auto closeAndClick = [&](QMessageBox::StandardButton button) {
        bool clicked = false;
        whenDialogOpens<QMessageBox>([&](QMessageBox& question) {
            EXPECT_TRUE(waitFor([&] { return question.windowHandle() && question.windowHandle()->isExposed(); }));
            EXPECT_TRUE(waitFor([&] { return demo->isStandingStill(); }));
            EXPECT_FALSE(confined());
            QAbstractButton* target = question.button(button);
            testing_support::handTo(target->mapToGlobal(target->rect().center()), 50);
            hand.left(true);
            hand.left(false);
            clicked = waitFor([&] { return !question.isVisible(); });
            if (!clicked)
                question.done(button);
        });
        window->close();
        return clicked;
    };

    EXPECT_TRUE(closeAndClick(QMessageBox::Cancel));
    EXPECT_TRUE(window->isVisible());
    // Going on where it stood: back in its strip, moving the pointer.
    EXPECT_TRUE(confined());
    const QPoint left = QCursor::pos();
    EXPECT_TRUE(waitFor([&] { return QCursor::pos() != left; }));
    EXPECT_TRUE(probe(window).isDemonstrationRunning());
    EXPECT_FALSE(demo->wasCancelled());

    EXPECT_TRUE(closeAndClick(QMessageBox::Discard));
    EXPECT_FALSE(window->isVisible());
    EXPECT_FALSE(probe(window).isDemonstrationRunning());
    EXPECT_FALSE(confined());
    EXPECT_EQ(documentText(*window->getPeriodData()), userText);
    EXPECT_FALSE(window->getEditorView()->isDemoMode());
}

}  // namespace
