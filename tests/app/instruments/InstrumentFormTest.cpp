// The instrument-set editor over the main window's set: what it shows, what its
// controllers send and set, its file actions and its closing.

#include "app/instruments/InstrumentForm.h"

#include "app/instruments/InstrFormDriver.h"

#include "app/MainWindowFixture.h"
#include "app/instruments/InstrumentTestSupport.h"
#include "app/instruments/NewInstrumentForm.h"
#include "app/instruments/OpenInstrumentForm.h"
#include "app/instruments/PitchList.h"
#include "app/instruments/VolumeForm.h"
#include "editor/canvas/UMotiveCanvas.h"
#include "editor/variantview/EditorWindow.h"
#include "editor/variantview/VariantView.h"
#include "support/MessageRecorder.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QGroupBox>
#include <QLineEdit>
#include <QListWidget>
#include <QComboBox>
#include <QMessageBox>
#include <QPushButton>

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace app_test {
namespace {

namespace fs = std::filesystem;
using testing_support::Message;
using testing_support::MessageRecorder;
using Bytes = std::vector<std::uint8_t>;

// Runs each test on a real set editor over the main window's own set, with the outgoing MIDI
// messages recorded. Tests act through ui and then compare the set, the controls and the messages.
class InstrFormTest : public OpenMainWindowTest {
protected:
    void SetUp() override
    {
        // The base comes first, since it provides the window that the editor is built on. The
        // catalogues are installed before the editor is opened, because it shows instrument names
        // from them.
        OpenMainWindowTest::SetUp();
        installAsset("instruments.xml");
        installAsset("drums.xml");
        fs::create_directories(programFolder() + kInstrumentsFolder);
        reopen("Default");
        // Forgets whatever was sent while the window and the editor opened, so a test sees just
        // the messages it causes.
        midi.clear();
    }
    void TearDown() override
    {
        // From the inside out: ui points into the form, and the form works on the window that the
        // base takes down.
        ui.reset();
        form.reset();
        OpenMainWindowTest::TearDown();
    }

    // A fresh editor over the main window's set, under that set name.
    void reopen(const std::string& setName)
    {
        // The old form is destroyed before the new one is made. A plain assignment to the pointer
        // would build the new editor first, and two would be attached to the same set for a while.
        ui.reset();
        form.reset();
        form = std::make_unique<TInstrForm>(window.get(), window.get(), setName, window.get(), false);
        ui.emplace(*form);
    }

    std::vector<Bytes> sent() const
    {
        // Keeps the bytes alone, so expected messages can be written as plain lists and compared
        // in order.
        std::vector<Bytes> bytes;
        for (const auto& message : midi.messages())
            bytes.push_back(message.bytes);
        return bytes;
    }
    // The whole set went to the device: it starts with the GM reset.
    bool setApplied() const
    {
        const Bytes gmReset{0xF0, 0x7E, 0x7F, 0x09, 0x01, 0xF7};
        // The whole message has to match, and it may stand anywhere in the log, since other
        // messages can come before it.
        for (const Bytes& bytes : sent())
            if (bytes == gmReset)
                return true;
        return false;
    }
    std::string caption() const { return form->windowTitle().toStdString(); }

    std::unique_ptr<TInstrForm> form;
    // Declared after the form, so it is also destroyed before the form it points into.
    std::optional<InstrFormControls> ui;  // the form's
};

TEST_F(InstrFormTest, ShowsTheDefaultSetRowByRow)
{
    EXPECT_EQ(caption(), "Set of Instruments - Default");
    EXPECT_EQ(ui->client->size(), QSize(578, 674));
    // The rows stand 29 pixels apart, at 49, 78 and 107. Positions are relative to the group box,
    // which is why the parent is checked along with them: the same top occurs in all three boxes.
    const struct {
        TInstrumentVoice voice;
        const char* name;
        QGroupBox* box;
        int top;
    } voices[] = {
        {MELODY_VOICE, "Bright Acoustic Piano", ui->playModePanel, 49},
        {CHORD_VOICE, "Pad 2 (warm)", ui->playModePanel, 78},
        {BASS_VOICE, "Acoustic Bass", ui->playModePanel, 107},
        {DRAFT_MELODY_VOICE, "Pad 6 (metallic)", ui->sgiModePanel, 49},
        {DRAFT_CHORD_VOICE, "Pad 2 (warm)", ui->sgiModePanel, 78},
        {UP_BEAT_DRUM_VOICE, "Mute Hi Conga", ui->metronomePanel, 49},
        {DRUM_VOICE, "Hi Bongo", ui->metronomePanel, 78},
    };
    for (const auto& v : voices) {
        SCOPED_TRACE(v.name);
        TNameControl* label = ui->nameLabels[v.voice];
        EXPECT_EQ(label->getText(), v.name);
        EXPECT_EQ(label->parentWidget(), v.box);
        EXPECT_EQ(label->geometry(), QRect(175, v.top, 189, 24));
        EXPECT_EQ(ui->pitchButtons[v.voice]->geometry(), QRect(367, v.top, 27, 24));
    }
    // The metronome's two voices share one volume, so its control sits between their rows: halfway
    // from 49 to 78, rounded down, is 63. Its mute box has the same top.
    const struct {
        TInstrumentVolume volume;
        const char* text;
        QGroupBox* box;
        int top;
    } volumes[] = {
        {MELODY_VOLUME, "110", ui->playModePanel, 49},   {CHORD_VOLUME, "100", ui->playModePanel, 78},
        {BASS_VOLUME, "105", ui->playModePanel, 107},    {DRAFT_MELODY_VOLUME, "100", ui->sgiModePanel, 49},
        {DRAFT_CHORD_VOLUME, "90", ui->sgiModePanel, 78}, {DRUM_VOLUME, "80", ui->metronomePanel, 63},
    };
    for (const auto& v : volumes) {
        SCOPED_TRACE(v.text);
        EXPECT_EQ(ui->volumeLabels[v.volume]->getText(), v.text);
        EXPECT_EQ(ui->volumeLabels[v.volume]->parentWidget(), v.box);
        EXPECT_EQ(ui->volumeLabels[v.volume]->geometry(), QRect(399, v.top, 73, 24));
        EXPECT_EQ(ui->volumeButtons[v.volume]->geometry(), QRect(475, v.top, 27, 24));
    }
    // In the order of the mute enum; by default the last one, the metronome's, is on.
    const bool mutes[] = {false, false, false, true};
    for (int m = 0; m < MUTE_COUNT; ++m)
        EXPECT_EQ(ui->muteBoxes[m]->isChecked(), mutes[m]) << m;
    EXPECT_EQ(ui->muteBoxes[MUTE_DRUM]->geometry(), QRect(520, 63, 26, 24));
    // The set reports its changes to one listener, and the open editor must be it, or the controls
    // would not follow the set.
    EXPECT_EQ(window->getInstrumentConf()->listener, form.get());
}

TEST_F(InstrFormTest, TheTestStaffIsTheCurrentCanvasWithChordsAndNoHistoryButtons)
{
    TUMotiveCanvas* canvas = ui->testCanvas;
    ASSERT_NE(canvas, nullptr);
    EXPECT_EQ(probe(window).currentCanvas(), canvas);
    EXPECT_EQ(canvas->parentWidget(), ui->testPanel);
    EXPECT_EQ(canvas->pos(), QPoint(20, 22));
    EXPECT_FALSE(canvas->areHistoryButtonsShown());
    EXPECT_FALSE(canvas->isDropEnabled());
    EXPECT_FALSE(canvas->getMotive()->chords.empty());
    EXPECT_EQ(ui->playButton->geometry(), QRect(251, 152, 27, 26));

    // Play queues the test motive behind whatever is queued.
    ui->playButton->buttonDown();
    // The queue's end after one press is the length of the test motive. The second press must
    // double it; a restart would leave it as it was, and an ignored press too.
    const int once = window->getMotivePlayer()->getQueueEnd();
    ui->playButton->buttonDown();
    EXPECT_GT(once, 0);
    EXPECT_EQ(window->getMotivePlayer()->getQueueEnd(), 2 * once);
    window->getMotivePlayer()->stopPlaying();

    // The window outlives the editor, so its pointers to the current canvas, the set's listener
    // and the active control must all be null once the form is gone, or the next use would reach
    // freed objects.
    ui.reset();
    form.reset();
    EXPECT_EQ(probe(window).currentCanvas(), nullptr);
    EXPECT_EQ(window->getInstrumentConf()->listener, nullptr);
    EXPECT_EQ(probe(window).activeControl(), nullptr);
}

// A click on the test staff leaves the motive editor standing on the form's test
// motive (the form's buttons go grey meanwhile). The form closed by the window
// system's close box takes its motive along: the editor closes with it, and what
// the user then does in the editor or with its buttons reaches no motive.
TEST_F(InstrFormTest, TheEditorOnTheTestStaffClosesWhenTheFormGoes)
{
    // The action runs after the form and its motive are destroyed, on the editor that belongs to
    // the main window.
    struct Case {
        const char* name;
        std::function<void(TWMotiveEditor&)> afterwards;
    };
    const Case cases[] = {
        {"a click in the editor",
         [](TWMotiveEditor& editor) {
             editor.getView()->viewMouseDown(Qt::LeftButton, {}, 100, 200);
             editor.getView()->viewMouseUp();
         }},
        {"its close button", [](TWMotiveEditor& editor) { editor.getCloseButton()->buttonDown(); }},
        {"its play button", [](TWMotiveEditor& editor) { editor.getPlayButton()->buttonDown(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The case before destroyed its form, so each one needs a new editor.
        reopen("Default");
        form->show();
        TUMotiveCanvas* staff = ui->testCanvas;
        // Down and up at one point make a click, not a drag, which leaves the motive editor open.
        staff->canvasMouseDown(Qt::LeftButton, {Qt::LeftButton, Qt::NoModifier}, 60, 50);
        staff->canvasMouseUp(Qt::LeftButton, {Qt::LeftButton, Qt::NoModifier}, 60, 50);
        // The reference stays valid past the form's end, since the editor is part of the window.
        TWMotiveEditor& editor = *probe(window).editor();
        ASSERT_NE(editor.getView()->getModel(), nullptr) << "the editor stands on the test motive";
        ASSERT_TRUE(editor.isVisible());

        // Closing comes first, as the window system would do it, and the destruction follows,
        // which frees the test motive. From there on the editor must hold no model.
        form->close();
        ui.reset();
        form.reset();

        EXPECT_EQ(editor.getView()->getModel(), nullptr);
        EXPECT_FALSE(editor.isVisible());
        EXPECT_TRUE(window->isEnabled());
        c.afterwards(editor);
        // Checked again after the action: a click or a button must not bring back a model from the
        // closed form.
        EXPECT_EQ(editor.getView()->getModel(), nullptr);
        window->getMotivePlayer()->stopPlaying();
    }
}

TEST_F(InstrFormTest, PreviewsSendTheirMessagesOnTheirChannels)
{
    // Each controller as the form makes it from its row's spec, over the same set
    // and services.
    TInstrSetEditing editing{form.get(), window.get(), window.get(), window->getInstrumentConf()};
    // The low digit of the first byte is the channel: 0 to 4 for the five voices, 9 for the
    // metronome. A voice preview sends its program (0xC0), then the channel volume (controller 7)
    // and then its notes; the order matters, since a program sent late would let the note sound
    // with the old one. On the metronome's channel the number is the key itself, so 56 gives
    // {0x99, 56, 100} and no program is sent.
    const struct {
        const char* what;
        const TPitchControllerSpec* spec;
        int number;
        std::vector<Bytes> start;
        std::vector<Bytes> stop;
    } cases[] = {
        {"melody", &kMelodyPitchSpec, 40, {{0xC0, 40}, {0xB0, 7, 100}, {0x90, 72, 100}}, {{0x80, 72, 100}}},
        {"chord", &kChordPitchSpec, 48,
         {{0xC1, 48}, {0xB1, 7, 100}, {0x91, 72, 100}, {0x91, 64, 100}, {0x91, 55, 100}, {0x91, 36, 100}},
         {{0x81, 72, 100}, {0x81, 64, 100}, {0x81, 55, 100}, {0x81, 36, 100}}},
        {"bass", &kBassPitchSpec, 33, {{0xC2, 33}, {0xB2, 7, 100}, {0x92, 36, 100}}, {{0x82, 36, 100}}},
        {"edit melody", &kSgiMelodyPitchSpec, 0, {{0xC3, 0}, {0xB3, 7, 100}, {0x93, 72, 100}}, {{0x83, 72, 100}}},
        {"edit chord", &kSgiChordPitchSpec, 5,
         {{0xC4, 5}, {0xB4, 7, 100}, {0x94, 72, 100}, {0x94, 64, 100}, {0x94, 55, 100}, {0x94, 36, 100}},
         {{0x84, 72, 100}, {0x84, 64, 100}, {0x84, 55, 100}, {0x84, 36, 100}}},
        {"up beat", &kUpBeatPitchSpec, 56, {{0xB9, 7, 100}, {0x99, 56, 100}}, {{0x89, 56, 100}}},
        {"beat", &kBeatPitchSpec, 42, {{0xB9, 7, 100}, {0x99, 42, 100}}, {{0x89, 42, 100}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TPitchNameController controller(editing, *c.spec);
        midi.clear();
        controller.startPreview(c.number);
        EXPECT_EQ(sent(), c.start);
        EXPECT_TRUE(controller.isSounding());
        midi.clear();
        controller.stopPreview();
        EXPECT_EQ(sent(), c.stop);
        midi.clear();
        // A second stop must send nothing, because closing paths may ask for one when the preview
        // has already ended.
        controller.stopPreview();  // nothing sounds any more
        EXPECT_TRUE(sent().empty());
    }
    // A new start ends the sounding preview first.
    TPitchNameController beat(editing, kBeatPitchSpec);
    // Key 40 is left sounding on purpose. The start of 41 must send its note-off before anything
    // else, or 40 would ring on with nobody left to end it.
    beat.startPreview(40);
    midi.clear();
    beat.startPreview(41);
    EXPECT_EQ(sent(), (std::vector<Bytes>{{0x89, 40, 100}, {0xB9, 7, 100}, {0x99, 41, 100}}));
    beat.stopPreview();
}

TEST_F(InstrFormTest, ChoosingAnInstrumentSetsItAndAppliesTheWholeSet)
{
    // Cancel runs first: it must leave program 32, and the second round's chooser then checks that
    // it opens on 32. After OK the set holds 8.
    for (bool ok : {false, true}) {
        SCOPED_TRACE(ok);
        midi.clear();
        std::string chooserCaption;
        whenInstrDialogOpens<TPitchList>([&](TPitchList& chooser) {
            chooserCaption = chooser.windowTitle().toStdString();
            // The chooser has to open on the voice's present program, so that OK without a choice
            // changes nothing.
            EXPECT_EQ(chooser.getSelectedNumber(), 32);  // the bass voice's program now
            chooser.selectNumber(8);
            if (ok)
                chooser.okButton->click();
            else
                chooser.cancelButton->click();
        });
        // The chooser runs inside the button press, so the callback above has finished by the time
        // the checks below are reached.
        ui->pitchButtons[BASS_VOICE]->buttonDown();
        ui->pitchButtons[BASS_VOICE]->buttonUp();
        EXPECT_EQ(chooserCaption, "Instruments - Bass - Play mode");
        EXPECT_EQ(window->getInstrumentConf()->voice[BASS_VOICE], ok ? 8 : 32);
        EXPECT_EQ(ui->nameLabels[BASS_VOICE]->getText(), ok ? "Celesta" : "Acoustic Bass");
        // Also after Cancel: the previews' program is replaced by the set's.
        EXPECT_TRUE(setApplied());
    }
}

// The keys a message log leaves sounding: every note-on waits for its note-off
// (a note-on of velocity 0 is one) on the same channel and key.
std::multiset<std::pair<int, int>> stillSounding(const std::vector<Bytes>& log)
{
    // A multiset, because the same key can be struck twice before it is released, and each strike
    // then needs its own note-off.
    std::multiset<std::pair<int, int>> sounding;
    for (const Bytes& bytes : log) {
        // Note messages have three bytes. This passes over program changes, which have two, and
        // the longer reset message.
        if (bytes.size() != 3)
            continue;
        // The upper half of the status byte is the kind and the lower half the channel: {0x91, 64,
        // 100} is a note-on, kept as the pair (1, 64).
        const int kind = bytes[0] & 0xF0;
        const std::pair<int, int> note{bytes[0] & 0x0F, bytes[1]};
        if (kind == 0x90 && bytes[2] > 0) {
            sounding.insert(note);
        } else if (kind == 0x80 || kind == 0x90) {
            // Erasing by iterator takes out one strike; erasing by value would drop all equal ones
            // and hide a note left on. A note-off with no open note is ignored.
            if (const auto found = sounding.find(note); found != sounding.end())
                sounding.erase(found);
        }
    }
    return sounding;
}

// A press held on an entry while the chooser closes: the device hears the
// preview's note-off, whichever way the chooser closed.
TEST_F(InstrFormTest, APreviewHeldWhileTheChooserClosesEnds)
{
    // Each way of closing is paired with another voice, so a single note, a chord of several and
    // the metronome's channel are all covered. The channel is used below to find the preview's
    // note-ons.
    const struct {
        const char* what;
        TInstrumentVoice voice;
        int channel;
        std::function<void(TPitchList&)> close;
    } cases[] = {
        {"melody, Escape", MELODY_VOICE, 0,
         [](TPitchList& chooser) {
             QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
             QApplication::sendEvent(chooser.instrumentList, &escape);
         }},
        {"chord, OK", CHORD_VOICE, 1, [](TPitchList& chooser) { chooser.okButton->click(); }},
        {"edit chord, Cancel", DRAFT_CHORD_VOICE, 4, [](TPitchList& chooser) { chooser.cancelButton->click(); }},
        {"metronome, title bar", DRUM_VOICE, 9, [](TPitchList& chooser) { chooser.close(); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        midi.clear();
        whenInstrDialogOpens<TPitchList>([&](TPitchList& chooser) {
            QWidget* viewport = chooser.instrumentList->viewport();
            const QPoint at = chooser.instrumentList->visualItemRect(chooser.instrumentList->item(1)).center();
            // Pressed on row 1 and not released: the dialog closes in the next step with the
            // button still held.
            QMouseEvent press(QEvent::MouseButtonPress, at, viewport->mapToGlobal(at), Qt::LeftButton,
                              Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(viewport, &press);
            c.close(chooser);
        });
        ui->pitchButtons[c.voice]->buttonDown();
        ui->pitchButtons[c.voice]->buttonUp();
        // Proves that the press was heard at all. Without it a preview that had failed to start
        // would also leave nothing sounding, and the last check would pass for nothing.
        std::vector<Bytes> noteOns;
        for (const Bytes& bytes : sent())
            if (bytes.size() == 3 && bytes[0] == 0x90 + c.channel && bytes[2] > 0)
                noteOns.push_back(bytes);
        EXPECT_FALSE(noteOns.empty());  // the press sounded the entry
        EXPECT_TRUE(stillSounding(sent()).empty());
    }
}

TEST_F(InstrFormTest, AVolumeDialogConfirmedChangesTheVolume)
{
    // The cases build on one another over the same set: the first changes 100 to 64, the second
    // confirms that same 64, and the third cancels a 12. Reordering them changes what is expected
    // to be sent.
    const struct {
        const char* typed;
        bool ok;
        int expected;
        bool applied;
    } cases[] = {
        {"64", true, 64, true},
        {"64", true, 64, false},  // the same value: no change, nothing sent
        {"12", false, 64, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.expected);
        // Cleared before each dialog, or the reset message of the first case would count as sent
        // in the later ones.
        midi.clear();
        std::string volumeCaption;
        whenInstrDialogOpens<TVolumeForm>([&](TVolumeForm& dialog) {
            volumeCaption = dialog.windowTitle().toStdString();
            dialog.volumeEdit->setText(QString::fromUtf8(c.typed));
            (c.ok ? dialog.okButton : dialog.cancelButton)->click();
        });
        ui->volumeButtons[CHORD_VOLUME]->buttonDown();
        ui->volumeButtons[CHORD_VOLUME]->buttonUp();
        EXPECT_EQ(volumeCaption, "Chord - Play mode");
        EXPECT_EQ(window->getInstrumentConf()->volume[CHORD_VOLUME], c.expected);
        EXPECT_EQ(ui->volumeLabels[CHORD_VOLUME]->getText(), std::to_string(c.expected));
        EXPECT_EQ(setApplied(), c.applied);
    }
}

TEST_F(InstrFormTest, AMuteBoxPressSetsTheFlagAndSettingTheBoxDoesNot)
{
    // This box starts ticked in the default set, so one press takes the mute off and the flag must
    // turn false.
    TMuteCheckBox* box = ui->muteBoxes[MUTE_DRUM];
    box->boxMouseDown();
    EXPECT_FALSE(box->isChecked());
    EXPECT_FALSE(window->getInstrumentConf()->mute[MUTE_DRUM]);
    EXPECT_TRUE(setApplied());
    // Setting the box is how the form shows a set, so it must not write back to that set; the
    // press is the path that does.
    ui->muteBoxes[MUTE_BASS]->setChecked(true);
    EXPECT_FALSE(window->getInstrumentConf()->mute[MUTE_BASS]);
}

TEST_F(InstrFormTest, NewResetsTheSetUnderTheNewNameWithoutWriting)
{
    // Moves the set away from its defaults, so that the reset done by New can be seen.
    window->getInstrumentConf()->setMelodyVoice(40);
    whenInstrDialogOpens<TNewInstrForm>([](TNewInstrForm& dialog) {
        dialog.newName->setText("Fresh");
        dialog.okButton->click();
    });
    ui->NewAction->trigger();
    EXPECT_EQ(caption(), "Set of Instruments - Fresh");
    EXPECT_EQ(form->getSetName(), "Fresh");
    EXPECT_EQ(*window->getInstrumentConf(), TInstrumentConf());
    // The reset replaces the values of the set but must keep its listener, or the label checked
    // next would still show the old voice.
    EXPECT_EQ(window->getInstrumentConf()->listener, form.get());
    EXPECT_EQ(ui->nameLabels[MELODY_VOICE]->getText(), "Bright Acoustic Piano");
    EXPECT_FALSE(fs::exists(instrumentSetPath("Fresh", *window->getMessageBundle())));
}

TEST_F(InstrFormTest, SaveAsRenamesOnlyWhenTheFileIsWritten)
{
    MessageRecorder messages;
    // A folder in the way of the file: the save fails.
    fs::create_directories(instrumentSetPath("Blocked", *window->getMessageBundle()) + "/inner");
    // The name that can't be written comes first. Its failure must leave the editor usable, so
    // that the second Save As goes through and adds no message of its own.
    for (const char* name : {"Blocked", "Other"}) {
        whenInstrDialogOpens<TNewInstrForm>([name](TNewInstrForm& dialog) {
            dialog.newName->setText(name);
            dialog.okButton->click();
        });
        ui->SaveAsAction->trigger();
    }
    ASSERT_EQ(messages.messages.size(), 1u);
    EXPECT_EQ(messages.messages[0].first,
              "The error occurs while saving of the file\n" + instrumentSetPath("Blocked", *window->getMessageBundle()));
    EXPECT_EQ(caption(), "Set of Instruments - Other");
    TInstrumentConf read;
    // Filled with random values before loading, so that a field which load doesn't set would
    // differ. Starting from the defaults, such a field could match by chance.
    read.randomize();
    EXPECT_TRUE(read.load("Other", *window->getMessageBundle()));
    EXPECT_EQ(read, *window->getInstrumentConf());
}

TEST_F(InstrFormTest, OpenReadsTheChosenSet)
{
    TInstrumentConf saved;
    // One value off the defaults is enough to tell this set from the one the editor already holds.
    saved.setChordVolume(33);
    ASSERT_TRUE(saved.save("Saved", *window->getMessageBundle()));
    whenInstrDialogOpens<TOpenInstrumentForm>([](TOpenInstrumentForm& dialog) {
        dialog.existsList->setCurrentIndex(0);
        dialog.okButton->click();
    });
    ui->OpenAction->trigger();
    EXPECT_EQ(caption(), "Set of Instruments - Saved");
    EXPECT_EQ(*window->getInstrumentConf(), saved);
    EXPECT_EQ(ui->volumeLabels[CHORD_VOLUME]->getText(), "33");
    EXPECT_TRUE(setApplied());
}

// The editor's Open of the set of that name, as a user picks it in the list; the
// messages it shows.
std::vector<Message> openSet(const InstrFormControls& ui, const std::string& name)
{
    // Lives for this one Open, so the result holds no messages from earlier steps. The list is
    // copied out before the recorder ends.
    MessageRecorder messages;
    whenInstrDialogOpens<TOpenInstrumentForm>([name](TOpenInstrumentForm& dialog) {
        // A name not in the list gives index -1, which leaves nothing chosen; the refusal of OK
        // would then show up among the returned messages.
        dialog.existsList->setCurrentIndex(dialog.existsList->findText(QString::fromStdString(name)));
        dialog.okButton->click();
    });
    ui.OpenAction->trigger();
    return messages.messages;
}

// Each line of the body brings its own indent and line end, so the closing tag stands on its own
// line.
std::string setFileText(const std::string& body)
{
    return "<INSTRUMENT_CONF>\n" + body + "</INSTRUMENT_CONF>\n";
}

TEST_F(InstrFormTest, OpenListsWhatTheSetLeavesOutAndSavingOverThatFileAsksFirst)
{
    const std::string path = instrumentSetPath("Odd", *window->getMessageBundle());
    // An attribute and an element that the set doesn't know, beside a volume that it does. The
    // volume of 33 must be taken, and the two others listed in the warning.
    const std::string odd = setFileText("    <CHORD_VOLUME VOLUME=\"33\" FADE=\"slow\"/>\n    <ECHO/>\n");
    writeFile(path, odd);
    EXPECT_EQ(openSet(*ui, "Odd"),
              (std::vector<Message>{
                  {setLeftOutReport(path, "FADE=\"slow\" of CHORD_VOLUME (the chords' volume); ECHO (the set)"),
                   "Warning"}}));
    EXPECT_EQ(caption(), "Set of Instruments - Odd");
    EXPECT_EQ(ui->volumeLabels[CHORD_VOLUME]->getText(), "33");

    // Save: Cancel keeps the file; OK writes the set whole, and the next save asks nothing.
    for (const QMessageBox::StandardButton answer : {QMessageBox::Cancel, QMessageBox::Ok}) {
        // One answer is prepared for each save, and the text of each question is kept, so both the
        // number of questions and their wording are checked.
        QuestionAnswers answers({QuestionAnswers::choose(answer)});
        ui->SaveAction->trigger();
        EXPECT_EQ(answers.texts, std::vector<std::string>{savingOverSetQuestion(path)});
        // One comparison serves both answers: after Cancel the file must still equal the odd text,
        // after OK it must not.
        EXPECT_EQ(readFile(path) == odd, answer == QMessageBox::Cancel);
    }
    TInstrumentConf read;
    const TSetLoadResult reread = read.load("Odd", *window->getMessageBundle());
    ASSERT_TRUE(reread);
    // An empty list of skipped parts shows that the file now holds nothing the set can't read,
    // which is why the saves below have nothing to ask.
    EXPECT_TRUE(reread.skipped.empty()) << reread.skipped.text();
    EXPECT_EQ(read, *window->getInstrumentConf());
    // No answers are prepared, so a question that came up anyway would be counted as unexpected.
    // The toolbar's Save and the OK button both have to pass without one.
    QuestionAnswers none({});
    ui->SaveAction->trigger();
    ui->okButton->click();
    EXPECT_EQ(none.unexpected, 0);
    EXPECT_EQ(form->result(), QDialog::Accepted);
}

TEST_F(InstrFormTest, TheQuestionComesOnlyBeforeASaveOverThatVeryFile)
{
    const std::string path = instrumentSetPath("Odd", *window->getMessageBundle());
    const std::string odd = setFileText("    <ECHO/>\n");
    writeFile(path, odd);
    EXPECT_EQ(openSet(*ui, "Odd"), (std::vector<Message>{{setLeftOutReport(path, "ECHO (the set)"), "Warning"}}));
    // Saved under another name: nothing to ask.
    {
        // In a block of its own, so that these answers are gone before the next ones are set up.
        QuestionAnswers none({});
        whenInstrDialogOpens<TNewInstrForm>([](TNewInstrForm& dialog) {
            dialog.newName->setText("Elsewhere");
            dialog.okButton->click();
        });
        ui->SaveAsAction->trigger();
        EXPECT_EQ(none.unexpected, 0);
    }
    EXPECT_EQ(caption(), "Set of Instruments - Elsewhere");
    EXPECT_TRUE(fs::exists(instrumentSetPath("Elsewhere", *window->getMessageBundle())));
    // Back under its own name (the name dialog asks to replace it first): asked
    // again, and OK with Cancel keeps the editor open.
    {
        // In the order they are used: OK to the name dialog's replace question, Cancel to the
        // question about the parts left out, and Cancel again to that question when the editor's
        // OK tries to save.
        QuestionAnswers answers(
            {QuestionAnswers::choose(QMessageBox::Ok), QuestionAnswers::choose(QMessageBox::Cancel),
             QuestionAnswers::choose(QMessageBox::Cancel)});
        whenInstrDialogOpens<TNewInstrForm>([](TNewInstrForm& dialog) {
            dialog.newName->setText("Odd");
            dialog.okButton->click();
        });
        ui->SaveAsAction->trigger();
        EXPECT_EQ(caption(), "Set of Instruments - Elsewhere");  // not renamed: not saved
        // A new editor under that name must still ask before saving over the file, so the question
        // can't depend on the form that opened it.
        reopen("Odd");
        ui->okButton->click();
        EXPECT_NE(form->result(), QDialog::Accepted);
        // Asserted, because the lines below index into the texts.
        ASSERT_EQ(answers.texts.size(), 3u);
        EXPECT_EQ(answers.texts[1], savingOverSetQuestion(path));
        EXPECT_EQ(answers.texts[2], savingOverSetQuestion(path));
        EXPECT_EQ(answers.unexpected, 0);
    }
    // Three chances to overwrite the file have passed by now, and it must still read as first
    // written.
    EXPECT_EQ(readFile(path), odd);
}

// A refused open says why and changes nothing: the set, its name and a file it
// came from with parts left out, over which a save still asks.
TEST_F(InstrFormTest, ARefusedOpenSaysWhyAndLeavesTheSetAsItWas)
{
    const std::string oddPath = instrumentSetPath("Odd", *window->getMessageBundle());
    writeFile(oddPath, setFileText("    <MELODY_VOICE PITCH=\"40\"/>\n    <ECHO/>\n"));
    const std::string badPath = instrumentSetPath("Bad", *window->getMessageBundle());
    // A good voice stands before the bad mute value. A load that changed the set while reading
    // would leave program 41 behind; the whole file must be refused, so program 40, the Violin,
    // has to stay.
    writeFile(badPath, setFileText("    <MELODY_VOICE PITCH=\"41\"/>\n    <MUTE_DRUM VALUE=\"Yes\"/>\n"));
    EXPECT_EQ(openSet(*ui, "Odd"), (std::vector<Message>{{setLeftOutReport(oddPath, "ECHO (the set)"), "Warning"}}));
    // A copy of the values, taken after the first Open has changed the set and before the refused
    // one.
    const TInstrumentConf before = *window->getInstrumentConf();
    EXPECT_EQ(openSet(*ui, "Bad"),
              (std::vector<Message>{{"Unable to open file\n" + badPath +
                                         "\nThe metronome's mute \"Yes\" is neither YES nor NO (VALUE of MUTE_DRUM).",
                                     "Error"}}));
    EXPECT_EQ(*window->getInstrumentConf(), before);
    EXPECT_EQ(caption(), "Set of Instruments - Odd");
    EXPECT_EQ(ui->nameLabels[MELODY_VOICE]->getText(), "Violin");
    // The question names the first file, so the refused Open must not have wiped the record of
    // what that file had left out.
    QuestionAnswers answers({QuestionAnswers::choose(QMessageBox::Ok)});
    ui->okButton->click();
    EXPECT_EQ(answers.texts, std::vector<std::string>{savingOverSetQuestion(oddPath)});
    EXPECT_EQ(form->result(), QDialog::Accepted);
}

TEST_F(InstrFormTest, OkSavesAndClosesOrStaysOpenOnAFailure)
{
    reopen("Blocked");
    // A folder with something in it stands where the file should go, so the write can't succeed
    // whatever the user's rights are.
    fs::create_directories(instrumentSetPath("Blocked", *window->getMessageBundle()) + "/inner");
    {
        MessageRecorder messages;
        ui->okButton->click();
        EXPECT_EQ(messages.messages.size(), 1u);
        // A failed save must keep the dialog open, since closing it would lose the user's changes
        // without a file.
        EXPECT_NE(form->result(), QDialog::Accepted);
    }
    // Saved under the name given by Save As.
    whenInstrDialogOpens<TNewInstrForm>([](TNewInstrForm& dialog) {
        dialog.newName->setText("Good");
        dialog.okButton->click();
    });
    ui->SaveAsAction->trigger();
    ASSERT_EQ(form->getSetName(), "Good");
    // Save As has already written this file. It is removed so that the last check proves the OK
    // button wrote it again under the new name.
    fs::remove(instrumentSetPath("Good", *window->getMessageBundle()));
    ui->okButton->click();
    EXPECT_EQ(form->result(), QDialog::Accepted);
    EXPECT_TRUE(fs::exists(instrumentSetPath("Good", *window->getMessageBundle())));
}

TEST(TNameControl, ElidesWithDots)
{
    QFont font("MS Sans Serif");
    // A size in pixels doesn't depend on the screen's resolution. The widths below are measured
    // with the same font, so the test holds even where another family stands in for the named one.
    font.setPixelSize(11);
    const QFontMetrics metrics(font);
    const std::string name = "Acoustic Grand Piano";
    const int whole = metrics.horizontalAdvance(QString::fromStdString(name));
    const int dots = metrics.horizontalAdvance(QStringLiteral("..."));
    const int a = metrics.horizontalAdvance(QStringLiteral("A..."));
    EXPECT_EQ(TNameControl::elideText(name, metrics, whole), name);  // exactly as wide: whole
    // One pixel too few must already shorten the name. The result then has to be a true beginning
    // of the name, followed by the dots, and fit the width given.
    const std::string cut = TNameControl::elideText(name, metrics, whole - 1);
    ASSERT_GE(cut.size(), 4u);
    EXPECT_EQ(cut.substr(cut.size() - 3), "...");
    // rfind from position 0 can match nowhere but at the start, so 0 means the kept part is a
    // prefix.
    EXPECT_EQ(name.rfind(cut.substr(0, cut.size() - 3), 0), 0u);
    EXPECT_LE(metrics.horizontalAdvance(QString::fromStdString(cut)), whole - 1);
    // The width of "A..." is just enough for one letter, the smallest cut that still shows some of
    // the name.
    EXPECT_EQ(TNameControl::elideText(name, metrics, a), "A...");
    EXPECT_EQ(TNameControl::elideText(name, metrics, dots), "...");
    // The dots are the least that is shown: a width too small even for them still gives them
    // whole, so the result can be wider than asked.
    EXPECT_EQ(TNameControl::elideText(name, metrics, 2), "...");
    // Empty text stays empty even at width 0, since it already fits and needs no dots.
    EXPECT_EQ(TNameControl::elideText("", metrics, 0), "");
}

}  // namespace
}  // namespace app_test
