// The four demonstrations run end to end on the real program on a real X server:
// each swaps in its piece, glides the pointer, replays its recorded drags in the
// candidate view and gives the user's piece back. What it entered is compared
// with the piece the same drags made by hand when they were recorded
// (tests/app/demo/pieces/after_*.mvo). Under another platform the test runs itself
// again in a child process under Xvfb.

#include "app/demo/DemoRelEffect.h"
#include "app/demo/DemoSelectChord.h"
#include "app/demo/DemoSelectNotes.h"
#include "app/demo/DemoSimpleEffect.h"
#include "app/demo/HelpForm.h"
#include "app/window/MainWindow.h"
#include "editor/variantview/EditorWindow.h"
#include "editor/variantview/VariantView.h"
#include "model/DocumentFile.h"

#include "app/MainWindowFixture.h"
#include "support/MessageRecorder.h"
#include "support/XTestHand.h"

#include <gtest/gtest.h>

#include <QApplication>

#include <filesystem>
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
};

const TDemoCase kDemos[] = {
    {"SelectNotes", [](TMainWindow* w) { return std::make_unique<TDHSelectNotes>(w, w); }, "after_notes.mvo"},
    {"SelectChord", [](TMainWindow* w) { return std::make_unique<TDHSelectChord>(w, w); }, "after_chord.mvo"},
    {"SimpleEffect", [](TMainWindow* w) { return std::make_unique<TDHSimpleEffect>(w, w); }, "after_simple.mvo"},
    {"RelEffect", [](TMainWindow* w) { return std::make_unique<TDHRelEffect>(w, w); }, "after_rel.mvo"},
};

void PrintTo(const TDemoCase& demo, std::ostream* out)
{
    *out << demo.name;
}

std::string pieceText(const std::string& path)
{
    TPeriodData piece;
    std::string reason;
    EXPECT_TRUE(readPeriodFile(path, piece, reason)) << path << ": " << reason;
    return documentText(piece);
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
        testing_support::rerunUnderXvfb();
        return;
    }
    // The user's own piece, saved under its name and then changed.
    std::filesystem::create_directories(programFolder() + "mvos");
    const std::string userName = programFolder() + "mvos/mine.mvo";
    ASSERT_TRUE(window->saveToFile(userName));
    window->getPeriodData()->setTempo(140);
    const std::string userText = documentText(*window->getPeriodData());
    ASSERT_TRUE(probe(window).isModified());

    std::unique_ptr<TDynamicHelpThread> demo = GetParam().make(window.get());
    // Quicker holds; the drags do not depend on the pace (the view runs no timer).
    demo->setSleeper([](int) { QThread::msleep(4); });
    std::string entered;
    bool captionShown = false;
    demo->onDemoEnding = [&] {
        entered = documentText(*window->getPeriodData());
        captionShown = THelpForm::keyHookOwner() != nullptr;
    };
    TDynamicHelpThread* running = demo.get();
    probe(window).startDemo(std::move(demo));
    ASSERT_TRUE(waitForRunEnd(*running, 240000));

    EXPECT_FALSE(running->hasFailed());
    EXPECT_FALSE(running->wasCancelled());
    EXPECT_TRUE(captionShown);
    EXPECT_EQ(entered, pieceText(std::string(MOTIVO_SOURCE_DIR) + "/tests/app/demo/pieces/" + GetParam().enteredPiece));
    // The user's piece is back under its own name, still unsaved.
    EXPECT_EQ(documentText(*window->getPeriodData()), userText);
    EXPECT_EQ(window->getPeriodData()->name, userName);
    EXPECT_TRUE(probe(window).isModified());
    EXPECT_TRUE(window->isEnabled());
    EXPECT_TRUE(probe(window).editor()->isEnabled());
    EXPECT_EQ(THelpForm::keyHookOwner(), nullptr);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    EXPECT_FALSE(window->getEditorView()->isDemoMode());
}

INSTANTIATE_TEST_SUITE_P(Demonstrations, DemosOnX11, ::testing::ValuesIn(kDemos),
                         [](const ::testing::TestParamInfo<TDemoCase>& info) { return std::string(info.param.name); });

}  // namespace
