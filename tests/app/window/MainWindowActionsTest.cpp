// The main window's menus, actions and toolbar: what each item shows and what it
// runs, the device choice, and the toolbar buttons' places and presses.

#include "app/dialogs/AboutForm.h"
#include "app/selftest/InstrumentSetRoundTrips.h"
#include "app/MainWindowFixture.h"
#include "app/NewDialogDriver.h"
#include "app/instruments/NewInstrumentForm.h"

#include "editor/widgets/Buttons.h"
#include "editor/widgets/MidiDeviceForm.h"
#include "support/EventWaits.h"
#include "support/MessageRecorder.h"

#include <QAction>
#include <QComboBox>
#include <QFileDialog>
#include <QMenu>
#include <QMenuBar>

#include <filesystem>

namespace app_test {
namespace {

using MainWindowActionsTest = OpenMainWindowTest;

// What triggering a menu item is seen to do.
enum class Effect {
    OpenPiece,
    SavePiece,
    ExportMidi,
    ExportMusicXml,
    DeviceDialog,
    NewPiece,
    NewDialog,
    ManualPage,
    AboutBox,
    SetNameDialog,      // the name of a new instrument set is asked first
    InstrumentSelfTest, // its scratch files were written, nothing was said
    RunElsewhere,  // a demonstration or a long self-test: its own test runs it through this item
    Disabled,
    Other
};

struct MenuItemRow {
    const char* menu;
    const char* text;
    const char* shortcut;
    Effect effect;
};

const MenuItemRow kMenuItems[] = {
    {"&File", "&New", "", Effect::NewDialog},
    {"&File", "&Open", "", Effect::OpenPiece},
    {"&File", "&Save", "Ctrl+S", Effect::SavePiece},  // an untitled piece is saved under a new name
    {"&File", "S&ave As...", "", Effect::SavePiece},
    {"&File", "&Export to (*.mid)", "", Effect::ExportMidi},
    {"&File", "E&xport to MusicXML", "", Effect::ExportMusicXml},
    {"&File", "&Quit", "Ctrl+Q", Effect::RunElsewhere},  // MainWindowKeyboardTest
    {"&Tools", "&Midi Devices...", "", Effect::DeviceDialog},
    {"&Tools", "&Instruments...", "", Effect::SetNameDialog},  // no set configured yet
    {"&Demo", "&How to select the notes for the motive", "", Effect::RunElsewhere},
    {"&Demo", "H&ow to select a chord and its arrangement", "", Effect::RunElsewhere},
    {"&Demo", "Ho&w to use simple (without Rel. prefix) methods of motive development", "", Effect::RunElsewhere},
    {"&Demo", "How &to use relative (with Rel. prefix) methods of motive development", "", Effect::RunElsewhere},
    {"&Help", "&Table of Contents", "", Effect::ManualPage},
    {"&Help", "&Introduction", "", Effect::ManualPage},
    {"&Help", "&Chapter 1 - Theory", "", Effect::ManualPage},
    {"&Help", "C&hapter 2 - User Interface", "", Effect::ManualPage},
    {"&Help", "Ch&apter 3 - Examples", "", Effect::ManualPage},
    {"&Help", "A&bout", "", Effect::AboutBox},
    {"Test", "universal test", "", Effect::RunElsewhere},
    {"Test", "scrool test", "", Effect::RunElsewhere},
    {"Test", "new dialog", "", Effect::RunElsewhere},
    {"Test", "save open test", "", Effect::RunElsewhere},
    {"Test", "test effect", "", Effect::RunElsewhere},
    {"Test", "testInstruments", "", Effect::InstrumentSelfTest},
    {"Test", "generate from note", "", Effect::RunElsewhere},
    {"Test", "generate from chord", "", Effect::RunElsewhere},
    {"Test", "generate from chord, no change mode", "", Effect::RunElsewhere},
};

// The dialog that came up, told by its kind, mode and folder.
Effect dialogEffect(QDialog& dialog)
{
    if (dynamic_cast<TMidiForm*>(&dialog) != nullptr)
        return Effect::DeviceDialog;
    if (dynamic_cast<TAbout*>(&dialog) != nullptr)
        return Effect::AboutBox;
    if (dynamic_cast<TNewDialog*>(&dialog) != nullptr)
        return Effect::NewDialog;
    if (dynamic_cast<TNewInstrForm*>(&dialog) != nullptr)
        return Effect::SetNameDialog;
    auto* files = qobject_cast<QFileDialog*>(&dialog);
    if (files == nullptr)
        return Effect::Other;
    if (files->acceptMode() == QFileDialog::AcceptOpen)
        return Effect::OpenPiece;
    const QString folder = files->directory().dirName();
    return folder == "mids" ? Effect::ExportMidi : folder == "musicxml" ? Effect::ExportMusicXml : Effect::SavePiece;
}

// Runs the item and reports what it did; a dialog it opens is cancelled.
Effect runItem(TMainWindow& window, QAction& item)
{
    if (!item.isEnabled())
        return Effect::Disabled;
    const TPeriodPanel* panelBefore = window.getPeriodPanel();
    testing_support::MessageRecorder messages;
    Effect seen = Effect::Other;
    bool answered = false;
    whenDialogOpens<QDialog>([&](QDialog& dialog) {
        seen = dialogEffect(dialog);
        answered = true;
        dialog.reject();
    });
    item.trigger();
    if (!answered) {
        // Nothing modal came up: the waiting driver answers a dialog of our own
        // instead (the timer only guards against a driver that never comes).
        QDialog sentinel;
        QTimer::singleShot(5000, &sentinel, &QDialog::reject);
        sentinel.exec();
        if (window.isTheoryFormVisible()) {
            window.closeTheoryForm();
            return Effect::ManualPage;
        }
        const std::string lastTestFile = programFolder() + kInstrumentSetTestFolder + "instr_49.xml";
        if (messages.messages.empty() && std::filesystem::exists(lastTestFile)) {
            std::filesystem::remove_all(programFolder() + kInstrumentSetTestFolder);
            return Effect::InstrumentSelfTest;
        }
        return window.getPeriodPanel() != panelBefore ? Effect::NewPiece : Effect::Other;
    }
    return seen;
}

TEST_F(MainWindowActionsTest, MenuItemsShowTheirTextsAndRunTheirActions)
{
    std::vector<std::pair<std::string, QAction*>> items;
    std::vector<std::string> shownMenus;
    for (QAction* menuAction : window->menuBar()->actions()) {
        const std::string menu = menuAction->text().toStdString();
        if (menuAction->isVisible())
            shownMenus.push_back(menu);
        for (QAction* item : menuAction->menu()->actions())
            if (!item->isSeparator())
                items.emplace_back(menu, item);
    }
    // The Test menu is there, hidden.
    EXPECT_EQ(shownMenus, (std::vector<std::string>{"&File", "&Tools", "&Demo", "&Help"}));
    ASSERT_EQ(items.size(), std::size(kMenuItems));
    for (std::size_t i = 0; i < items.size(); ++i) {
        const MenuItemRow& row = kMenuItems[i];
        QAction& item = *items[i].second;
        SCOPED_TRACE(row.text);
        EXPECT_EQ(items[i].first, row.menu);
        EXPECT_EQ(item.text().toStdString(), row.text);
        EXPECT_EQ(item.shortcut().toString().toStdString(), row.shortcut);
        if (row.effect != Effect::RunElsewhere) {
            EXPECT_EQ(runItem(*window, item), row.effect);
        }
    }
}

// The device dialog's answer: the index chosen, or -1 for Cancel.
struct DeviceChoiceRow {
    int chosen;
    int configured;  // the device in the configuration afterwards
};

TEST_F(MainWindowActionsTest, MidiDeviceChoiceStoresTheOpenedDeviceAndCancelKeepsTheOld)
{
    for (const DeviceChoiceRow row : {DeviceChoiceRow{1, 1}, DeviceChoiceRow{-1, 1}, DeviceChoiceRow{0, 0}}) {
        SCOPED_TRACE(row.chosen);
        whenDialogOpens<QDialog>([row](QDialog& dialog) {
            auto* combo = dialog.findChild<QComboBox*>();
            ASSERT_NE(combo, nullptr);
            if (row.chosen == -1) {
                dialog.reject();
                return;
            }
            combo->setCurrentIndex(row.chosen);
            dialog.accept();
        });
        probe(window).newMidiDevice()->trigger();
        EXPECT_EQ(probe(window).config().midiDevice, row.configured);
        EXPECT_NE(readFile(configPath()).find("<MIDI_DEVICE VALUE=\"" + std::to_string(row.configured) + "\"/>"),
                  std::string::npos);
        EXPECT_EQ(midi.openCount(), 1);
    }
}

// The device dialog's choice, answered when it comes up.
void chooseDeviceInTheOptions(TMainWindow& window, int device)
{
    whenDialogOpens<QDialog>([device](QDialog& dialog) {
        dialog.findChild<QComboBox*>()->setCurrentIndex(device);
        dialog.accept();
    });
    probe(window).newMidiDevice()->trigger();
}

// The built-in synthesizer opens in the background also when chosen in the options;
// should it fail then, the failure is told as one at once would be, and the device
// configured before comes back with the instrument set.
TEST_F(MainWindowActionsTest, ASynthesizerChosenInTheOptionsThatFailsLaterGivesTheConfiguredDeviceBack)
{
    midi.openInBackground(0);
    midi.failDevice(0, "no audio output");
    chooseDeviceInTheOptions(*window, 1);
    ASSERT_EQ(probe(window).config().midiDevice, 1);
    testing_support::MessageRecorder messages;
    chooseDeviceInTheOptions(*window, 0);
    EXPECT_EQ(window->getPlayer()->getDeviceId(), 0) << "open as far as the window knows";
    EXPECT_TRUE(messages.messages.empty());
    midi.clear();

    midi.finishOpens();
    ASSERT_TRUE(testing_support::waitFor([&] { return !messages.messages.empty(); }));
    ASSERT_EQ(messages.messages.size(), 1u);
    EXPECT_EQ(messages.messages[0].first.substr(0, messages.messages[0].first.find('\n')),
              "Motivo cannot play sound through its built-in synthesizer.");
    EXPECT_EQ(window->getPlayer()->getDeviceId(), 1);
    EXPECT_EQ(probe(window).config().midiDevice, 1);
    EXPECT_NE(readFile(configPath()).find("<MIDI_DEVICE VALUE=\"1\"/>"), std::string::npos);
    EXPECT_EQ(midi.openCount(), 1);
    const auto sent = midi.messages();
    ASSERT_FALSE(sent.empty());
    EXPECT_EQ(sent.front(), (testing_support::RecordedMessage{1, {0xF0, 0x7E, 0x7F, 0x09, 0x01, 0xF7}}))
        << "the set goes to the device that came back";
}

struct ToolbarRow {
    int id;
    QRect geometry;
    const char* hint;
};

TFlatButtonWithID* toolbarButton(TMainWindow& window, int id)
{
    // No meta object of its own: findChildren would take any widget for it.
    for (QWidget* child : probe(window).client()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if (auto* button = dynamic_cast<TFlatButtonWithID*>(child); button != nullptr && button->id == id)
            return button;
    return nullptr;
}

TEST_F(MainWindowActionsTest, ToolbarButtonsStandInTheirPlacesWithTheirHints)
{
    const ToolbarRow rows[] = {
        {0, {5, 0, 28, 28}, "New"},         {2, {33, 0, 28, 28}, "Open"},  {1, {61, 0, 28, 28}, "Save"},
        {3, {110, 0, 27, 28}, "Play"},      {4, {138, 0, 27, 28}, "Stop play"},
    };
    for (const ToolbarRow& row : rows) {
        SCOPED_TRACE(row.id);
        TFlatButtonWithID* button = toolbarButton(*window, row.id);
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(button->geometry(), row.geometry);
        EXPECT_EQ(button->toolTip().toStdString(), row.hint);
        EXPECT_EQ(button->group, &probe(window).toolbarGroup());
        EXPECT_EQ(button->pressListener, static_cast<TButtonListener*>(window.get()));
    }
    const std::pair<TFlatButton*, QRect> setButtons[] = {
        {probe(window).modifySetButton(), {843, 1, 22, 28}},
        {probe(window).deleteSetButton(), {865, 1, 24, 28}},
        {probe(window).newSetButton(), {889, 1, 22, 28}},
    };
    for (const auto& [button, geometry] : setButtons) {
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(button->geometry(), geometry);
        EXPECT_EQ(button->group, &probe(window).toolbarGroup());
        EXPECT_FALSE(button->toolTip().isEmpty());
    }
    EXPECT_EQ(probe(window).toolbarGroup().buttons.size(), 8u);
}

TEST_F(MainWindowActionsTest, ToolbarPressesRunTheirActions)
{
    toolbarButton(*window, 3)->buttonDown();  // play
    EXPECT_TRUE(window->getMotivePlayer()->isPlaying());
    toolbarButton(*window, 4)->buttonDown();  // stop
    EXPECT_FALSE(window->getMotivePlayer()->isPlaying());

    // The document buttons: each opens its own dialog, or builds a new piece.
    for (const auto& [id, expected] : {std::pair{2, Effect::OpenPiece}, std::pair{1, Effect::SavePiece}}) {
        Effect seen = Effect::Other;
        whenDialogOpens<QDialog>([&seen](QDialog& dialog) {
            seen = dialogEffect(dialog);
            dialog.reject();
        });
        toolbarButton(*window, id)->buttonDown();
        EXPECT_EQ(seen, expected) << id;
    }
    const TPeriodPanel* panelBefore = window->getPeriodPanel();
    acceptNewDialog();
    toolbarButton(*window, 0)->buttonDown();  // new
    EXPECT_NE(window->getPeriodPanel(), panelBefore);

    // A sender that is no id button, or an id past the table, does nothing.
    QWidget stranger;
    window->buttonPressed(&stranger);
    TFlatButtonWithID unknown(nullptr, TRect{298, 261, 312, 279}, 5);
    window->buttonPressed(&unknown);
    EXPECT_FALSE(window->getMotivePlayer()->isPlaying());
}

TEST_F(MainWindowActionsTest, PlayAllAppendsThePieceBehindWhatIsQueued)
{
    probe(window).playAllAction()->trigger();
    const int onePiece = window->getMotivePlayer()->getQueueEnd();
    ASSERT_GT(onePiece, 0);
    probe(window).playAllAction()->trigger();
    // Appended, not restarted: the queue now holds the piece about twice (the
    // first start carries the player's lead-in).
    EXPECT_GT(window->getMotivePlayer()->getQueueEnd(), onePiece + onePiece * 3 / 4);
    probe(window).stopPlayAction()->trigger();
    EXPECT_FALSE(window->getMotivePlayer()->isPlaying());
}

TEST_F(MainWindowActionsTest, ClientAreaKeepsItsSizeBelowTheMenuBar)
{
    window->show();
    QApplication::processEvents();
    EXPECT_EQ(probe(window).client()->size(), QSize(TMainWindow::kClientWidth, TMainWindow::kClientHeight));
    EXPECT_GE(probe(window).client()->y(), window->menuBar()->geometry().bottom() + 1);
    EXPECT_EQ(window->menuBar()->actions().size(), 5);  // with the hidden Test menu
}

}  // namespace
}  // namespace app_test
