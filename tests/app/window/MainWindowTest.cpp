// The main window's start-up and teardown: the order of the steps, what each
// failure at start-up leaves behind, and the services the components reach it by.

#include "app/window/MainWindow.h"
#include "app/dialogs/TheoryForm.h"

#include "editor/variantview/EditorWindow.h"
#include "editor/services/PlaybackEvents.h"
#include "editor/canvas/UMotiveCanvas.h"
#include "editor/variantview/VariantView.h"
#include "model/Utilities.h"
#include "platform/BackgroundMidiPort.h"
#include "platform/Exception.h"

#include "app/MainWindowFixture.h"
#include "support/EventWaits.h"
#include "support/MessageRecorder.h"
#include "support/RecordingMidi.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QSlider>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

namespace fs = std::filesystem;
using testing_support::Message;
using testing_support::MessageRecorder;
using namespace app_test;

// Compared as a whole message: it must be the last thing sent at teardown and the first thing sent
// to a device chosen after a failure.
const std::vector<std::uint8_t> kGmReset{0xF0, 0x7E, 0x7F, 0x09, 0x01, 0xF7};

// Whether the note at that index shows as sounding.
bool isSounding(const TMotive& motive, int index)
{
    // The index counts from zero and must be below the number of notes, as nothing checks it here.
    return std::next(motive.notes.begin(), index)->sounding;
}

// The step traces are lambdas without captures, so what they collect lives outside the tests; each
// test that uses it clears it first.
std::vector<std::string> g_steps;

// The whole list of steps is compared, so a step that moves, repeats or drops out fails the test.
// No "editor" step appears in it, because this window is never shown.
TEST_F(MainWindowTest, BuildsAndTearsDownInTheirOrder)
{
    // The three values are the MIDI device, the name of the instrument set and the track bar's
    // cursor delay.
    writeFile(configPath(), configText(1, "", 5));
    g_steps.clear();
    TMainWindowProbe::setStepTrace([](const char* step) { g_steps.push_back(step); });
    {
        TMainWindow window;
        EXPECT_EQ(window.getPlayer()->getDeviceId(), 1);
        // Drops what start-up sent, so the messages read after the block come from the teardown.
        midi.clear();
    }
    // Taken off after the block, because the destructor reports its steps through the same trace.
    TMainWindowProbe::setStepTrace(nullptr);

    // In the teardown part the player stops before the reset goes out, so no note can follow the
    // reset; the editor and the panels are deleted after that.
    const std::vector<std::string> expected{
        "members",       "shared buffer",   "play enabler",     "config",        "midi device",
        "instrument set", "cursor delay",   "period listener", "message panel",
        "controls",      "apply instruments", "cursors",        "sequence down shown", "way results numbered",
        "listeners",     "colour",
        "first chords",
        "teardown",      "player stopped",  "gm reset",         "view timer",    "shared buffers",
        "editor deleted", "panels deleted",
    };
    EXPECT_EQ(g_steps, expected);
    // The reset reaches the device, which closes only afterwards, with the player.
    const auto sent = midi.messages();
    // back() on an empty list would be undefined, so the test ends here if nothing was sent.
    ASSERT_FALSE(sent.empty());
    EXPECT_EQ(sent.back().bytes, kGmReset);
    EXPECT_EQ(sent.back().device, 1);
    EXPECT_EQ(midi.openCount(), 0);
}

// The motive editor stays hidden until a press on a staff: it is made once the
// window is painted, not while the window is built.
TEST_F(MainWindowTest, TheMotiveEditorIsMadeOnceTheWindowIsPainted)
{
    writeFile(configPath(), configText(1, "", 5));
    g_steps.clear();
    TMainWindowProbe::setStepTrace([](const char* step) { g_steps.push_back(step); });
    {
        TMainWindow window;
        // Construction alone must not make the editor, however long it took.
        EXPECT_EQ(std::count(g_steps.begin(), g_steps.end(), "editor"), 0);
        window.show();
        // Making the editor needs the event loop, so the test runs it until the step shows up or
        // the wait gives up.
        EXPECT_TRUE(testing_support::waitFor(
            [] { return std::count(g_steps.begin(), g_steps.end(), "editor") == 1; }));
        EXPECT_NE(window.getEditorView(), nullptr);
        // Counted again after getEditorView(), which must hand out the editor already made and not
        // build another.
        EXPECT_EQ(std::count(g_steps.begin(), g_steps.end(), "editor"), 1) << "made once";
    }
    TMainWindowProbe::setStepTrace(nullptr);
}

// The main window alone holds no sound stream open, its editor made and hidden; the
// editor's show holds the device's stream, and the window's teardown lets it go.
TEST_F(MainWindowTest, OnlyAShownEditorHoldsTheSoundStream)
{
    using testing_support::StreamHoldChange;
    writeFile(configPath(), configText(1, "", 5));
    g_steps.clear();
    TMainWindowProbe::setStepTrace([](const char* step) { g_steps.push_back(step); });
    {
        TMainWindow window;
        window.show();
        ASSERT_TRUE(testing_support::waitFor(
            [] { return std::count(g_steps.begin(), g_steps.end(), "editor") == 1; }));
        // The view is a child inside the editor, so window() is used to get the top-level widget
        // that is shown and hidden.
        QWidget* editor = window.getEditorView()->window();
        ASSERT_FALSE(editor->isVisible());
        // By now the window is up and the editor exists, so an empty list shows that neither of
        // them takes the stream by itself.
        EXPECT_TRUE(midi.streamHolds().empty()) << "the main window alone held the stream";

        editor->show();
        EXPECT_EQ(midi.streamHolds(), (std::vector<StreamHoldChange>{{1, true}}));
        editor->hide();
        EXPECT_EQ(midi.streamHolds(), (std::vector<StreamHoldChange>{{1, true}, {1, false}}));
        // Left open on purpose: the last release in the list below can then come from nothing but
        // the teardown.
        editor->show();
    }
    TMainWindowProbe::setStepTrace(nullptr);
    // The four changes pair up as two holds and two releases on device 1; a missing last entry
    // would mean a stream that outlives the window.
    EXPECT_EQ(midi.streamHolds(), (std::vector<StreamHoldChange>{{1, true}, {1, false}, {1, true}, {1, false}}))
        << "the teardown left the stream held";
}

// Listener and motive are declared outside the block, so both outlive the window and a late call
// would be counted instead of touching freed memory.
TEST_F(MainWindowTest, TeardownWhilePlayingTellsNoListenerAndEndsSilent)
{
    struct Listener : TMotivePlayerListener {
        void noteOn(int, int) override { ++calls; }
        void noteOff(int, int) override { ++calls; }
        void playStarted() override { ++calls; }
        void playFinished() override { ++calls; }
        // Atomic, so that a count raised on another thread can be read here without a race.
        std::atomic<int> calls = 0;
    } listener;
    writeFile(configPath(), configText(0, "", 6));
    TMotive motive(TKey(0, false), TMeasure(2, 120));
    motive.setNotes({TNote(0, 20, 240)});
    {
        TMainWindow window;
        window.playMotive(&motive, &listener);
        // Starting the motive may already have told the listener something; from here on the count
        // covers the teardown alone.
        listener.calls = 0;
    }
    EXPECT_EQ(listener.calls, 0);
    EXPECT_EQ(midi.openCount(), 0);
}

// No configuration is written first, so the window takes the first-run values: device 0, the set
// "Default" and delay 6. The set's file is missing, which costs one message and empties the stored
// name.
TEST_F(MainWindowTest, FirstRunWithoutTheDefaultSetFallsBackAndForgetsTheName)
{
    // Must exist before the window, because the message comes out of the window's constructor.
    MessageRecorder messages;
    TMainWindow window;

    ASSERT_EQ(messages.messages.size(), 1u);
    EXPECT_EQ(messages.messages[0].first,
              "Unable to open file\n" + instrumentSetPath("Default", *window.getMessageBundle())
                  + "\nThe file cannot be opened (No such file or directory).");
    EXPECT_EQ(messages.messages[0].second, "Error");
    EXPECT_EQ(readFile(configPath()), configText(0, "", 6));
    EXPECT_EQ(*window.getInstrumentConf(), TInstrumentConf());
    // An index of -1 is the combo box's way of showing no selection.
    EXPECT_EQ(probe(window).instrList()->currentIndex(), -1);
    EXPECT_EQ(probe(window).cursorDelayTrackBar()->value(), 6);
    EXPECT_EQ(window.getPlayer()->getDeviceId(), 0);
}

// Same first run with the set's file in place: the name stays in the configuration and is selected
// in the list.
TEST_F(MainWindowTest, FirstRunWithTheShippedDefaultSetReportsNothing)
{
    installAsset("instruments/Default.xml");
    TMainWindow window;

    EXPECT_EQ(readFile(configPath()), configText(0, "Default", 6));
    EXPECT_EQ(probe(window).instrList()->currentText().toStdString(), "Default");
    EXPECT_EQ(*window.getInstrumentConf(), TInstrumentConf());
    // The delay runs against the track bar: here 6 on the bar gives 9, and in the broken
    // configuration test 4 gives 11, so both add up to 15.
    EXPECT_EQ(window.getCursorDelay(), 9);
}

// The three texts fail at different depths: nothing to read, no XML, and sound XML with a device
// that is not a number. Each gives device 0, no set and a bar at 4, which differs from the 6 of a
// first run.
TEST_F(MainWindowTest, BrokenConfigGivesTheDefaultsAndStaysUntouched)
{
    for (const std::string broken : {"", "not xml at all", "<CONFIG><MIDI_DEVICE VALUE=\"x\"/></CONFIG>"}) {
        SCOPED_TRACE(broken);
        writeFile(configPath(), broken);
        TMainWindow window;
        EXPECT_EQ(window.getPlayer()->getDeviceId(), 0);
        EXPECT_EQ(probe(window).config().instrumentSetName, "");
        EXPECT_EQ(probe(window).cursorDelayTrackBar()->value(), 4);
        EXPECT_EQ(window.getCursorDelay(), 11);
        // A file that cannot be read is left as it was, while a missing one is written on the
        // first run.
        EXPECT_EQ(readFile(configPath()), broken);
    }
}

// The bar runs from 1 to 7, so 9 becomes 7 and 0 becomes 1. The clamped value goes back into the
// file, which then agrees with what the bar shows; values inside the range come back unchanged.
TEST_F(MainWindowTest, CursorDelayOutsideTheTrackBarIsClampedAndWrittenBack)
{
    struct Case {
        int configured;
        int shown;
        std::string fileAfter;
    };
    const Case cases[] = {
        {9, 7, configText(0, "", 7)},
        {0, 1, configText(0, "", 1)},
        {7, 7, configText(0, "", 7)},
        {4, 4, configText(0, "", 4)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.configured);
        writeFile(configPath(), configText(0, "", c.configured));
        TMainWindow window;
        EXPECT_EQ(probe(window).cursorDelayTrackBar()->value(), c.shown);
        EXPECT_EQ(readFile(configPath()), c.fileAfter);
    }
}

// Device 5 does not open. The failure is reported first and the chooser follows, both while the
// window is being constructed.
TEST_F(MainWindowTest, MidiDeviceThatFailsOffersTheChooserAndCancelRunsSilent)
{
    writeFile(configPath(), configText(5, "", 6));
    MessageRecorder messages;
    bool chooserShown = false;
    // Arranged before the window is made, since the constructor does not return until the chooser
    // is closed.
    whenDialogOpens([&](QDialog& dialog) {
        chooserShown = true;
        dialog.reject();
    });
    TMainWindow window;

    EXPECT_TRUE(chooserShown);
    ASSERT_EQ(messages.messages.size(), 1u);
    // rfind with position 0 can match at the very start or not at all, so a result of 0 means that
    // the text begins with this line.
    EXPECT_EQ(messages.messages[0].first.rfind("Motivo cannot play on the chosen MIDI device.\n", 0), 0u);
    EXPECT_EQ(messages.messages[0].second, "Error");
    // A device id of -1 stands for no device: the window works on without sound.
    EXPECT_EQ(window.getPlayer()->getDeviceId(), -1);
    EXPECT_EQ(midi.openCount(), 0);
    // Cancelling stores nothing, so the configured device is tried again at the next start.
    EXPECT_EQ(readFile(configPath()), configText(5, "", 6));
}

// A device that does not open is told in the musician's words: what is missing,
// then what to do, then the technical reason on a line of its own.
TEST_F(MainWindowTest, AFailedDeviceIsToldInWordsWithTheReasonOnItsOwnLine)
{
    const struct {
        int device;
        std::string reason;
        std::string headline;
    } cases[] = {
        {0, "no audio output (PulseAudio: Connection refused; ALSA's default output did not open either)",
         "Motivo cannot play sound through its built-in synthesizer."},
        {1, "the MIDI port does not open", "Motivo cannot play on the chosen MIDI device."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.device);
        // Must be set before the window opens the device; the reason given here is expected word
        // for word in the last line of the message.
        midi.failDevice(c.device, c.reason);
        writeFile(configPath(), configText(c.device, "", 6));
        MessageRecorder messages;
        whenDialogOpens([](QDialog& dialog) { dialog.reject(); });
        TMainWindow window;

        ASSERT_EQ(messages.messages.size(), 1u);
        const std::string& text = messages.messages[0].first;
        const std::string headline = text.substr(0, text.find('\n'));
        // Takes what lies between the first and the last line break. For "A\nBC\nD" the headline
        // is 1 long and the last break is at 4, which gives 4 - 1 - 1 = 2 characters from position
        // 2: "BC".
        const std::string advice = text.substr(headline.size() + 1, text.rfind('\n') - headline.size() - 1);
        EXPECT_EQ(headline, c.headline);
        EXPECT_NE(advice.find("Tools > Midi Devices"), std::string::npos) << advice;
        // With no break left in the advice, the message has exactly three lines.
        EXPECT_EQ(advice.find('\n'), std::string::npos) << advice;
        EXPECT_EQ(text.substr(text.rfind('\n') + 1), "Details: " + c.reason);
        EXPECT_EQ(window.getPlayer()->getDeviceId(), -1);
    }
}

TEST_F(MainWindowTest, MidiDeviceChosenAfterAFailureIsOpenedAndStored)
{
    writeFile(configPath(), configText(5, "", 6));
    MessageRecorder messages;
    whenDialogOpens([](QDialog& dialog) {
        // The entry at index 1 is device 1, as the checks below confirm; the list is found by its
        // object name and the dialog is then accepted as a user would do it.
        dialog.findChild<QComboBox*>("deviceList")->setCurrentIndex(1);
        dialog.accept();
    });
    TMainWindow window;

    EXPECT_EQ(window.getPlayer()->getDeviceId(), 1);
    // The new device replaces the failed 5, while the set's name and the delay stay as configured.
    EXPECT_EQ(readFile(configPath()), configText(1, "", 6));
}

// A saved set "Strings" (its melody on program 40), configured with device 0.
TInstrumentConf configuredStringsSet()
{
    TInstrumentConf saved;
    saved.setMelodyVoice(40);
    TEngMessageBundle bundle;
    // The folder has to exist before the save, which writes the set's file into it.
    fs::create_directories(programFolder() + "instruments");
    // An ASSERT returns without a value and does not compile in a function that returns one, so a
    // failed save is noted here and callers ask HasFailure() before they go on.
    EXPECT_TRUE(saved.save("Strings", bundle));
    writeFile(configPath(), configText(0, "Strings", 6));
    return saved;
}

// The built-in synthesizer opens in the background: the window never waits for it.
// Here its open cannot finish before the window is built (finishOpens comes after),
// so a window that waited would never be built.
TEST_F(MainWindowTest, TheBuiltInSynthesizerOpensBehindTheWindowAndGetsWhatStartUpSent)
{
    const TInstrumentConf saved = configuredStringsSet();
    ASSERT_FALSE(HasFailure());
    std::vector<testing_support::RecordedMessage> openAtOnce;
    {
        TMainWindow window;
        // Copied while the window is still alive, before its teardown adds a reset of its own.
        openAtOnce = midi.messages();
        midi.clear();
    }
    ASSERT_FALSE(openAtOnce.empty());
    // The teardown of the first window sent messages after the clear inside the block, so the list
    // is emptied once more.
    midi.clear();

    midi.openInBackground(0);
    TMainWindow window;
    // The player already names device 0 as its own although the open is still pending.
    EXPECT_EQ(window.getPlayer()->getDeviceId(), 0);
    // Nothing has reached the device yet, so whatever start-up sent must be waiting for the open
    // to finish.
    EXPECT_TRUE(midi.messages().empty());
    midi.finishOpens();
    // The held messages need not all have arrived when finishOpens returns, so the test waits for
    // their number before it compares.
    ASSERT_TRUE(midi.waitForMessages(openAtOnce.size()));
    EXPECT_EQ(midi.messages(), openAtOnce) << "the set's programs and volumes, in their order";
}

// Records the messages and whether each came on the user-interface thread.
class ThreadedMessageRecorder {
public:
    // Swaps the handler while the members are initialised. Both vectors are declared before the
    // saved handler and are ready when the lambda is installed; they grow together, so the same
    // index in both belongs to one message.
    ThreadedMessageRecorder()
        : previous(platform::replaceMessageBoxHandler([this](const std::string& text, const std::string& caption) {
              messages.emplace_back(text, caption);
              // The thread on which the application object lives is the user-interface thread.
              onUiThread.push_back(QThread::currentThread() == qApp->thread());
          }))
    {
    }
    // Puts the former handler back before the vectors are destroyed, so that no message can be
    // written to a recorder that is gone.
    ~ThreadedMessageRecorder() { platform::replaceMessageBoxHandler(previous); }
    // A copy would restore the handler a second time when it ends, while the installed lambda
    // still points to the first object.
    ThreadedMessageRecorder(const ThreadedMessageRecorder&) = delete;
    ThreadedMessageRecorder& operator=(const ThreadedMessageRecorder&) = delete;

    std::vector<Message> messages;
    std::vector<bool> onUiThread;

private:
    platform::MessageBoxHandler previous;
};

// A synthesizer that fails after the window was built is told as one that fails at
// once would be (the same words, its reason), on the user-interface thread, once;
// then the device chooser follows.
TEST_F(MainWindowTest, ABuiltInSynthesizerThatFailsLaterIsToldOnceThenTheChooserFollows)
{
    const struct {
        int chosen;      // in the chooser; -1 cancels it
        int configured;  // the configuration's device afterwards
    } rows[] = {{-1, 0}, {1, 1}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.chosen);
        // Each round gets its own driver with devices 0 and 1, so messages, failures and open
        // counts do not carry over from the round before.
        testing_support::ScopedRecordingDriver devices(2);
        devices.openInBackground(0);
        devices.failDevice(0, "no audio output (PulseAudio: Connection refused; ALSA's default output did not open either)");
        writeFile(configPath(), configText(0, "", 6));
        ThreadedMessageRecorder messages;
        bool chooserShown = false;
        whenDialogOpens([&](QDialog& dialog) {
            chooserShown = true;
            if (row.chosen == -1) {
                dialog.reject();
                return;
            }
            dialog.findChild<QComboBox*>("deviceList")->setCurrentIndex(row.chosen);
            dialog.accept();
        });
        TMainWindow window;
        // The open is still held back, so nothing may have been reported yet.
        EXPECT_TRUE(messages.messages.empty());
        EXPECT_EQ(window.getPlayer()->getDeviceId(), 0);

        devices.finishOpens();
        // The report is queued for the event loop, which waitFor runs. The dialog can open a
        // moment after the message, so both are awaited before anything is checked.
        ASSERT_TRUE(testing_support::waitFor([&] { return chooserShown && !messages.messages.empty(); }));
        testing_support::pump(50);  // a second report would come meanwhile
        ASSERT_EQ(messages.messages.size(), 1u);
        EXPECT_TRUE(messages.onUiThread[0]);
        const std::string& text = messages.messages[0].first;
        EXPECT_EQ(text.substr(0, text.find('\n')), "Motivo cannot play sound through its built-in synthesizer.");
        EXPECT_EQ(text.substr(text.rfind('\n') + 1),
                  "Details: no audio output (PulseAudio: Connection refused; ALSA's default output did not open either)");
        // The row's -1 for a cancelled chooser is also the player's id for no device, so one
        // comparison serves both rounds.
        EXPECT_EQ(window.getPlayer()->getDeviceId(), row.chosen);
        EXPECT_EQ(devices.openCount(), row.chosen == -1 ? 0 : 1);
        // Cancelling keeps device 0 in the file, so the synthesizer is tried again at the next
        // start; a choice is stored.
        EXPECT_EQ(readFile(configPath()), configText(row.configured, "", 6));
        // The device chosen instead gets the instrument set: reset, then the programs.
        if (row.chosen != -1) {
            const auto sent = devices.messages();
            // Guards the two index accesses below.
            ASSERT_GE(sent.size(), 2u);
            // The reset has to come first, because it would undo programs that were set before it.
            EXPECT_EQ(sent[0], (testing_support::RecordedMessage{row.chosen, kGmReset}));
            EXPECT_EQ(sent[1].device, row.chosen);
            EXPECT_EQ(sent[1].bytes.front(), 0xC0);
        }
    }
}

// The window goes while its device is still being opened. An open that succeeds late must be
// closed again, and one that fails late must not raise a message for a window that is gone.
TEST_F(MainWindowTest, AWindowClosedWhileTheSynthesizerOpensLeavesNothingOpenAndTellsNothing)
{
    for (const bool fails : {false, true}) {
        SCOPED_TRACE(fails ? "the open fails" : "the device opens");
        testing_support::ScopedRecordingDriver devices(2);
        devices.openInBackground(0);
        if (fails)
            devices.failDevice(0, "no audio output");
        writeFile(configPath(), configText(0, "", 6));
        MessageRecorder messages;
        {
            TMainWindow window;
        }
        devices.finishOpens();
        // The order matters: the abandoned opens have to end before their queued calls are
        // delivered, or a call queued late would slip past the checks below.
        platform::BackgroundMidiPort::waitForAbandonedOpens();
        platform::deliverQueuedUiCalls();
        QApplication::processEvents();
        EXPECT_EQ(devices.openCount(), 0);
        EXPECT_TRUE(messages.messages.empty());
    }
}

// Follows the same path as a first run without its set, but for a name that the configuration
// gave.
TEST_F(MainWindowTest, SetThatFailsToLoadGivesTheDefaultSetAndAnEmptyName)
{
    writeFile(configPath(), configText(0, "Missing", 6));
    MessageRecorder messages;
    TMainWindow window;

    ASSERT_EQ(messages.messages.size(), 1u);
    EXPECT_EQ(messages.messages[0].first,
              "Unable to open file\n" + instrumentSetPath("Missing", *window.getMessageBundle())
                  + "\nThe file cannot be opened (No such file or directory).");
    EXPECT_EQ(*window.getInstrumentConf(), TInstrumentConf());
    EXPECT_EQ(probe(window).instrList()->currentIndex(), -1);
    // The name is emptied in the file, so the next start does not report the same missing set
    // again; device and delay stay.
    EXPECT_EQ(readFile(configPath()), configText(0, "", 6));
}

TEST_F(MainWindowTest, SavedSetIsLoadedSelectedAndSentToTheDevice)
{
    const TInstrumentConf saved = configuredStringsSet();
    ASSERT_FALSE(HasFailure());
    TMainWindow window;

    EXPECT_EQ(*window.getInstrumentConf(), saved);
    EXPECT_EQ(probe(window).instrList()->currentText().toStdString(), "Strings");
    // The 40 is the melody voice that configuredStringsSet gave the set. The message is looked for
    // anywhere in the list, since its place among the other programs is not tested here.
    const std::vector<std::uint8_t> melodyProgram{0xC0, 40};
    bool sent = false;
    for (const auto& message : midi.messages())
        sent = sent || message.bytes == melodyProgram;
    EXPECT_TRUE(sent);
}

// The glyph sheet is one thing the window cannot do without: its absence is thrown out of the
// constructor, and the path in the text tells which file is missing.
TEST_F(MainWindowTest, MissingGlyphSheetEndsConstructionWithItsPath)
{
    writeFile(configPath(), configText(0, "", 6));
    // Removed after the fixture has prepared the folder and before the window looks for the sheet.
    fs::remove(programFolder() + "glyphs.bmp");
    try {
        TMainWindow window;
        FAIL() << "the window was built without its glyph sheet";
    } catch (const platform::Exception& error) {
        EXPECT_NE(std::string(error.what()).find("glyphs.bmp"), std::string::npos) << error.what();
    }
    // A constructor that throws gets no destructor call for its object, so the device must be
    // released by the members that were already built.
    EXPECT_EQ(midi.openCount(), 0);
}

class MainWindowServiceTest : public OpenMainWindowTest {
protected:

};

// The result tells whether the widget was accepted as a canvas. A null result has two meanings: a
// plain widget is refused and the current canvas stays, while a null argument clears it.
TEST_F(MainWindowServiceTest, CurrentCanvasTakesOnlyUniversalCanvases)
{
    TMotive motive(TKey(0, false), TMeasure(2, 120));
    // The canvas is a child of the window's client area but lives on the stack; it is destroyed
    // before the window and so leaves its parent, which would otherwise delete it a second time.
    TUMotiveCanvas canvas(probe(window).client(), &motive, window.get());
    QWidget plain;

    EXPECT_EQ(window->setCurrentCanvas(&canvas), &canvas);
    EXPECT_EQ(window->setCurrentCanvas(&plain), nullptr);
    EXPECT_EQ(probe(window).currentCanvas(), &canvas);
    EXPECT_EQ(window->getPlayerListenerOf(&motive), &canvas);
    TMotive other;
    // A motive that no canvas shows has no listener, and the answer is null.
    EXPECT_EQ(window->getPlayerListenerOf(&other), nullptr);
    EXPECT_EQ(window->setCurrentCanvas(nullptr), nullptr);
    EXPECT_EQ(probe(window).currentCanvas(), nullptr);
}

// A mark gets through when the canvas is registered as current and, for a note-on, when playing is
// enabled. The three parts take these conditions away one after the other.
TEST_F(MainWindowServiceTest, NoteMarksForTheCurrentCanvasPassTheGate)
{
    TMotive motive(TKey(0, false), TMeasure(2, 120));
    TUMotiveCanvas canvas(probe(window).client(), &motive, window.get());
    motive.setNotes({TNote(0, 20, 120), TNote(120, 22, 120)});
    // This id is what leads a mark to the registered current canvas rather than to one of the
    // cards.
    canvas.setCanvasId(kCurrentCanvasId);
    window->setCurrentCanvas(&canvas);
    // Read after setNotes and sent along with each mark, so the marks refer to the notes as they
    // stand now.
    const int shown = motive.historyId;
    window->setPlayEnabled(true);  // as the player's start of a motive does

    canvas.onNoteOn(shown, 1);
    // The mark is queued, not applied in the call, so the flag changes when the events are
    // processed.
    QApplication::processEvents();
    EXPECT_TRUE(isSounding(motive, 1));

    // After a stop the late note-on is dropped; the note-off still clears.
    window->setPlayEnabled(false);
    canvas.onNoteOn(shown, 0);
    // A note-off passes the closed gate, or a note that sounded when playing stopped would stay
    // lit.
    canvas.onNoteOff(shown, 1);
    QApplication::processEvents();
    EXPECT_FALSE(isSounding(motive, 0));
    EXPECT_FALSE(isSounding(motive, 1));

    // Without a registered canvas the mark goes nowhere.
    window->setPlayEnabled(true);
    window->setCurrentCanvas(nullptr);
    canvas.onNoteOn(shown, 0);
    QApplication::processEvents();
    EXPECT_FALSE(isSounding(motive, 0));
}

TEST_F(MainWindowServiceTest, PlayEnablerAndStopListenerFollowThePlayer)
{
    TMotive motive(TKey(0, false), TMeasure(2, 120));
    motive.setNotes({TNote(0, 20, 240)});
    // Marked while something plays: the flag waits for the stop.
    window->playMotive(&motive, nullptr);
    window->markPlaying();
    EXPECT_FALSE(window->isPlaybackFinished());
    EXPECT_TRUE(window->isPlayEnabled());
    // One stop turns both flags: playing is no longer enabled, and the playback that was marked
    // counts as finished.
    window->getMotivePlayer()->stopPlaying();
    EXPECT_FALSE(window->isPlayEnabled());
    EXPECT_TRUE(window->isPlaybackFinished());
}

TEST_F(MainWindowServiceTest, TempoChosenStopsPlayingAndReachesThePlayerThroughThePiece)
{
    TMotive motive(TKey(0, false), TMeasure(2, 120));
    motive.setNotes({TNote(0, 20, 240)});
    window->playMotive(&motive, nullptr);
    // Choosing a tempo during play does two things: it stops the player, which closes the gate,
    // and it stores 130 in the piece.
    window->tempoChosen(130);
    EXPECT_EQ(window->getPeriodData()->getTempo(), 130);
    EXPECT_FALSE(window->isPlayEnabled());
}

// A chapter key is not a file name: "chapter_1" leads to motive.html. The form can be closed and
// then opened again by the next chapter.
TEST_F(MainWindowServiceTest, HelpChaptersOpenInTheOneManualWindow)
{
    // Both pages are installed before the first chapter is asked for, so each request finds its
    // file.
    for (const char* page : {"motive.html", "table_of_contents.html"})
        installAsset(std::string("manual/") + page);
    EXPECT_FALSE(window->isTheoryFormVisible());
    window->showHelpChapter("chapter_1");
    ASSERT_TRUE(window->isTheoryFormVisible());
    EXPECT_EQ(probe(window).theoryForm()->currentPage().fileName().toStdString(), "motive.html");
    window->closeTheoryForm();
    EXPECT_FALSE(window->isTheoryFormVisible());
    window->showHelpChapter("table_of_contents");
    EXPECT_TRUE(window->isTheoryFormVisible());
}

// Small services checked one after another on the same window; the calls on the active control and
// the caption change its state, so their order counts.
TEST_F(MainWindowServiceTest, WindowServicesTable)
{
    EXPECT_EQ(window->getEditorColorPanelListener(), probe(window).editor()->getView());
    EXPECT_EQ(window->getPostMessagePanel()->objectName().toStdString(), "post_message_panel");
    EXPECT_FALSE(window->getPostMessagePanel()->isVisible());
    EXPECT_EQ(window->getEditorWidth(), probe(window).editor()->frameGeometry().width());
    // The result tells whether there was an active control to switch, not whether it is now
    // enabled: false without one, and true below although the control gets disabled.
    EXPECT_FALSE(window->enableActiveControl(false));
    QWidget control;
    window->setActiveControl(&control);
    EXPECT_TRUE(window->enableActiveControl(false));
    EXPECT_FALSE(control.isEnabled());
    window->setEditorCaption("chord editor");
    const std::string chordEditor = window->getMessageBundle()->getText("chord editor");
    // Checks the start of the text itself, so that a key without a translation, handed back as it
    // is, cannot pass for the caption.
    EXPECT_EQ(chordEditor.rfind("Chord Editor", 0), 0u) << chordEditor;
    EXPECT_EQ(probe(window).editor()->windowTitle().toStdString(), chordEditor);
    EXPECT_EQ(probe(window).editor()->getCaptionStrip()->text().toStdString(), chordEditor);
    window->nameChanged("Untitled");
    // The title is the program's name from the message bundle with the document's name put
    // directly behind it.
    EXPECT_EQ(window->windowTitle().toStdString(), window->getMessageBundle()->getText("program name") + "Untitled");
    window->setDemoMode(true);
    EXPECT_TRUE(probe(window).editor()->getView()->isDemoMode());
    // An index below the first panel gives null and is not used as an index.
    EXPECT_EQ(window->getWayPanel(-1), nullptr);
}

#ifndef NDEBUG
// Each face of the window checks that it is called on the user-interface thread:
// a call from a worker ends the run naming the entry instead of racing.
using MainWindowThreadContractDeathTest = OpenMainWindowTest;

TEST_F(MainWindowThreadContractDeathTest, EntriesCalledFromAWorkerEndTheRunNamingThemselves)
{
    // This style starts the test program afresh for each death test instead of going on in a bare
    // fork, which is unreliable once a process has several threads.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The names are the ones expected in the message that ends the run, so each face has to report
    // the entry that was called.
    const struct {
        const char* entry;
        std::function<void(TMainWindow&)> call;
    } entries[] = {
        {"getMotivePlayer", [](TMainWindow& w) { static_cast<TBaseService&>(w).getMotivePlayer(); }},
        {"getPlayerListenerOf", [](TMainWindow& w) { static_cast<TBaseService&>(w).getPlayerListenerOf(nullptr); }},
        {"getMotiveCards", [](TMainWindow& w) { static_cast<TForHelpService&>(w).getMotiveCards(); }},
        {"doStopPlay", [](TMainWindow& w) { static_cast<TBaseActionInterface&>(w).doStopPlay(); }},
        // The documents' entries, reached as the window's users reach them.
        {"TDocuments::save", [](TMainWindow& w) { w.getDocuments().save(programFolder() + "never.mvo"); }},
        // A demonstration's engine puts the piece aside and brings it back; it runs on
        // a worker of its own, so these are the entries it could reach wrongly.
        {"TDocuments::putPieceAside",
         [](TMainWindow& w) {
             // The path stays unused: the thread check has to end the run before the piece is
             // written.
             static_cast<TForHelpService&>(w).getDocuments().putPieceAside(programFolder() + "never-aside.mvo");
         }},
        {"TDocuments::bringPieceBack",
         [](TMainWindow& w) {
             static_cast<TForHelpService&>(w).getDocuments().bringPieceBack(programFolder() + "never-aside.mvo");
         }},
        {"stopAndJoin", [](TMainWindow& w) { probe(w).backgroundRun().stopAndJoin(); }},
    };
    for (const auto& e : entries)
        EXPECT_DEATH(std::thread([&] { e.call(*window); }).join(),
                     std::string(e.entry) + ".* was called off the user-interface thread")
            << e.entry;
}
#endif

}  // namespace
