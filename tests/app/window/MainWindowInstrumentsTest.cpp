// The main window's instrument sets: New, Edit and Delete set, the set combo box,
// the cursor-delay track bar, and the set self-test of the Test menu.

#include "app/instruments/InstrFormDriver.h"
#include "app/instruments/InstrumentForm.h"
#include "app/instruments/InstrumentTestSupport.h"
#include "app/MainWindowFixture.h"
#include "app/selftest/InstrumentSetRoundTrips.h"
#include "app/instruments/NewInstrumentForm.h"
#include "editor/widgets/InstrumentConfListControls.h"
#include "support/MessageRecorder.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QSlider>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

namespace app_test {
namespace {

namespace fs = std::filesystem;
using testing_support::Message;
using testing_support::MessageRecorder;

// Runs a main window over set files on disk and checks what is left afterwards in the config file,
// the combo box, the set in use, the MIDI output and the reported messages. A test puts its set
// files into an emptied folder, then writes the config and builds the window, which loads the
// configured set while it is being built. Dialogs hold the triggering call until they close, so
// their handlers are registered before the trigger, and the checks after it see the finished
// result. Recorders meant to catch reports of the start must likewise exist before the window
// does.
class MainWindowInstrumentsTest : public MainWindowTest {
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        // The error_code overload keeps a failed removal from throwing, so trouble with a leftover
        // scratch folder does not end the test here.
        std::error_code ignored;
        fs::remove_all(programFolder() + kInstrumentSetTestFolder, ignored);
        installAsset("instruments.xml");
        installAsset("drums.xml");
        fs::create_directories(folder());
    }
    void TearDown() override
    {
        // The window is a member of this class and would otherwise outlive the base's TearDown,
        // since members are destroyed only with the fixture. Destroying it first also means no
        // window is open while the folder below is removed.
        window.reset();
        std::error_code ignored;
        fs::remove_all(programFolder() + kInstrumentSetTestFolder, ignored);
        MainWindowTest::TearDown();
    }

    static fs::path folder() { return fs::path(programFolder()) / kInstrumentsFolder; }
    // A set whose melody voice tells it apart, saved as that file.
    static TInstrumentConf saveSet(const std::string& fileName, int melody)
    {
        // Apart from the melody voice the set keeps its default values, so the returned copy can
        // be compared as a whole with what the window loads later.
        TInstrumentConf set;
        set.setMelodyVoice(melody);
        const TEngMessageBundle bundle;
        // EXPECT and not ASSERT: googletest's ASSERT macros return without a value, which a
        // function returning a set cannot do.
        EXPECT_TRUE(set.saveToFile((folder() / fileName).string(), bundle));
        return set;
    }
    // Directory iteration has no fixed order, so the names go into a std::set, which compares the
    // same whatever order they came in. Names keep their case and extension: Piano.xml and
    // piano.xml would be two entries.
    static std::set<std::string> files()
    {
        std::set<std::string> names;
        for (const auto& entry : fs::directory_iterator(folder()))
            names.insert(entry.path().filename().string());
        return names;
    }
    // Writes the config before building the window, because the window reads it while being built.
    // The last argument of configText is the cursor-delay level, 4 here, which later comparisons
    // of the whole config text must repeat.
    void open(const std::string& configuredSet)
    {
        writeFile(configPath(), configText(0, configuredSet, 4));
        // The new window is built before the assignment destroys the old one. A test that opens
        // twice must reset the pointer first, or two windows exist at once for a moment.
        window = std::make_unique<TMainWindow>();
        installSelfTests(*window);
    }
    // Takes the items in the order of the box, so comparing with a vector checks the sorting as
    // well as the contents.
    std::vector<std::string> listed() const
    {
        std::vector<std::string> names;
        for (int i = 0; i < probe(window).instrList()->count(); ++i)
            names.push_back(probe(window).instrList()->itemText(i).toStdString());
        return names;
    }
    std::string selected() const { return probe(window).instrList()->currentText().toStdString(); }
    // Registers the answer and returns at once; the box appears later, inside the triggering call.
    // The string behind the pointer must therefore live until then. It receives text and title
    // joined by a bar, such as "Are you sure ...?|Confirm", so one comparison covers both.
    void answerNextQuestion(QMessageBox::StandardButton answer, std::string* text = nullptr)
    {
        whenDialogOpens<QMessageBox>([answer, text](QMessageBox& box) {
            if (text)
                *text = box.text().toStdString() + "|" + box.windowTitle().toStdString();
            // QMessageBox::button gives null for a button the box does not have, so the answer
            // must be one the question really offers.
            box.button(answer)->click();
        });
    }
    void nameTheNewSet(const std::string& name)
    {
        // The name is captured by value because the handler runs after this function has returned.
        whenInstrDialogOpens<TNewInstrForm>([name](TNewInstrForm& dialog) {
            dialog.newName->setText(QString::fromStdString(name));
            dialog.okButton->click();
        });
    }

    // Null until open() is called and again after a reset.
    std::unique_ptr<TMainWindow> window;
};

TEST_F(MainWindowInstrumentsTest, NewSetEditedAndConfirmedIsSavedConfiguredAndListed)
{
    saveSet("Brass.xml", 61);
    open("Brass");
    // Proves that Brass with voice 61 was in use first. Without it, the editor starting from the
    // default set would show nothing about the old set being dropped.
    ASSERT_EQ(window->getInstrumentConf()->voice[MELODY_VOICE], 61);
    nameTheNewSet("Strings");
    std::string caption;
    whenInstrDialogOpens<TInstrForm>([&](TInstrForm& editor) {
        caption = editor.windowTitle().toStdString();
        // The editor edits the set in use, which starts as the default set, not
        // as the one configured before.
        TInstrumentConf& edited = *window->getInstrumentConf();
        // While the editor is open it is the listener of the window's own set, not of a copy, so
        // changes made here through the set are the ones OK saves.
        EXPECT_EQ(edited.listener, &editor);
        EXPECT_EQ(edited, TInstrumentConf());
        edited.setMelodyVoice(48);
        InstrFormControls(editor).okButton->click();
    });
    // Returns only after the name dialog and then the editor have been answered, so the config,
    // the set and the list can be checked straight away.
    probe(window).newInstr()->trigger();
    EXPECT_EQ(caption, "Set of Instruments - Strings");
    EXPECT_EQ(readFile(configPath()), configText(0, "Strings", 4));
    EXPECT_EQ(window->getInstrumentConf()->voice[MELODY_VOICE], 48);
    EXPECT_EQ(listed(), (std::vector<std::string>{"Brass", "Strings"}));
    EXPECT_EQ(selected(), "Strings");
}

TEST_F(MainWindowInstrumentsTest, CancelInTheEditorBringsBackTheConfiguredSet)
{
    const TInstrumentConf brass = saveSet("Brass.xml", 61);
    open("Brass");
    // The config is kept as text, so the check after Cancel would show any change in it, not only
    // a changed set name.
    const std::string configBefore = readFile(configPath());
    nameTheNewSet("Sketch");
    whenInstrDialogOpens<TInstrForm>([this](TInstrForm& editor) {
        const InstrFormControls controls(editor);
        TInstrumentConf& edited = *window->getInstrumentConf();
        EXPECT_EQ(edited.listener, &editor);
        edited.setBassVoice(3);
        // Writes Sketch.xml with bass voice 3. Cancel does not take that file back, which is why
        // the list below holds Sketch although Brass is selected again.
        controls.SaveAction->trigger();  // a file saved inside the editor stays
        edited.setBassVoice(4);          // and an unsaved change goes
        controls.cancelButton->click();
    });
    probe(window).newInstr()->trigger();
    EXPECT_EQ(readFile(configPath()), configBefore);
    // Compared whole with the saved Brass: a leftover bass voice of 3 or 4 from the editor would
    // show here.
    EXPECT_EQ(*window->getInstrumentConf(), brass);
    // The set lives on after the editor has closed, so it must not keep a pointer to that form.
    EXPECT_EQ(window->getInstrumentConf()->listener, nullptr);
    EXPECT_EQ(listed(), (std::vector<std::string>{"Brass", "Sketch"}));
    EXPECT_EQ(selected(), "Brass");
}

// Only the name dialog has a handler. Cancelling it must end the command there, with the config
// text unchanged.
TEST_F(MainWindowInstrumentsTest, EditWithoutAConfiguredSetAsksForANameFirst)
{
    open("");
    bool asked = false;
    whenInstrDialogOpens<TNewInstrForm>([&](TNewInstrForm& dialog) {
        asked = true;
        dialog.cancelButton->click();
    });
    probe(window).modifyInstr()->trigger();
    EXPECT_TRUE(asked);
    EXPECT_EQ(readFile(configPath()), configText(0, "", 4));
}

TEST_F(MainWindowInstrumentsTest, EditOpensTheConfiguredSetAndReopensTheManualBesideIt)
{
    saveSet("Brass.xml", 61);
    open("Brass");
    window->showHelpChapter("table_of_contents");
    ASSERT_TRUE(window->isTheoryFormVisible());
    bool manualBeside = false;
    whenInstrDialogOpens<TInstrForm>([&](TInstrForm& editor) {
        // Taken while the editor is still open, since the point is that both are visible together;
        // looking after the trigger returns would not show that.
        manualBeside = window->isTheoryFormVisible();
        const InstrFormControls controls(editor);
        // MIDI programs are counted from 0 here: voice 61 is the General MIDI sound "Brass
        // Section", which printed tables counting from 1 give as 62.
        EXPECT_EQ(controls.nameLabels[MELODY_VOICE]->getText(), "Brass Section");
        controls.cancelButton->click();
    });
    probe(window).modifySetButton()->buttonDown();
    EXPECT_TRUE(manualBeside);
}

// On this system file names differ by case; set names do not.
TEST_F(MainWindowInstrumentsTest, ReplacingACaseVariantWritesTheListedFile)
{
    saveSet("Piano.xml", 0);
    open("Piano");
    // Three dialogs follow one another in a single trigger: the name, the question about
    // replacing, then the editor. Each has its handler ready before newInstr is triggered.
    nameTheNewSet("piano");
    std::string question;
    answerNextQuestion(QMessageBox::Ok, &question);
    whenInstrDialogOpens<TInstrForm>([this](TInstrForm& editor) {
        TInstrumentConf& edited = *window->getInstrumentConf();
        EXPECT_EQ(edited.listener, &editor);
        edited.setMelodyVoice(7);
        InstrFormControls(editor).okButton->click();
    });
    probe(window).newInstr()->trigger();
    // Only the first line of the question is compared. The captured string goes on with the rest
    // of the text, the bar and the title, and all of that is cut off at the first line break.
    EXPECT_EQ(question.substr(0, question.find('\n')), "The Set of Instruments with such name already exists. ");
    // A set saved under the name as typed would leave piano.xml beside Piano.xml, so a single
    // entry shows that the listed file was overwritten.
    EXPECT_EQ(files(), (std::set<std::string>{"Piano.xml"}));
    TInstrumentConf read;
    ASSERT_TRUE(read.load("Piano", *window->getMessageBundle()));
    EXPECT_EQ(read.voice[MELODY_VOICE], 7);
    EXPECT_EQ(selected(), "Piano");
}

TEST_F(MainWindowInstrumentsTest, DeleteRemovesTheListedFileAndTakesTheFirstLeft)
{
    // Each row gives the files, the configured set, the answer and the state expected after it.
    // Voices are numbered from 5 by position: in the first row A.xml gets 5 and B.xml 6, so
    // deleting A must leave B in use with voice 6. The third row has the extension in capitals,
    // and the last leaves no set, so the default voice returns.
    const struct {
        std::vector<std::string> files;
        std::string configured;
        QMessageBox::StandardButton answer;
        std::set<std::string> left;
        std::string configuredAfter;
        int melodyAfter;
    } cases[] = {
        {{"A.xml", "B.xml"}, "A", QMessageBox::Ok, {"B.xml"}, "B", 6},
        {{"A.xml", "B.xml"}, "B", QMessageBox::Cancel, {"A.xml", "B.xml"}, "B", 6},
        {{"Name.XML", "Other.xml"}, "Name", QMessageBox::Ok, {"Other.xml"}, "Other", 6},
        {{"Last.xml"}, "Last", QMessageBox::Ok, {}, "", TInstrumentConf().voice[MELODY_VOICE]},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.configured);
        // The window of the row before is closed before its folder is emptied and before open()
        // builds the next one.
        window.reset();
        fs::remove_all(folder());
        fs::create_directories(folder());
        for (std::size_t i = 0; i < c.files.size(); ++i)
            saveSet(c.files[i], static_cast<int>(i) + 5);
        open(c.configured);
        std::string question;
        answerNextQuestion(c.answer, &question);
        probe(window).deleteInstr()->trigger();
        EXPECT_EQ(question, "Are you sure you want to delete the Set of Instruments " + c.configured + "?|Confirm");
        EXPECT_EQ(files(), c.left);
        EXPECT_EQ(readFile(configPath()), configText(0, c.configuredAfter, 4));
        EXPECT_EQ(window->getInstrumentConf()->voice[MELODY_VOICE], c.melodyAfter);
        EXPECT_EQ(selected(), c.configuredAfter);
        EXPECT_EQ(probe(window).instrList()->count(), static_cast<int>(c.left.size()));
    }
}

TEST_F(MainWindowInstrumentsTest, ASetThatCannotBeDeletedIsReported)
{
    saveSet("Kept.xml", 5);
    // The window must load the set while Kept.xml is still a proper file; only then is the file
    // swapped for a folder.
    open("Kept");
    // A folder with content where the file was: no removal can take it, not even root's.
    fs::remove(folder() / "Kept.xml");
    fs::create_directories(folder() / "Kept.xml" / "inner");
    MessageRecorder messages;
    answerNextQuestion(QMessageBox::Ok);
    probe(window).deleteInstr()->trigger();
    // The inner folder must survive: a delete that removed folders with their contents would pass
    // unnoticed without this check.
    EXPECT_TRUE(fs::exists(folder() / "Kept.xml" / "inner"));
    // ASSERT stops the test before messages[0] is read from an empty list.
    ASSERT_GE(messages.messages.size(), 1u);
    EXPECT_EQ(messages.messages[0], Message("Unable to delete the Set of Instruments Kept.", "Error"));
    // The relist that follows cannot read the set either: that is reported too.
    ASSERT_EQ(messages.messages.size(), 2u);
    // rfind with position 0 looks only at the start of the string, so this is a "starts with"
    // test. The path and the system's reason that follow are left open.
    EXPECT_EQ(messages.messages[1].first.rfind("Unable to open file", 0), 0u);
}

TEST_F(MainWindowInstrumentsTest, DeleteWithoutAConfiguredSetDoesNothing)
{
    saveSet("A.xml", 1);
    open("");
    probe(window).deleteInstr()->trigger();  // a question would fail the test
    EXPECT_EQ(files(), (std::set<std::string>{"A.xml"}));
}

TEST_F(MainWindowInstrumentsTest, ChoosingInTheComboBoxLoadsAndStoresTheSet)
{
    saveSet("A.xml", 11);
    saveSet("B.xml", 12);
    open("A");
    // Building the window already sent programs for set A. Clearing them leaves only what the
    // choice of B sends for the search below.
    midi.clear();
    probe(window).instrList()->setCurrentIndex(1);
    // Selecting in code is no choice of the user's.
    EXPECT_EQ(readFile(configPath()), configText(0, "A", 4));
    // QComboBox emits activated only for a choice by the user, not for setCurrentIndex, so the
    // test moves the index and then emits the signal itself. Index 1 is B in the sorted list.
    emit probe(window).instrList()->activated(1);
    EXPECT_EQ(readFile(configPath()), configText(0, "B", 4));
    EXPECT_EQ(window->getInstrumentConf()->voice[MELODY_VOICE], 12);
    // A MIDI program change: 0xC0 is the status byte for the first channel, and 12 is the melody
    // voice saved in B.xml.
    const std::vector<std::uint8_t> program{0xC0, 12};
    const auto sent = midi.messages();
    EXPECT_TRUE(std::any_of(sent.begin(), sent.end(), [&](const auto& m) { return m.bytes == program; }));

    // A file that has become unreadable: the error and why, then the defaults and no name.
    writeFile((folder() / "A.xml").string(),
              "<INSTRUMENT_CONF><CHORD_VOICE PITCH=\"1\"/><CHORD_VOICE PITCH=\"2\"/></INSTRUMENT_CONF>");
    MessageRecorder messages;
    probe(window).instrList()->setCurrentIndex(0);
    emit probe(window).instrList()->activated(0);
    EXPECT_EQ(messages.messages,
              (std::vector<Message>{{"Unable to open file\n" + (folder() / "A.xml").string() +
                                         "\nThe chords' instrument is given twice (CHORD_VOICE).",
                                     "Error"}}));
    EXPECT_EQ(readFile(configPath()), configText(0, "", 4));
    EXPECT_EQ(*window->getInstrumentConf(), TInstrumentConf());
    // -1 is Qt's index for no selection. The refused file is still listed, as the next check
    // shows; it is just not the current one.
    EXPECT_EQ(probe(window).instrList()->currentIndex(), -1);
    EXPECT_EQ(listed(), (std::vector<std::string>{"A", "B"}));
}

TEST_F(MainWindowInstrumentsTest, AGoodSetAppliesEveryValue)
{
    // A fixed seed makes the sequence of std::rand the same in each run, so values drawn from it
    // can be reproduced after a failure.
    std::srand(11);
    TInstrumentConf saved;
    saved.randomize();
    const TEngMessageBundle bundle;
    ASSERT_TRUE(saved.saveToFile((folder() / "Random.xml").string(), bundle));
    // Created before open(), because the set is loaded while the window is being built and a
    // report from then would otherwise be missed.
    MessageRecorder messages;
    open("Random");
    EXPECT_TRUE(messages.messages.empty());
    EXPECT_EQ(*window->getInstrumentConf(), saved);
    const auto sent = midi.messages();
    // Looks for the message anywhere in the output, so neither the order of the messages nor
    // others between them matter.
    const auto wasSent = [&](const std::vector<std::uint8_t>& bytes) {
        return std::any_of(sent.begin(), sent.end(), [&](const auto& m) { return m.bytes == bytes; });
    };
    // The voice index is also the MIDI channel, and the channel is the low half of the status
    // byte: voice 2 goes out as 0xC2 followed by its program. The range includes DRAFT_CHORD_VOICE
    // itself.
    for (int channel = 0; channel <= DRAFT_CHORD_VOICE; ++channel)
        EXPECT_TRUE(wasSent({static_cast<std::uint8_t>(0xC0 + channel), static_cast<std::uint8_t>(saved.voice[channel])}))
            << "program of channel " << channel;
    // 0xB0 plus the channel is a control change, and controller 7 is the channel volume. Volumes
    // have their own order, so the channel comes from kVolumeChannels and not from the index i.
    for (int i = 0; i < VOLUME_COUNT; ++i)
        EXPECT_TRUE(wasSent({static_cast<std::uint8_t>(0xB0 + kVolumeChannels[i]), 7,
                             static_cast<std::uint8_t>(saved.volume[i])}))
            << "volume of channel " << kVolumeChannels[i];
}

// A set file as a hand may write it: a setting, an element no set has and a mute
// with an attribute no set has.
std::string oddSetText()
{
    return "<INSTRUMENT_CONF>\n    <MELODY_VOICE PITCH=\"40\"/>\n    <PIANO/>\n"
           "    <MUTE_DRUM VALUE=\"NO\" COLOUR=\"red\"/>\n</INSTRUMENT_CONF>\n";
}
// The parts reader's wording for oddSetText(), in the order of the file: an unknown element with
// its place, then an unknown attribute with its value and element. It has to change together with
// that text.
constexpr const char* kOddSetLeftOut = "PIANO (the set); COLOUR=\"red\" of MUTE_DRUM (the metronome's mute)";

// What must remain of oddSetText() once the unknown parts are skipped: melody voice 40 and the
// drum's mute off, the rest default. The known VALUE of MUTE_DRUM counts even though the same
// element carries an unknown attribute.
TInstrumentConf oddSet()
{
    TInstrumentConf set;
    set.setMelodyVoice(40);
    set.setMuteDrum(false);
    return set;
}

TEST_F(MainWindowInstrumentsTest, TheConfiguredSetsPartsLeftOutAreListedOnceAndItsSaveAsksFirst)
{
    const std::string path = (folder() / "Odd.xml").string();
    writeFile(path, oddSetText());
    MessageRecorder messages;
    open("Odd");
    EXPECT_EQ(messages.messages, (std::vector<Message>{{setLeftOutReport(path, kOddSetLeftOut), "Warning"}}));
    EXPECT_EQ(*window->getInstrumentConf(), oddSet());
    EXPECT_EQ(selected(), "Odd");
    // Emptied so that the checks after each later step see only that step's messages.
    messages.messages.clear();

    // The editor cancelled: the set is read again from that file, and not listed again.
    whenInstrDialogOpens<TInstrForm>([](TInstrForm& editor) { InstrFormControls(editor).cancelButton->click(); });
    probe(window).modifyInstr()->trigger();
    EXPECT_TRUE(messages.messages.empty());
    EXPECT_EQ(*window->getInstrumentConf(), oddSet());

    // OK asks first, Cancel the default: cancelled, the editor stays and the file is kept.
    bool cancelIsTheDefault = false;
    {
        // The block limits the life of the answers object, so that each phase of the test meets
        // its own prepared answers and counts its own questions.
        QuestionAnswers answers({[&](QMessageBox& box) {
            cancelIsTheDefault = box.defaultButton() == box.button(QMessageBox::Cancel);
            box.done(QMessageBox::Cancel);
        }});
        bool stayed = false;
        whenInstrDialogOpens<TInstrForm>([&](TInstrForm& editor) {
            const InstrFormControls controls(editor);
            controls.okButton->click();
            // OK has returned by now, with the question asked and cancelled inside that click. The
            // editor must still be on screen and not accepted.
            stayed = editor.isVisible() && editor.result() != QDialog::Accepted;
            // The editor is still open after the refused save, and the trigger below cannot return
            // until it closes.
            controls.cancelButton->click();
        });
        probe(window).modifyInstr()->trigger();
        EXPECT_EQ(answers.texts, std::vector<std::string>{savingOverSetQuestion(path)});
        EXPECT_TRUE(stayed);
    }
    EXPECT_TRUE(cancelIsTheDefault);
    // The unknown parts are still in the text, which would not be so if the set had been written
    // anyway.
    EXPECT_EQ(readFile(path), oddSetText());
    EXPECT_TRUE(messages.messages.empty());

    // Agreed to, the set is saved whole over it; from then on nothing is asked or listed.
    {
        QuestionAnswers answers({QuestionAnswers::choose(QMessageBox::Ok)});
        whenInstrDialogOpens<TInstrForm>([](TInstrForm& editor) { InstrFormControls(editor).okButton->click(); });
        probe(window).modifyInstr()->trigger();
        EXPECT_EQ(answers.answered(), 1u);
    }
    TInstrumentConf read;
    // Read by a fresh set straight from the file: an empty skipped list proves that the save
    // replaced the whole file and left no unknown part behind.
    const TSetLoadResult reread = read.loadFromFile(path, *window->getMessageBundle());
    ASSERT_TRUE(reread);
    EXPECT_TRUE(reread.skipped.empty()) << reread.skipped.text();
    EXPECT_EQ(read, oddSet());
    {
        // No answers are prepared, so a question at this point counts as unexpected.
        QuestionAnswers none({});
        whenInstrDialogOpens<TInstrForm>([](TInstrForm& editor) { InstrFormControls(editor).okButton->click(); });
        probe(window).modifyInstr()->trigger();
        EXPECT_EQ(none.unexpected, 0);
    }
    EXPECT_TRUE(messages.messages.empty());
    EXPECT_EQ(readFile(configPath()), configText(0, "Odd", 4));
}

// The user's choice in the box is told each time, the first ten parts named.
TEST_F(MainWindowInstrumentsTest, ASetChosenInTheComboBoxListsWhatItLeavesOut)
{
    saveSet("A.xml", 11);
    std::string many;
    // Twelve unknown elements, X0 to X11, two more than the report names: it lists X0 to X9 and
    // ends with "and 2 more".
    for (int i = 0; i < 12; ++i)
        many += "<X" + std::to_string(i) + "/>";
    const std::string path = (folder() / "Many.xml").string();
    writeFile(path, "<INSTRUMENT_CONF><BASS_VOICE PITCH=\"7\"/>" + many + "</INSTRUMENT_CONF>");
    open("A");
    MessageRecorder messages;
    // The same set is chosen twice, and two equal reports are expected: unlike the reread after
    // the editor, a choice in the box repeats the list.
    for (int time = 0; time < 2; ++time) {
        probe(window).instrList()->setCurrentIndex(1);
        emit probe(window).instrList()->activated(1);
    }
    const Message report{setLeftOutReport(path, "X0 (the set); X1 (the set); X2 (the set); X3 (the set); "
                                                "X4 (the set); X5 (the set); X6 (the set); X7 (the set); "
                                                "X8 (the set); X9 (the set); and 2 more"),
                         "Warning"};
    EXPECT_EQ(messages.messages, (std::vector<Message>{report, report}));
    EXPECT_EQ(window->getInstrumentConf()->voice[BASS_VOICE], 7);
    EXPECT_EQ(readFile(configPath()), configText(0, "Many", 4));
    EXPECT_EQ(selected(), "Many");
}

// A refused set at the start: why, then the defaults and no configured name.
TEST_F(MainWindowInstrumentsTest, ARefusedConfiguredSetSaysWhy)
{
    const std::string path = (folder() / "Loud.xml").string();
    // The value must be YES or NO in capitals; "yes" is refused, and with it the whole set.
    writeFile(path, "<INSTRUMENT_CONF><MUTE_DRUM VALUE=\"yes\"/></INSTRUMENT_CONF>");
    MessageRecorder messages;
    open("Loud");
    EXPECT_EQ(messages.messages,
              (std::vector<Message>{{"Unable to open file\n" + path +
                                         "\nThe metronome's mute \"yes\" is neither YES nor NO (VALUE of MUTE_DRUM).",
                                     "Error"}}));
    EXPECT_EQ(*window->getInstrumentConf(), TInstrumentConf());
    EXPECT_EQ(probe(window).instrList()->currentIndex(), -1);
    EXPECT_EQ(listed(), std::vector<std::string>{"Loud"});
    EXPECT_EQ(readFile(configPath()), configText(0, "", 4));
}

// The set read again after the editor, from a file changed meanwhile: refused, it
// says why (New); with parts left out, it lists them (Modify).
TEST_F(MainWindowInstrumentsTest, TheSetReadAgainAfterTheEditorIsReported)
{
    const std::string path = (folder() / "Brass.xml").string();
    saveSet("Brass.xml", 61);
    open("Brass");
    MessageRecorder messages;
    nameTheNewSet("Sketch");
    whenInstrDialogOpens<TInstrForm>([&](TInstrForm& editor) {
        // The file is spoilt while the editor for Sketch is open. Cancel then makes the window go
        // back to the configured Brass and read it from disk, where the voice has no PITCH.
        writeFile(path, "<INSTRUMENT_CONF><BASS_VOICE/></INSTRUMENT_CONF>");
        InstrFormControls(editor).cancelButton->click();
    });
    probe(window).newInstr()->trigger();
    EXPECT_EQ(messages.messages,
              (std::vector<Message>{
                  {"Unable to open file\n" + path + "\nThe bass's instrument is missing (BASS_VOICE has no PITCH).",
                   "Error"}}));
    EXPECT_EQ(readFile(configPath()), configText(0, "", 4));
    EXPECT_EQ(*window->getInstrumentConf(), TInstrumentConf());

    // The second half starts afresh: the refusal has taken the set's name out of the config and
    // the file is spoilt, so the window is closed, Brass saved again and the config rewritten by
    // open().
    window.reset();
    saveSet("Brass.xml", 61);
    open("Brass");
    // The recorder is shared by both halves, so the refusal from the first is dropped before the
    // second is checked.
    messages.messages.clear();
    whenInstrDialogOpens<TInstrForm>([&](TInstrForm& editor) {
        writeFile(path, oddSetText());
        InstrFormControls(editor).cancelButton->click();
    });
    probe(window).modifyInstr()->trigger();
    EXPECT_EQ(messages.messages, (std::vector<Message>{{setLeftOutReport(path, kOddSetLeftOut), "Warning"}}));
    EXPECT_EQ(*window->getInstrumentConf(), oddSet());
}

TEST_F(MainWindowInstrumentsTest, TheCursorDelayTrackBarStoresItsLevel)
{
    open("");
    // The delay is 15 minus the level: 1 gives 14, 4 gives 11, 7 gives 8. The window opens at
    // level 4, so the first row must use another level, since a slider reports no change when set
    // to the value it has.
    const struct {
        int level;
        int delay;
    } cases[] = {{1, 14}, {4, 11}, {6, 9}, {7, 8}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.level);
        // Unlike the choice of a set, setting the value in code is enough here: the config and the
        // delay must follow at once.
        probe(window).cursorDelayTrackBar()->setValue(c.level);
        EXPECT_EQ(readFile(configPath()), configText(0, "", c.level));
        EXPECT_EQ(window->getCursorDelay(), c.delay);
    }
}

// Finds an item by its exact text, including any mnemonic sign, and gives null if there is none.
QAction* testMenuItem(TMainWindow& window, const std::string& text)
{
    for (QAction* item : probe(window).testMenu()->actions())
        if (item->text().toStdString() == text)
            return item;
    return nullptr;
}

TEST_F(MainWindowInstrumentsTest, SelfTestRoundTripsFiftySetsAwayFromTheUsersSets)
{
    // A set of the user's that happens to carry a test name.
    const TInstrumentConf own = saveSet("instr_3.xml", 77);
    open("instr_3");
    // The file's text is kept as well as the set, so a rewrite with equal values but different
    // text would be noticed too.
    const std::string ownText = readFile((folder() / "instr_3.xml").string());
    QAction* item = testMenuItem(*window, "testInstruments");
    ASSERT_NE(item, nullptr);
    MessageRecorder messages;
    // The second run meets the files the first one left in the scratch folder and must get through
    // just as quietly.
    for (int run = 0; run < 2; ++run)
        item->trigger();
    EXPECT_TRUE(messages.messages.empty());
    int written = 0;
    // Adds 1 for each name that starts with "instr_". The passes are numbered from 0, so fifty of
    // them end with instr_49.xml, and two runs still leave 50 files, not 100.
    for (const auto& entry : fs::directory_iterator(programFolder() + kInstrumentSetTestFolder))
        written += entry.path().filename().string().rfind("instr_", 0) == 0;
    EXPECT_EQ(written, 50);
    EXPECT_TRUE(fs::exists(programFolder() + kInstrumentSetTestFolder + "instr_49.xml"));
    EXPECT_EQ(readFile((folder() / "instr_3.xml").string()), ownText);
    EXPECT_EQ(files(), (std::set<std::string>{"instr_3.xml"}));
    EXPECT_EQ(*window->getInstrumentConf(), own);
    EXPECT_EQ(readFile(configPath()), configText(0, "instr_3", 4));
}

TEST_F(MainWindowInstrumentsTest, SelfTestMismatchIsReportedWithItsPassAndTheWindowGoesOn)
{
    open("");
    // A file where the scratch folder should be: nothing can be written there.
    std::error_code ignored;
    fs::remove_all(programFolder() + kInstrumentSetTestFolder, ignored);
    const std::string scratch = programFolder() + kInstrumentSetTestFolder;
    // The folder constant ends with a slash, since file names are appended to it directly. The
    // slash is cut off here to create a plain file under the folder's own name.
    writeFile(scratch.substr(0, scratch.size() - 1), "in the way");
    MessageRecorder messages;
    testMenuItem(*window, "testInstruments")->trigger();
    const std::string path = programFolder() + kInstrumentSetTestFolder + "instr_0.xml";
    // Three messages and no more: the failed save, the failed read and the mismatch of pass 0.
    // Further passes would have added theirs, so this also shows that the self-test stops at the
    // first failure.
    ASSERT_EQ(messages.messages.size(), 3u);
    EXPECT_EQ(messages.messages[0], Message("The error occurs while saving of the file\n" + path, "Error"));
    EXPECT_EQ(messages.messages[1],
              Message("Unable to open file\n" + path + "\nThe file cannot be opened (Not a directory).", "Error"));
    EXPECT_EQ(messages.messages[2].first, "The self-test \"testInstruments\" failed at pass 0: the set read from " + path
                                              + " differs from the set written.");
    EXPECT_EQ(messages.messages[2].second, "Error");
    EXPECT_TRUE(window->isEnabled());
    // TearDown removes the path with its trailing slash, which on a POSIX system does not resolve
    // to a plain file, so the file is removed here by its bare name.
    fs::remove(scratch.substr(0, scratch.size() - 1));
}

}  // namespace
}  // namespace app_test
