// TMainWindow's Test menu: hidden items, each running what the self-test library
// installed under the item's name, and the run slot taking one threaded self-test
// at a time.

#include "app/window/MainWindow.h"

#include "model/Utilities.h"

#include <QMenu>
#include <QMenuBar>

#include <stdexcept>

namespace {

// The name links the whole path: createTestMenu makes an action for each entry, installTestMenu
// accepts runs only under these names, and runTestMenuItem goes from item to name to run. The
// spelling must therefore match on both sides to the letter, "scrool test" included.
struct TTestMenuEntry {
    TMainWindow::TTestMenuItem item;
    const char* name;
};
// In menu order.
constexpr TTestMenuEntry kTestMenuItems[] = {
    {TMainWindow::TTestMenuItem::Universal, "universal test"},
    {TMainWindow::TTestMenuItem::Scroll, "scrool test"},
    {TMainWindow::TTestMenuItem::NewDialog, "new dialog"},
    {TMainWindow::TTestMenuItem::SaveOpen, "save open test"},
    {TMainWindow::TTestMenuItem::Effect, "test effect"},
    {TMainWindow::TTestMenuItem::Instruments, "testInstruments"},
    {TMainWindow::TTestMenuItem::FromNote, "generate from note"},
    {TMainWindow::TTestMenuItem::FromChord, "generate from chord"},
    {TMainWindow::TTestMenuItem::FromChordNoModeChange, "generate from chord, no change mode"},
};

bool isTestMenuItemName(const std::string& name)
{
    for (const TTestMenuEntry& entry : kTestMenuItems)
        if (name == entry.name)
            return true;
    return false;
}

}  // namespace

const char* TMainWindow::testMenuItemName(TTestMenuItem item)
{
    for (const TTestMenuEntry& entry : kTestMenuItems)
        if (entry.item == item)
            return entry.name;
    return "";
}

void TMainWindow::createTestMenu(QMenuBar* bar)
{
    // Plain items, in a menu the user never sees.
    testMenu = bar->addMenu(QStringLiteral("Test"));
    testMenu->menuAction()->setVisible(false);
    // The item is captured by value and its run is looked up only on the click, so the menu can be
    // created before any runs are installed.
    for (const TTestMenuEntry& entry : kTestMenuItems)
        testMenu->addAction(
            makeAction(entry.name, std::function<void()>([this, item = entry.item] { runTestMenuItem(item); })));
}

void TMainWindow::installTestMenu(std::map<std::string, TTestMenuRun> runs)
{
    // Every name is checked before the member is replaced: one unknown name throws and leaves the
    // earlier runs as they were.
    for (const auto& [name, run] : runs)
        if (!isTestMenuItemName(name))
            throw std::invalid_argument("The Test menu has no item \"" + name + "\".");
    testMenuRuns = std::move(runs);
}

void TMainWindow::runTestMenuItem(TTestMenuItem item)
{
    platform::assertUiThread();
    // An item with no run installed, or with an empty function, does nothing.
    const auto run = testMenuRuns.find(testMenuItemName(item));
    if (run != testMenuRuns.end() && run->second)
        run->second(*this);
}

bool TMainWindow::isSelfTestRunning() const
{
    // The slot is shared with the demonstrations, so a running slot alone is not enough; its kind
    // decides.
    return backgroundRun.isRunning() && backgroundRun.kind() == TRunSlot::TKind::SelfTest;
}

// To be asked just before a start: true means that the slot has been emptied for the new test. A
// run of either kind refuses it, and the message names which one is in the way.
bool TMainWindow::maySelfTestStart(const std::string& name)
{
    if (backgroundRun.isRunning()) {
        showMessage("The self-test \"" + name + "\" waits until the running "
                        + (isSelfTestRunning() ? "self-test" : "demonstration") + " has ended.",
                    bundle.getText("warning"));
        return false;
    }
    backgroundRun.stopAndJoin();  // the finished one goes
    return true;
}
