// The instrument-set dialogs: what the volume, set-name and open-set dialogs
// accept and refuse, and the instrument chooser's selection by number and its
// press-and-hold previews.

#include "app/instruments/NewInstrumentForm.h"
#include "app/instruments/OpenInstrumentForm.h"
#include "app/instruments/PitchList.h"
#include "app/instruments/VolumeForm.h"

#include "app/MainWindowFixture.h"
#include "sound/InstrumentCatalogue.h"
#include "support/MessageRecorder.h"
#include "support/NullActions.h"
#include "support/NullBaseService.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPushButton>

#include <filesystem>
#include <functional>
#include <initializer_list>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace app_test {
namespace {

namespace fs = std::filesystem;
using testing_support::Message;
using testing_support::MessageRecorder;

// Answers with a real English bundle, so the tests compare the very texts a user would read. The
// returned pointer leads into this object, which therefore has to outlive the dialogs built on it;
// the fixture keeps it as a member for that.
struct BundleService : testing_support::NullBaseService {
    const TMessageBundle* getMessageBundle() override { return &bundle; }
    TEngMessageBundle bundle;
};

// Repeats a whole string, where the std::string fill constructor repeats a single byte. The name
// cases need this for a character of two bytes: 120 repeats give 120 characters but 240 bytes.
// Zero or negative times give an empty string.
std::string repeat(const std::string& text, int times)
{
    std::string result;
    for (int i = 0; i < times; ++i)
        result += text;
    return result;
}

// Gives each test an instruments folder that starts empty, because the name and open dialogs
// depend on the files found there. A test adds the sets it needs with saveSet before it builds the
// dialog.
class InstrDialogsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The error code overload keeps a failed removal from throwing. The creation after it
        // takes no error code, so a folder that can't be made does fail the test.
        std::error_code ignored;
        fs::remove_all(folder(), ignored);
        fs::create_directories(folder());
    }
    void TearDown() override
    {
        std::error_code ignored;
        fs::remove_all(folder(), ignored);
    }
    static fs::path folder() { return fs::path(programFolder()) / kInstrumentsFolder; }
    // An empty root element is enough here: these tests look at the names of the saved sets, not
    // at what is in them.
    static void saveSet(const std::string& fileName) { writeFile((folder() / fileName).string(), "<INSTRUMENT_CONF/>"); }

    BundleService service;
};

TEST_F(InstrDialogsTest, VolumeDialogAcceptsOnlyZeroTo127)
{
    const std::string refusal = "Please enter correct integer value in 0 ... 127 diapason.";
    // Besides the two bounds and their neighbours, the table holds a sign and surrounding blanks,
    // which are accepted, and trailing letters, which are not. 99999999999 doesn't fit a 32-bit
    // int, so it checks that an overflowing number is refused rather than wrapped into the range.
    const struct {
        const char* typed;
        std::optional<int> accepted;  // none: refused with the message
    } cases[] = {
        {"0", 0}, {"127", 127}, {"64", 64}, {"+5", 5}, {" 90 ", 90},
        {"128", std::nullopt}, {"-1", std::nullopt}, {"", std::nullopt}, {"loud", std::nullopt},
        {"12x", std::nullopt}, {"99999999999", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        // A new dialog for each case, so that neither the result nor the volume of an earlier case
        // can pass for this one's.
        TVolumeForm dialog(nullptr, &service);
        MessageRecorder messages;
        dialog.volumeEdit->setText(QString::fromUtf8(c.typed));
        dialog.okButton->click();
        if (c.accepted) {
            EXPECT_TRUE(messages.messages.empty());
            EXPECT_EQ(dialog.result(), QDialog::Accepted);
            EXPECT_EQ(dialog.getVolume(), *c.accepted);
        } else {
            EXPECT_EQ(messages.messages, (std::vector<Message>{{refusal, "Error"}}));
            EXPECT_NE(dialog.result(), QDialog::Accepted);
            // 100 is what getVolume gives until an OK is accepted, so a refused input must leave
            // it there.
            EXPECT_EQ(dialog.getVolume(), 100);
            EXPECT_EQ(dialog.volumeEdit->text().toStdString(), c.typed);  // the input stays
        }
    }
}

TEST_F(InstrDialogsTest, VolumeDialogCancelKeepsTheVolumeItStartedWith)
{
    TVolumeForm dialog(nullptr, &service);
    EXPECT_EQ(dialog.geometry().size(), QSize(167, 69));
    // setVolume fills the edit field alone: the field reads 42 while getVolume still answers 100.
    // The typed value becomes the dialog's volume on an accepted OK, so neither the 42 nor the
    // later 7 may show after Cancel.
    dialog.setVolume(42);
    EXPECT_EQ(dialog.volumeEdit->text().toStdString(), "42");
    EXPECT_EQ(dialog.getVolume(), 100);
    dialog.volumeEdit->setText("7");
    dialog.cancelButton->click();
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
    EXPECT_EQ(dialog.getVolume(), 100);
}

TEST_F(InstrDialogsTest, SetNameDialogValidatesInOrder)
{
    // The saved set is what "piano" and "PIANO" collide with below: the names are compared without
    // regard to case, so both bring up the replace question.
    saveSet("Piano.xml");
    const std::string empty = "The field with name is empty.";
    const std::string wrong = service.bundle.getText("wrong file name");
    // None stands for a case in which the question must not appear at all, and not for a question
    // left unanswered.
    enum class Answer { None, Ok, Cancel };
    // Two limits meet in the long names. 216 letters are refused although they make just 220 bytes
    // with ".xml", so characters are counted; 126 two-byte characters are well under that count
    // but make 252 + 4 = 256 bytes, one over 255. An empty refusal text means the dialog stays
    // unaccepted and shows no message.
    const struct {
        std::string typed;
        Answer replace;               // the answer to the replace question, when it comes
        std::optional<std::string> refusal;  // none: accepted as typed
    } cases[] = {
        {"", Answer::None, empty},
        {"   ", Answer::None, empty},
        {"Strings", Answer::None, std::nullopt},
        {"  Lead", Answer::None, std::nullopt},  // its blanks kept
        {std::string(215, 'a'), Answer::None, std::nullopt},
        {std::string(216, 'a'), Answer::None, wrong},
        {"a/b", Answer::None, wrong},
        {"a:b", Answer::None, wrong},
        {"..", Answer::None, wrong},
        {repeat("\u00e9", 120), Answer::None, std::nullopt},  // 120 characters, 240 bytes
        {repeat("\u00e9", 126), Answer::None, wrong},         // 252 bytes and ".xml" exceed 255
        {"piano", Answer::Cancel, ""},                         // refused without a message
        {"PIANO", Answer::Ok, std::nullopt},
        {"   ", Answer::None, empty},                          // blank before anything else
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        TNewInstrForm dialog(nullptr, &service);
        MessageRecorder messages;
        bool asked = false;
        if (c.replace != Answer::None) {
            // Set up before the click on OK, since the question opens and is answered inside that
            // click.
            whenDialogOpens<QMessageBox>([&](QMessageBox& box) {
                asked = true;
                EXPECT_EQ(box.text().toStdString(),
                          "The Set of Instruments with such name already exists. \nDo you want to replace?");
                EXPECT_EQ(box.windowTitle().toStdString(), "Warning");
                box.button(c.replace == Answer::Ok ? QMessageBox::Ok : QMessageBox::Cancel)->click();
            });
        }
        dialog.newName->setText(QString::fromStdString(c.typed));
        dialog.okButton->click();
        // Checked both ways: the question must come where an answer is given, and must stay away
        // where none is.
        EXPECT_EQ(asked, c.replace != Answer::None);
        if (!c.refusal) {
            EXPECT_TRUE(messages.messages.empty());
            EXPECT_EQ(dialog.result(), QDialog::Accepted);
            // The name is kept exactly as typed, so "  Lead" comes back with its leading blanks.
            EXPECT_EQ(dialog.name, c.typed);
        } else {
            // Turns the case's refusal into the recorder's form: the empty text of the cancelled
            // replacement becomes an empty list, another text becomes one message titled "Error".
            const std::vector<Message> expected =
                c.refusal->empty() ? std::vector<Message>{} : std::vector<Message>{{*c.refusal, "Error"}};
            EXPECT_EQ(messages.messages, expected);
            EXPECT_NE(dialog.result(), QDialog::Accepted);
            EXPECT_EQ(dialog.name, "");
        }
    }
}

TEST_F(InstrDialogsTest, SetNameDialogListsTheSavedSets)
{
    // Three things are checked by these files: the extension counts in either case, a file of
    // another type is left out, and the list is sorted, since Brass is written after Strings but
    // listed before it.
    saveSet("Strings.xml");
    saveSet("Brass.XML");
    writeFile((folder() / "notes.txt").string(), "");
    TNewInstrForm dialog(nullptr, &service);
    EXPECT_EQ(dialog.windowTitle().toStdString(), "New Set of Instruments.");
    EXPECT_EQ(dialog.geometry().size(), QSize(214, 366));
    ASSERT_EQ(dialog.existList->count(), 2);
    EXPECT_EQ(dialog.existList->item(0)->text().toStdString(), "Brass");
    EXPECT_EQ(dialog.existList->item(1)->text().toStdString(), "Strings");
}

TEST_F(InstrDialogsTest, OpenSetDialogNeedsAChosenSet)
{
    const std::string refusal = "Please select the Set of Instruments.";
    {
        // With no set saved there is nothing to choose, and OK must be refused all the same. The
        // block ends this dialog and its recorder before the sets are written for the second
        // dialog.
        TOpenInstrumentForm dialog(nullptr, &service.bundle);
        MessageRecorder messages;
        dialog.okButton->click();
        EXPECT_EQ(messages.messages, (std::vector<Message>{{refusal, "Error"}}));
        EXPECT_NE(dialog.result(), QDialog::Accepted);
    }
    saveSet("Strings.xml");
    saveSet("Brass.xml");
    TOpenInstrumentForm dialog(nullptr, &service.bundle);
    EXPECT_EQ(dialog.windowTitle().toStdString(), "Open the Set of Instruments");
    EXPECT_FALSE(dialog.existsList->isEditable());
    EXPECT_EQ(dialog.existsList->count(), 2);
    // The list opens with no entry chosen, though two are there. A preselected first entry would
    // let OK pass without the user's choice, which the next click checks.
    EXPECT_EQ(dialog.existsList->currentIndex(), -1);
    MessageRecorder messages;
    dialog.okButton->click();
    EXPECT_EQ(messages.messages.size(), 1u);
    // Index 1 is Strings, because Brass sorts before it.
    dialog.existsList->setCurrentIndex(1);
    dialog.okButton->click();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(dialog.name, "Strings");
}

// The chooser over the shipped catalogue of programs.

struct PreviewLog : TPitchSelectionListener {
    void startPreview(int number) override { events.push_back("start " + std::to_string(number)); }
    void stopPreview() override { events.push_back("stop"); }
    std::vector<std::string> events;
};

// Each test builds its own chooser over the shipped catalogue. The chooser is given a pointer to
// the categories, so the catalogue is a member here and lives longer than the choosers.
class PitchListTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        installAsset("instruments.xml");
        catalogue.load("instruments.xml");
        // A failed assertion in SetUp keeps the test body from running, so a catalogue that didn't
        // load is reported here and not as a row of odd selections.
        ASSERT_GE(catalogue.categories.size(), 2u);
    }

    // A mouse event on the entry list's row.
    static void mouse(TPitchList& chooser, QEvent::Type type, int row, Qt::MouseButton button,
                      Qt::MouseButtons held)
    {
        // Qt's item views take their mouse events through the viewport, and visualItemRect gives
        // its rectangle in the viewport's coordinates, so the event goes there and not to the list
        // itself.
        QWidget* viewport = chooser.instrumentList->viewport();
        const QPoint at = chooser.instrumentList->visualItemRect(chooser.instrumentList->item(row)).center();
        // The two button arguments differ by event: a press names the button in both, a drag has
        // NoButton as its cause and the held one in the second, and a release names the button but
        // no longer holds it.
        QMouseEvent event(type, at, viewport->mapToGlobal(at), button, held, Qt::NoModifier);
        QApplication::sendEvent(viewport, &event);
    }

    TInstrumentSet catalogue;
    testing_support::NullActions actions;
};

TEST_F(PitchListTest, SelectsByNumber)
{
    // The number splits into a category and a position in it: 15 is the category starting at 8
    // plus 7, and 127 is the one starting at 120 plus 7. 128 and -1 lie just outside the catalogue
    // on either side.
    const struct {
        int number;
        int category;  // -1: nothing selected
        int entry;
        const char* categoryName;
        const char* entryName;
    } cases[] = {
        {8, 1, 0, "Chromatic Percussion", "Celesta"},
        {0, 0, 0, "Piano", "Acoustic Grand Piano"},
        {15, 1, 7, "Chromatic Percussion", "Dulcimer"},
        {127, 15, 7, "Sound Effects", "Gunshot"},
        {128, -1, -1, "", ""},
        {-1, -1, -1, "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.number);
        TPitchList chooser(nullptr, &catalogue.categories, &actions, false);
        EXPECT_EQ(chooser.geometry().size(), QSize(413, 379));
        chooser.selectNumber(c.number);
        // A number outside the catalogue must clear everything: no category selected, no entries
        // listed, OK disabled, and -1 as the selected number.
        if (c.category < 0) {
            EXPECT_EQ(chooser.getSelectedNumber(), -1);
            EXPECT_TRUE(chooser.categoryList->selectedItems().isEmpty());
            EXPECT_EQ(chooser.instrumentList->count(), 0);
            EXPECT_FALSE(chooser.okButton->isEnabled());
            continue;
        }
        EXPECT_EQ(chooser.getSelectedNumber(), c.number);
        // Asserted rather than expected, because the next line takes the first element.
        ASSERT_EQ(chooser.categoryList->selectedItems().size(), 1);
        EXPECT_EQ(chooser.categoryList->selectedItems()[0]->text().toStdString(), c.categoryName);
        ASSERT_EQ(chooser.instrumentList->selectedItems().size(), 1);
        EXPECT_EQ(chooser.instrumentList->selectedItems()[0]->text().toStdString(), c.entryName);
        EXPECT_EQ(chooser.instrumentList->currentRow(), c.entry);
        EXPECT_TRUE(chooser.okButton->isEnabled());
    }
}

// Keys as the user types them into the focused list.
void typeKeys(QWidget* list, std::initializer_list<std::pair<int, const char*>> keys)
{
    for (const auto& [key, text] : keys) {
        // The text matters as well as the key: a list searches its items by the text of the event,
        // so letters carry theirs and the arrow keys carry none.
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, QString::fromUtf8(text));
        QApplication::sendEvent(list, &press);
        QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, QString::fromUtf8(text));
        QApplication::sendEvent(list, &release);
    }
}

// The category moved by keyboard: the entry list shows the new category with its
// first entry selected, and OK stores that entry, the one shown.
TEST_F(PitchListTest, TheKeyboardMovesTheCategoryAndOkStoresTheEntryShown)
{
    // Every case starts from program 3 in the first category. Typing S finds Strings, the sixth
    // category, so 5 * 8 = 40; adding y continues the same search and reaches Synth Lead, the
    // eleventh, so 10 * 8 = 80. Up at the top changes no category, so entry 3 must stay and not
    // fall back to the first.
    const struct {
        const char* what;
        std::initializer_list<std::pair<int, const char*>> keys;
        const char* category;
        int number;  // the shown entry's program
        const char* entry;
    } cases[] = {
        {"down", {{Qt::Key_Down, ""}}, "Chromatic Percussion", 8, "Celesta"},
        {"down twice", {{Qt::Key_Down, ""}, {Qt::Key_Down, ""}}, "Organ", 16, "Drawbar Organ"},
        {"end", {{Qt::Key_End, ""}}, "Sound Effects", 120, "Guitar Fret Noise"},
        {"typed S", {{Qt::Key_S, "S"}}, "Strings", 40, "Violin"},
        {"typed Sy", {{Qt::Key_S, "S"}, {Qt::Key_Y, "y"}}, "Synth Lead", 80, "Lead 1 (square)"},
        {"up at the top", {{Qt::Key_Up, ""}}, "Piano", 3, "Honky-tonk Piano"},  // nothing moves
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TPitchList chooser(nullptr, &catalogue.categories, &actions, false);
        chooser.selectNumber(3);  // Honky-tonk Piano
        chooser.show();
        chooser.categoryList->setFocus();
        typeKeys(chooser.categoryList, c.keys);
        ASSERT_EQ(chooser.categoryList->selectedItems().size(), 1);
        EXPECT_EQ(chooser.categoryList->selectedItems()[0]->text().toStdString(), c.category);
        ASSERT_EQ(chooser.instrumentList->selectedItems().size(), 1);
        EXPECT_EQ(chooser.instrumentList->selectedItems()[0]->text().toStdString(), c.entry);
        EXPECT_TRUE(chooser.okButton->isEnabled());
        // The number is read after the dialog has closed, as the caller does, so it shows what OK
        // stored.
        chooser.okButton->click();
        EXPECT_EQ(chooser.result(), QDialog::Accepted);
        EXPECT_EQ(chooser.getSelectedNumber(), c.number);
    }
}

// The entry list by keyboard keeps OK in step with its selection.
TEST_F(PitchListTest, TheKeyboardMovesTheEntry)
{
    TPitchList chooser(nullptr, &catalogue.categories, &actions, false);
    chooser.selectNumber(40);  // Violin
    chooser.show();
    // Violin is the first entry of the category that starts at 40; two steps down give position 2
    // and so number 42.
    typeKeys(chooser.instrumentList, {{Qt::Key_Down, ""}, {Qt::Key_Down, ""}});
    EXPECT_EQ(chooser.instrumentList->selectedItems()[0]->text().toStdString(), "Cello");
    EXPECT_EQ(chooser.getSelectedNumber(), 42);
    EXPECT_TRUE(chooser.okButton->isEnabled());
}

// Closing while the button is held on an entry ends its preview, whichever way
// the dialog closes.
TEST_F(PitchListTest, ClosingWhileHeldEndsThePreview)
{
    // Each way ends the dialog with the button still down. Escape and Enter are sent to the entry
    // list, where the press was made.
    const struct {
        const char* what;
        std::function<void(TPitchList&)> close;
    } ways[] = {
        {"OK", [](TPitchList& chooser) { chooser.okButton->click(); }},
        {"Cancel", [](TPitchList& chooser) { chooser.cancelButton->click(); }},
        {"Escape", [](TPitchList& chooser) { typeKeys(chooser.instrumentList, {{Qt::Key_Escape, ""}}); }},
        {"Enter", [](TPitchList& chooser) { typeKeys(chooser.instrumentList, {{Qt::Key_Return, "\r"}}); }},
        {"title bar", [](TPitchList& chooser) { chooser.close(); }},
    };
    for (const auto& way : ways) {
        SCOPED_TRACE(way.what);
        TPitchList chooser(nullptr, &catalogue.categories, &actions, false);
        PreviewLog log;
        chooser.setSelectionListener(&log);
        chooser.selectNumber(8);
        chooser.show();
        // Row 2 of the category that starts at 8 is number 10. No release event follows, so the
        // one "stop" expected below can come from nothing but the closing.
        mouse(chooser, QEvent::MouseButtonPress, 2, Qt::LeftButton, Qt::LeftButton);
        way.close(chooser);
        EXPECT_FALSE(chooser.isVisible());
        EXPECT_EQ(log.events, (std::vector<std::string>{"start 10", "stop"}));
    }
}

TEST_F(PitchListTest, ACategoryClickAfterNoSelectionSelectsItsFirstEntry)
{
    TPitchList chooser(nullptr, &catalogue.categories, &actions, false);
    // 200 is outside the catalogue, which puts the chooser in the state with nothing selected and
    // OK disabled.
    chooser.selectNumber(200);
    ASSERT_FALSE(chooser.okButton->isEnabled());
    // The row is made current and the click handler is called directly, with no mouse event. Row 2
    // is the third category, so its first entry is 2 * 8 = 16.
    chooser.categoryList->setCurrentRow(2);
    chooser.categoryListClick();
    EXPECT_TRUE(chooser.okButton->isEnabled());
    EXPECT_EQ(chooser.getSelectedNumber(), 16);
}

// The number is the category's first number plus the position, whatever the
// entry's own number says.
TEST_F(PitchListTest, NumbersComeFromTheCategoryNotTheEntry)
{
    // Three entries from 35 on make the numbers 35 to 37. Each entry claims 99, so a chooser that
    // read the entry's own number would show it at once.
    std::vector<TPitchCategory> odd(1);
    odd[0].name = "Drums";
    odd[0].firstNumber = 35;
    odd[0].entries.resize(3);
    for (TPitch& entry : odd[0].entries) {
        entry.name = "entry";
        entry.number = 99;
    }
    TPitchList chooser(nullptr, &odd, &actions, false);
    // Without a selectNumber call the chooser already stands on the first entry of the first
    // category. Selecting 37 then gives row 37 - 35 = 2.
    EXPECT_EQ(chooser.getSelectedNumber(), 35);
    chooser.selectNumber(37);
    EXPECT_EQ(chooser.getSelectedNumber(), 37);
    EXPECT_EQ(chooser.instrumentList->currentRow(), 2);
}

TEST_F(PitchListTest, PressDragAndReleasePreviewTheEntriesUnderThePointer)
{
    TPitchList chooser(nullptr, &catalogue.categories, &actions, false);
    PreviewLog log;
    chooser.setSelectionListener(&log);
    chooser.selectNumber(8);
    chooser.show();

    // Moving without a button starts nothing.
    mouse(chooser, QEvent::MouseMove, 3, Qt::NoButton, Qt::NoButton);
    EXPECT_TRUE(log.events.empty());

    mouse(chooser, QEvent::MouseButtonPress, 1, Qt::LeftButton, Qt::LeftButton);
    // A move inside the entry already sounding must not restart it, or each small movement of the
    // pointer would repeat the sound.
    mouse(chooser, QEvent::MouseMove, 1, Qt::NoButton, Qt::LeftButton);  // same entry: nothing new
    // Crossing to another row ends the old preview before the new one starts, so two entries don't
    // sound together. With the category starting at 8, rows 1 to 4 log as 9 to 12.
    for (int row : {2, 3, 4})
        mouse(chooser, QEvent::MouseMove, row, Qt::NoButton, Qt::LeftButton);
    mouse(chooser, QEvent::MouseButtonRelease, 4, Qt::LeftButton, Qt::NoButton);
    EXPECT_EQ(log.events, (std::vector<std::string>{"start 9", "stop", "start 10", "stop", "start 11", "stop",
                                                    "start 12", "stop"}));
    // The selection follows the drag, so OK would take the entry under the release and not the one
    // first pressed.
    EXPECT_EQ(chooser.getSelectedNumber(), 12);
}

TEST_F(PitchListTest, TheRightButtonPreviewsNothing)
{
    TPitchList chooser(nullptr, &catalogue.categories, &actions, false);
    PreviewLog log;
    chooser.setSelectionListener(&log);
    chooser.show();
    // The press and then a drag onto another row are both tried, because either one starts a
    // preview with the left button.
    mouse(chooser, QEvent::MouseButtonPress, 2, Qt::RightButton, Qt::RightButton);
    mouse(chooser, QEvent::MouseMove, 3, Qt::NoButton, Qt::RightButton);
    EXPECT_TRUE(log.events.empty());
}

TEST_F(PitchListTest, HelpOpensTheChooserChapterAndShowReopensTheManual)
{
    // Counts what the chooser asks of the program instead of opening help windows.
    struct Actions : testing_support::NullActions {
        void showHelpChapter(std::string key) override { chapters.push_back(key); }
        void showTheoryForm() override { ++manualShown; }
        std::vector<std::string> chapters;
        int manualShown = 0;
    };
    // The flag is the chooser's last constructor argument. The count is read after both the help
    // click and the show, so the case without the flag also proves that the help button doesn't
    // bring up the manual.
    for (bool wasShown : {false, true}) {
        Actions spy;
        TPitchList chooser(nullptr, &catalogue.categories, &spy, wasShown);
        chooser.helpBtn->click();
        EXPECT_EQ(spy.chapters, std::vector<std::string>{"select_instr"});
        chooser.show();
        EXPECT_EQ(spy.manualShown, wasShown ? 1 : 0);
    }
}

TEST(PitchListEmpty, AnEmptyCatalogueOffersNothing)
{
    // An empty catalogue, not a null one: the chooser gets a valid pointer to no categories, and
    // must open without selecting a first entry that isn't there.
    const std::vector<TPitchCategory> none;
    testing_support::NullActions actions;
    TPitchList chooser(nullptr, &none, &actions, false);
    EXPECT_EQ(chooser.categoryList->count(), 0);
    EXPECT_EQ(chooser.instrumentList->count(), 0);
    EXPECT_FALSE(chooser.okButton->isEnabled());
    EXPECT_EQ(chooser.getSelectedNumber(), -1);
}

}  // namespace
}  // namespace app_test
