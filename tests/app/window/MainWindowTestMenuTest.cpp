// The hidden Test menu: each item runs what was installed under its name, from the
// menu and from runTestMenuItem alike; a name that is no item's is refused.

#include "app/MainWindowFixture.h"

#include <QAction>
#include <QMenu>

#include <map>
#include <stdexcept>
#include <string>
#include <vector>

namespace app_test {
namespace {

using Item = TMainWindow::TTestMenuItem;

// The items in menu order, with their captions.
const std::pair<Item, const char*> kItems[] = {
    {Item::Universal, "universal test"},
    {Item::Scroll, "scrool test"},
    {Item::NewDialog, "new dialog"},
    {Item::SaveOpen, "save open test"},
    {Item::Effect, "test effect"},
    {Item::Instruments, "testInstruments"},
    {Item::FromNote, "generate from note"},
    {Item::FromChord, "generate from chord"},
    {Item::FromChordNoModeChange, "generate from chord, no change mode"},
};

class MainWindowTestMenuTest : public MainWindowTest {
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        writeFile(configPath(), configText(0, "", 6));
        window = std::make_unique<TMainWindow>();
    }
    void TearDown() override
    {
        window.reset();
        MainWindowTest::TearDown();
    }

    // A run that records the name it was installed under.
    TMainWindow::TTestMenuRun recorder(const std::string& name)
    {
        return [this, name](TMainWindow& w) {
            EXPECT_EQ(&w, window.get());
            ran.push_back(name);
        };
    }

    std::unique_ptr<TMainWindow> window;
    std::vector<std::string> ran;
};

TEST_F(MainWindowTestMenuTest, EachItemRunsWhatWasInstalledUnderItsName)
{
    std::map<std::string, TMainWindow::TTestMenuRun> runs;
    for (const auto& [item, caption] : kItems)
        runs[caption] = recorder(caption);
    window->installTestMenu(std::move(runs));

    const QList<QAction*> actions = probe(window).testMenu()->actions();
    ASSERT_EQ(actions.size(), static_cast<qsizetype>(std::size(kItems)));
    for (std::size_t i = 0; i < std::size(kItems); ++i) {
        const auto& [item, caption] = kItems[i];
        SCOPED_TRACE(caption);
        EXPECT_EQ(actions[static_cast<qsizetype>(i)]->text().toStdString(), caption);
        EXPECT_STREQ(TMainWindow::testMenuItemName(item), caption);
        ran.clear();
        actions[static_cast<qsizetype>(i)]->trigger();
        window->runTestMenuItem(item);
        EXPECT_EQ(ran, (std::vector<std::string>{caption, caption}));
    }
}

TEST_F(MainWindowTestMenuTest, AnItemWithNothingInstalledRunsNothing)
{
    window->runTestMenuItem(Item::Universal);  // nothing installed at all
    window->installTestMenu({{"generate from note", recorder("generate from note")}});
    for (const auto& [item, caption] : kItems)
        window->runTestMenuItem(item);
    EXPECT_EQ(ran, (std::vector<std::string>{"generate from note"}));
}

TEST_F(MainWindowTestMenuTest, ANameThatIsNoItemsIsRefusedAndNothingIsInstalled)
{
    window->installTestMenu({{"universal test", recorder("first")}});
    EXPECT_THROW(window->installTestMenu({{"universal test", recorder("second")},
                                          {"universal tests", recorder("misspelt")}}),
                 std::invalid_argument);
    window->runTestMenuItem(Item::Universal);
    EXPECT_EQ(ran, (std::vector<std::string>{"first"}));
}

// The program's self-tests are installed under names the menu has (what each item
// starts is tested with the self-test it runs).
TEST_F(MainWindowTestMenuTest, TheSelfTestLibraryInstallsUnderTheItemsNames)
{
    EXPECT_NO_THROW(installSelfTests(*window));
}

}  // namespace
}  // namespace app_test
