// The Test menu's three "generate from ..." items on the real program on a real X
// server, each once with a fixed seed: the replay moves the real pointer, the view
// confines it, and the verdict must be a pass. Under another platform the test
// runs itself again in a child process under Xvfb.

#include "app/demo/HelpForm.h"
#include "app/window/MainWindow.h"
#include "app/selftest/TestVariantViewThread.h"
#include "editor/variantview/EditorWindow.h"
#include "editor/variantview/VariantView.h"
#include "model/MessageBundle.h"
#include "platform/qt/PointerConfinement.h"

#include "app/MainWindowFixture.h"
#include "support/MessageRecorder.h"
#include "support/XTestHand.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QMenu>
#include <QMenuBar>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

namespace {

using namespace app_test;
using testing_support::onX11;
using testing_support::waitFor;

struct TItemCase {
    const char* text;  // the Test menu's
    bool fromNote;
    bool allowModeChange;
};

void PrintTo(const TItemCase& item, std::ostream* out)
{
    *out << item.text;
}

QAction* testMenuItem(TMainWindow& window, const std::string& text)
{
    for (QAction* menu : window.menuBar()->actions())
        if (menu->text() == QLatin1String("Test") && menu->menu() != nullptr)
            for (QAction* item : menu->menu()->actions())
                if (item->text().toStdString() == text)
                    return item;
    return nullptr;
}

class VariantViewSelfTestOnX11 : public MainWindowTest, public ::testing::WithParamInterface<TItemCase> {
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        if (!onX11())
            return;
        installDemonstrationMaterial();
        std::filesystem::remove_all(programFolder() + "logs");
        writeFile(configPath(), configText(0, "", 6));
        window = std::make_unique<TMainWindow>();
        installSelfTests(*window);
        window->show();
        waitFor([this] { return window->isVisible(); });
    }
    void TearDown() override
    {
        TTestVariantViewThread::setFixedSeed(std::nullopt);
        closeWindow(window);
        MainWindowTest::TearDown();
    }

    std::unique_ptr<TMainWindow> window;
};

TEST_P(VariantViewSelfTestOnX11, TheMenuItemReplaysItsScriptOnTheRealViewAndPasses)
{
    if (!onX11()) {
        testing_support::rerunUnderXvfb();
        return;
    }
    testing_support::MessageRecorder messages;
    TTestVariantViewThread::setFixedSeed(20261212u);
    QAction* item = testMenuItem(*window, GetParam().text);
    ASSERT_NE(item, nullptr);
    item->trigger();
    ASSERT_NE(probe(window).backgroundRun().current<TTestVariantViewThread>(), nullptr);
    TTestVariantViewThread* test = probe(window).backgroundRun().current<TTestVariantViewThread>();

    // The steps act on a model: the test opens the editor on the first card.
    EXPECT_TRUE(waitFor([this] { return window->getEditorView()->getModel() != nullptr; }, 20000));
    EXPECT_FALSE(window->isEnabled()) << "the main window takes no input during the replay";

    // Midway a picture of the screen, for a person to look at (MOTIVO_SHOT=path).
    if (const char* shot = std::getenv("MOTIVO_SHOT")) {
        waitFor([] { return false; }, 1500);
        if (std::system(("import -window root '" + std::string(shot) + "' 2>/dev/null").c_str()) != 0)
            std::fprintf(stderr, "no picture taken into %s\n", shot);
    }
    ASSERT_TRUE(waitForRunEnd(*test, 240000));

    EXPECT_TRUE(test->hasPassed()) << test->verdictText();
    ASSERT_EQ(messages.messages.size(), 1u);
    EXPECT_EQ(messages.messages[0].first, "The self-test \"" + std::string(GetParam().text) + "\" passed all its "
                                              + std::to_string(test->getSteps().size())
                                              + " steps. Its script is logs/varian_view_test.txt.");

    // The script's shape: what was replayed is what the file holds, and it holds
    // the types of its mode.
    const TEngMessageBundle texts;
    const std::string script = readFile(programFolder() + "logs/varian_view_test.txt");
    EXPECT_EQ(script, variantViewScriptText(test->getSteps(), texts));
    EXPECT_EQ(script.rfind("<TEST>\n", 0), 0u);
    EXPECT_EQ(script.substr(script.size() - 7), "</TEST>") << "no line break after the end";
    EXPECT_EQ(script.find('\r'), std::string::npos);
    const bool modeChanges = script.find("TYPE=\"PRESS_CHANGE_MODE\"") != std::string::npos;
    const bool emptySteps = script.find("TYPE=\"\"") != std::string::npos;
    EXPECT_TRUE(!modeChanges || GetParam().allowModeChange);
    EXPECT_TRUE(!emptySteps || !GetParam().allowModeChange);
    if (!GetParam().fromNote && !GetParam().allowModeChange) {
        for (const char* noteOnly : {"PRESS_TO_TAKT_START", "PRESS_TO_PREVIOUS_NOTE", "PRESS_TO_NEXT_NOTE"}) {
            EXPECT_EQ(script.find(noteOnly), std::string::npos) << noteOnly;
        }
    }

    // Left as found: both windows usable, no caption, the pointer free, the editor
    // it opened closed again.
    EXPECT_TRUE(window->isEnabled());
    EXPECT_TRUE(probe(window).editor()->isEnabled());
    EXPECT_EQ(THelpForm::keyHookOwner(), nullptr);
    EXPECT_EQ(platform::clipCursorRect(), platform::pointerDevice().screenRect());
    EXPECT_EQ(window->getEditorView()->getModel(), nullptr);
}

INSTANTIATE_TEST_SUITE_P(TestMenu, VariantViewSelfTestOnX11,
                         ::testing::Values(TItemCase{"generate from note", true, true},
                                           TItemCase{"generate from chord", false, true},
                                           TItemCase{"generate from chord, no change mode", false, false}),
                         [](const auto& info) {
                             return std::string(info.index == 0   ? "FromNote"
                                                : info.index == 1 ? "FromChord"
                                                                  : "FromChordNoModeChange");
                         });

}  // namespace
