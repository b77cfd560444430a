// Composing from the keyboard: the staff's keys open a standing editor, whose keys
// choose, enter, lengthen and delete what the push gesture does. Each hand runs
// on a rig of its own (a staff in its window, the editor in another) and the
// motives they leave are compared.

#include "editor/EditorFixture.h"
#include "editor/FakeServices.h"

#include "editor/canvas/UMotiveCanvas.h"
#include "editor/variantview/ChordVariantStrategy.h"
#include "editor/variantview/NoteVariantStrategy.h"
#include "editor/variantview/VariantView.h"
#include "platform/qt/PointerConfinement.h"
#include "support/ManualTimer.h"
#include "support/RecordingMidi.h"

#include <QApplication>
#include <QCoreApplication>
#include <QImage>
#include <QTest>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <tuple>
#include <vector>

using editor_fakes::TViewRig;
using namespace noteview;

namespace {

using Notes = std::vector<std::tuple<int, int, int>>;  // time, pitch, duration
using Voices = std::vector<std::tuple<int, int, std::vector<int>>>;  // time, duration, voices

constexpr int kStaffNoteRowY = 60;
constexpr int kStaffChordRowY = 145;
constexpr int kStaffChordRowX = 100;  // clear of the history buttons

int rowMiddle(int pitch)
{
    return pitchRowTop(pitch) + kRowHeight / 2;
}

// One note of a motive: the candidate of the rank (0 the highest pitch) and how
// many rhythm steps it is lengthened by.
struct Choice {
    int rank = 0;
    int lengthen = 0;
};

class KeyboardEntryTest : public EditorTest {
protected:
    void SetUp() override { makeRig(); }
    void TearDown() override
    {
        staffWindow.reset();
        rig.reset();
    }

    // A fresh rig: the editor in its window, the staff of the same motive in another.
    void makeRig()
    {
        staffWindow.reset();
        rig.reset();
        rig = std::make_unique<TViewRig>();
        rig->service.player.open(0);
        staffWindow = std::make_unique<QWidget>();
        staff = new TUMotiveCanvas(staffWindow.get(), &rig->motive, &rig->service);
        staff->resize(staff->getPreferredWidth(), 180);
        staffWindow->resize(staff->size());
        staffWindow->show();
        staffWindow->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(staffWindow.get()));
        staff->setFocus(Qt::OtherFocusReason);
        ASSERT_TRUE(staff->hasFocus());
    }

    TVariantView& view() { return *rig->view; }
    TNoteVariantStrategy& notes(int half) { return dynamic_cast<TNoteVariantStrategy&>(*view().getStrategy(half)); }
    TChordVariantStrategy& chords(int half)
    {
        return dynamic_cast<TChordVariantStrategy&>(*view().getStrategy(half));
    }
    TMotive& motive() { return rig->motive; }

    // A key pressed and released where the keyboard is.
    void key(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QWidget* focused = QApplication::focusWidget();
        ASSERT_NE(focused, nullptr) << "no widget has the keyboard";
        QTest::keyClick(focused, static_cast<Qt::Key>(key), modifiers);
        // A window the key activated hears of it from the window system's queue.
        QCoreApplication::processEvents();
    }

    // The candidate pitch of the rank among the waiting half's, highest first.
    int waitingPitch(int rank)
    {
        std::vector<int> pitches;
        for (const TScVariant& candidate : notes(view().otherHalf()).getCandidates())
            if (!candidate.durations.empty())
                pitches.push_back(candidate.pitch);
        std::sort(pitches.rbegin(), pitches.rend());
        if (pitches.empty())
            return NO_PITCH;
        return pitches[static_cast<std::size_t>(std::min(rank, static_cast<int>(pitches.size()) - 1))];
    }

    // -- The gesture, as the hand does it: a press on the staff, the pointer
    // pushed through the middle edge on the row and against the outer edge.
    void dragTo(int x, int y) { rig->dragTo(x, y); }
    bool pushUntil(int x, int y) { return rig->pushUntilTheClipChanges(x, y) > 0; }
    void pressStaff(int x, int y)
    {
        staff->canvasMouseMove({}, x, y);
        staff->canvasMouseDown(Qt::LeftButton, {Qt::LeftButton}, x, y);
    }
    void releaseStaff(int x, int y) { staff->canvasMouseUp(Qt::LeftButton, {}, x, y); }

    void enterByGesture(const std::vector<Choice>& choices)
    {
        const int x = staff->xOfTime(motive().getStartTime());
        pressStaff(x, kStaffNoteRowY);
        ASSERT_TRUE(view().isPressing());
        for (const Choice& choice : choices) {
            const int pitch = waitingPitch(choice.rank);
            ASSERT_NE(pitch, NO_PITCH);
            const int from = view().getCurrentHalf();
            dragTo(from == 0 ? 200 : 280, rowMiddle(pitch));
            ASSERT_TRUE(pushUntil(TVariantView::kMiddleX, rowMiddle(pitch)));
            ASSERT_NE(view().getCurrentHalf(), from);
            for (int step = 0; step < choice.lengthen; ++step) {
                const int half = view().getCurrentHalf();
                const int width = durationWidth(notes(half).getEnteredLength());
                const int edge = TVariantView::kMiddleX + (half == 1 ? width : -width);
                ASSERT_TRUE(pushUntil(edge, rowMiddle(pitch)));
            }
        }
        releaseStaff(x, kStaffNoteRowY);
    }

    // -- The keys: Return on the staff, Up and Down to the row, Return, "+".
    void chooseByKeys(int pitch)
    {
        key(Qt::Key_Up);
        for (int step = 0; step < 40 && notes(view().otherHalf()).getHoveredRow() != pitch; ++step)
            key(notes(view().otherHalf()).getHoveredRow() < pitch ? Qt::Key_Up : Qt::Key_Down);
        ASSERT_EQ(notes(view().otherHalf()).getHoveredRow(), pitch);
    }
    // The candidate of the rank chosen and entered.
    void enterRankByKeys(int rank)
    {
        chooseByKeys(waitingPitch(rank));
        key(Qt::Key_Return);
    }
    void enterByKeys(const std::vector<Choice>& choices)
    {
        key(Qt::Key_Return);
        ASSERT_NE(view().getModel(), nullptr) << "Return opened no editor";
        ASSERT_TRUE(view().hasFocus()) << "the editor did not take the keyboard";
        for (const Choice& choice : choices) {
            const int pitch = waitingPitch(choice.rank);
            ASSERT_NE(pitch, NO_PITCH);
            chooseByKeys(pitch);
            key(Qt::Key_Return);
            for (int step = 0; step < choice.lengthen; ++step)
                key(Qt::Key_Plus);
        }
        key(Qt::Key_Escape);
    }

    Notes notesOf(const TMotive& m) const
    {
        Notes out;
        for (const TNote& note : m.notes)
            out.emplace_back(note.time, note.pitch, note.duration);
        return out;
    }
    Voices chordsOf(const TMotive& m) const
    {
        Voices out;
        for (const TChord& chord : m.chords)
            out.emplace_back(chord.time, chord.duration,
                             std::vector<int>(std::begin(chord.voices), std::end(chord.voices)));
        return out;
    }
    bool pointerLeftAlone()
    {
        return rig->pointer->warps().empty() && platform::clipCursorRect() == rig->pointer->screenRect();
    }

    testing_support::ScopedManualTimers timers;
    testing_support::ScopedRecordingDriver midi;
    std::unique_ptr<TViewRig> rig;
    std::unique_ptr<QWidget> staffWindow;
    TUMotiveCanvas* staff = nullptr;  // owned by staffWindow
};

// For each table of choices the keys leave the notes, the durations, the undo
// history and the waiting half's position the gesture leaves, and never touch
// the pointer.
TEST_F(KeyboardEntryTest, KeysEnterTheMotiveTheGestureEnters)
{
    const std::vector<std::vector<Choice>> tables = {
        {{0, 0}},
        {{0, 1}, {3, 0}},
        {{2, 0}, {0, 2}, {5, 1}},
        {{100, 0}, {1, 0}, {1, 0}, {0, 0}},
    };
    for (const auto& choices : tables) {
        makeRig();
        enterByGesture(choices);
        const Notes byGesture = notesOf(motive());
        const int gestureHistory = staff->getHistorySize();
        ASSERT_EQ(byGesture.size(), choices.size());

        makeRig();
        rig->pointer->clearWarps();
        enterByKeys(choices);
        EXPECT_EQ(notesOf(motive()), byGesture);
        EXPECT_EQ(staff->getHistorySize(), gestureHistory);
        EXPECT_TRUE(pointerLeftAlone()) << "the keys warped or confined the pointer";
    }
}

// The look-ahead half the keys leave is the one the gesture leaves: the position
// after the entered note, with the same candidates.
TEST_F(KeyboardEntryTest, TheWaitingHalfLooksAheadAsAfterAPush)
{
    const Choice choice{1, 1};
    pressStaff(staff->xOfTime(motive().getStartTime()), kStaffNoteRowY);
    const int pitch = waitingPitch(choice.rank);
    dragTo(200, rowMiddle(pitch));
    ASSERT_TRUE(pushUntil(TVariantView::kMiddleX, rowMiddle(pitch)));
    const int width = durationWidth(notes(1).getEnteredLength());
    ASSERT_TRUE(pushUntil(TVariantView::kMiddleX + width, rowMiddle(pitch)));
    const int gesturePosition = notes(0).getCandidatesPosition();
    std::vector<int> gestureCandidates;
    for (const TScVariant& candidate : notes(0).getCandidates())
        gestureCandidates.push_back(candidate.pitch);
    std::sort(gestureCandidates.begin(), gestureCandidates.end());
    const int gestureFlags = view().getLookAheadFlags();

    makeRig();
    key(Qt::Key_Return);
    chooseByKeys(pitch);
    key(Qt::Key_Return);
    key(Qt::Key_Plus);
    EXPECT_EQ(view().getCurrentHalf(), 1);
    EXPECT_EQ(notes(0).getCandidatesPosition(), gesturePosition);
    std::vector<int> keyCandidates;
    for (const TScVariant& candidate : notes(0).getCandidates())
        keyCandidates.push_back(candidate.pitch);
    std::sort(keyCandidates.begin(), keyCandidates.end());
    EXPECT_EQ(keyCandidates, gestureCandidates);
    EXPECT_EQ(view().getLookAheadFlags(), gestureFlags);
}

// Up and Down light the chosen row of the waiting half and sound it, as the Ctrl
// previews do; a step past the highest or lowest candidate changes nothing.
TEST_F(KeyboardEntryTest, UpAndDownLightAndSoundTheWaitingRow)
{
    key(Qt::Key_Return);
    ASSERT_NE(view().getModel(), nullptr);
    const int highest = waitingPitch(0);
    const int lowest = waitingPitch(1000);
    ASSERT_NE(highest, lowest);
    chooseByKeys(highest);
    const int half = view().otherHalf();
    const int x = half == 1 ? TVariantView::kMiddleX + 2 : TVariantView::kMiddleX - 2;
    const QColor lit = view().getScreenImage().pixelColor(x, pitchRowTop(highest) + kRowHeight / 2);

    midi.clear();
    key(Qt::Key_Up);
    EXPECT_EQ(notes(half).getHoveredRow(), highest) << "a step above the highest row";
    EXPECT_TRUE(midi.messages().empty());

    chooseByKeys(lowest);
    EXPECT_EQ(notes(half).getHoveredRow(), lowest);
    const auto sentKeys = [&] {
        std::vector<int> keys;
        for (const auto& message : midi.messages())
            if (message.bytes.size() == 3 && (message.bytes[0] & 0xF0) == 0x90 && message.bytes[2] > 0)
                keys.push_back(message.bytes[1]);
        return keys;
    }();
    ASSERT_FALSE(sentKeys.empty()) << "the chosen row was not heard";
    EXPECT_EQ(sentKeys.back(), editor_fakes::midiKey(lowest));
    // The row mark moved with the choice: the highest row is drawn as before it was lit.
    EXPECT_EQ(view().getScreenImage().pixelColor(x, pitchRowTop(lowest) + kRowHeight / 2), lit);
    EXPECT_NE(view().getScreenImage().pixelColor(x, pitchRowTop(highest) + kRowHeight / 2), lit);
    midi.clear();
    key(Qt::Key_Down);
    EXPECT_EQ(notes(half).getHoveredRow(), lowest) << "a step below the lowest row";
    EXPECT_TRUE(pointerLeftAlone());
}

// "+" (also "=" and the keypad's) lengthens the last note by the rhythm step up
// to the longest candidate; Backspace and Delete take the last note away and
// entry goes on where it stood.
TEST_F(KeyboardEntryTest, PlusLengthensAndBackspaceDeletesTheLastNote)
{
    key(Qt::Key_Return);
    enterRankByKeys(0);
    ASSERT_EQ(motive().notes.size(), 1u);
    const int step = rhythmStep(rig->service.scheme.getRhythmScheme());
    const int first = std::abs(motive().notes.back().duration);

    struct Lengthen {
        int key;
        Qt::KeyboardModifiers modifiers;
    };
    int length = notes(view().getCurrentHalf()).getEnteredLength();
    for (const Lengthen press : {Lengthen{Qt::Key_Plus, Qt::NoModifier}, Lengthen{Qt::Key_Equal, Qt::NoModifier},
                                 Lengthen{Qt::Key_Plus, Qt::KeypadModifier}}) {
        key(press.key, press.modifiers);
        const int longest = longestDuration(notes(view().getCurrentHalf()).getCandidates());
        length = std::min(length + step, longest);
        EXPECT_EQ(notes(view().getCurrentHalf()).getEnteredLength(), length);
    }
    EXPECT_GE(std::abs(motive().notes.back().duration), first);
    EXPECT_EQ(notes(view().otherHalf()).getCandidatesPosition(),
              motive().getStartTime() + std::abs(motive().notes.back().duration));

    // A second note behind it, then both go, the last first.
    const TNote firstNote = motive().notes.back();
    enterRankByKeys(0);
    ASSERT_EQ(motive().notes.size(), 2u);
    const int secondTime = motive().notes.back().time;

    key(Qt::Key_Backspace);
    ASSERT_EQ(motive().notes.size(), 1u);
    EXPECT_EQ(motive().notes.front(), firstNote);
    EXPECT_EQ(view().getModel()->getPosition(), secondTime);
    EXPECT_TRUE(view().isHalfEmpty(view().getCurrentHalf()));
    EXPECT_EQ(notes(view().otherHalf()).getCandidatesPosition(), secondTime);

    key(Qt::Key_Delete);
    EXPECT_TRUE(motive().notes.empty());
    EXPECT_EQ(view().getModel()->getPosition(), motive().getStartTime());
    EXPECT_EQ(notes(view().otherHalf()).getCandidatesPosition(), motive().getStartTime());

    key(Qt::Key_Backspace);  // nothing left before the position
    EXPECT_TRUE(motive().notes.empty());
    EXPECT_EQ(view().getModel()->getPosition(), motive().getStartTime());
}

// Escape closes the editor as its Close button does, and the keyboard goes back
// to the staff it came from.
TEST_F(KeyboardEntryTest, EscapeClosesAsTheCloseButtonDoes)
{
    key(Qt::Key_Return);
    ASSERT_TRUE(rig->window->isVisible());
    ASSERT_FALSE(rig->service.mainWindowEnabled) << "the main window waits while the editor stands";
    key(Qt::Key_Escape);
    EXPECT_FALSE(rig->window->isVisible());
    EXPECT_EQ(view().getModel(), nullptr);
    EXPECT_EQ(view().getStrategy(0), nullptr);
    EXPECT_TRUE(rig->service.mainWindowEnabled);
    EXPECT_TRUE(staff->hasFocus());
    EXPECT_TRUE(pointerLeftAlone());
}

// Where the editor is a popup that never takes the keyboard (Wayland), the keys
// stay in the window they opened it from: there they are still the editor's, and
// the same keys enter the same note as where the editor has the keyboard.
TEST_F(KeyboardEntryTest, KeysLeftInTheStaffsWindowWorkTheStandingEditor)
{
    enterByKeys({{1, 0}});
    const Notes focused = notesOf(motive());
    ASSERT_FALSE(focused.empty());

    makeRig();
    key(Qt::Key_Return);
    ASSERT_NE(view().getModel(), nullptr);
    staffWindow->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(staffWindow.get()));
    staff->setFocus(Qt::OtherFocusReason);
    ASSERT_TRUE(staff->hasFocus());
    const int editTime = staff->getEditTime();

    const int pitch = waitingPitch(1);
    chooseByKeys(pitch);
    EXPECT_TRUE(staff->hasFocus()) << "the keys went to the editor";
    key(Qt::Key_Return);
    EXPECT_EQ(staff->getEditTime(), editTime) << "the staff took the editor's keys";
    key(Qt::Key_Escape);
    EXPECT_EQ(view().getModel(), nullptr) << "Escape did not close the editor";
    EXPECT_EQ(notesOf(motive()), focused);

    // Closed, the staff has its keys back.
    key(Qt::Key_Right);
    EXPECT_NE(staff->getEditTime(), editTime);
}

// A standing editor the pointer left (a click on the staff, released before any
// push) takes the keys too: they go on where the hand left off, and Escape gives
// them back to the staff.
TEST_F(KeyboardEntryTest, AStandingEditorOfAClickTakesTheKeys)
{
    enterByKeys({{2, 1}});
    const Notes byKeys = notesOf(motive());
    ASSERT_FALSE(byKeys.empty());

    makeRig();
    const int x = staff->xOfTime(motive().getStartTime());
    pressStaff(x, kStaffNoteRowY);
    releaseStaff(x, kStaffNoteRowY);
    ASSERT_TRUE(rig->window->isVisible()) << "the click left no standing editor";
    // The motive editor's window shows without taking the keyboard (the offscreen
    // platform activates every window it shows): its owner keeps it.
    staffWindow->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(staffWindow.get()));
    staff->setFocus(Qt::OtherFocusReason);
    ASSERT_TRUE(staff->hasFocus());
    chooseByKeys(waitingPitch(2));
    key(Qt::Key_Return);
    key(Qt::Key_Plus);
    key(Qt::Key_Escape);
    EXPECT_EQ(view().getModel(), nullptr) << "Escape did not close the editor";
    EXPECT_EQ(notesOf(motive()), byKeys);
    EXPECT_TRUE(staff->hasFocus());
}

// Shift+Return opens the chord row; the first voicing of the first chord chosen
// by Up and entered by Return is the chord the pointer's touch and push enter.
TEST_F(KeyboardEntryTest, ShiftReturnEntersTheChordTheGestureEnters)
{
    pressStaff(kStaffChordRowX, kStaffChordRowY);
    ASSERT_TRUE(view().getModel() && view().getModel()->isChordModel());
    const int middle = TVariantView::kMiddleX;
    // Into half 1 below the grid onto candidate 0's column, then onto its first voicing.
    dragTo(middle + 6, 300);
    dragTo(middle + 6, 330);
    dragTo(middle + 7, 331);
    const auto& markers = chords(1).getSelection().markers;
    ASSERT_FALSE(markers.empty());
    const TRectWithCheck marker = markers.front().first;
    dragTo(middle + marker.left + chordview::kMarkerWidth + 2, marker.top + 2);
    dragTo(middle + marker.left + 2, marker.top + 2);
    ASSERT_TRUE(chords(1).getSelection().voicingChosen);
    bool confirmed = false;
    for (int move = 0; move < 200 && !confirmed; ++move) {
        dragTo(middle + marker.left - 1, marker.top + 2);
        confirmed = chords(1).isEmpty();
    }
    ASSERT_TRUE(confirmed);
    releaseStaff(kStaffChordRowX, kStaffChordRowY);
    const Voices byGesture = chordsOf(motive());
    const Notes melodyByGesture = notesOf(motive());
    ASSERT_FALSE(byGesture.empty());

    makeRig();
    rig->pointer->clearWarps();
    key(Qt::Key_Return, Qt::ShiftModifier);
    ASSERT_TRUE(view().getModel() && view().getModel()->isChordModel());
    ASSERT_TRUE(view().hasFocus());
    midi.clear();
    key(Qt::Key_Up);
    EXPECT_FALSE(motive().chords.empty()) << "the chosen voicing is entered at once, as a touched marker is";
    EXPECT_FALSE(midi.messages().empty()) << "the chosen voicing was not heard";
    key(Qt::Key_Return);
    EXPECT_TRUE(chords(view().getCurrentHalf()).isEmpty()) << "Return did not confirm the chord";
    EXPECT_EQ(chordsOf(motive()), byGesture);
    EXPECT_EQ(notesOf(motive()), melodyByGesture);
    key(Qt::Key_Escape);
    EXPECT_TRUE(pointerLeftAlone());
}

// Tab switches between the note rows and the chord row as the mode button does.
TEST_F(KeyboardEntryTest, TabSwitchesBetweenNoteAndChordRows)
{
    key(Qt::Key_Return);
    ASSERT_TRUE(view().getModel()->isNoteModel());
    key(Qt::Key_Tab);
    ASSERT_NE(view().getModel(), nullptr);
    EXPECT_TRUE(view().getModel()->isChordModel());
    EXPECT_NE(dynamic_cast<TChordVariantStrategy*>(view().getCurrentStrategy()), nullptr);
    key(Qt::Key_Tab);
    EXPECT_TRUE(view().getModel()->isNoteModel());
    EXPECT_TRUE(view().hasFocus());
}

// Ctrl+Z and Ctrl+Shift+Z (and Ctrl+Y) step back and forth through the staff's
// versions as the small arrows do, on the staff and in the editor.
TEST_F(KeyboardEntryTest, CtrlZAndCtrlShiftZStepThroughTheVersions)
{
    key(Qt::Key_Return);
    enterRankByKeys(0);
    key(Qt::Key_Escape);
    const Notes one = notesOf(motive());
    ASSERT_EQ(one.size(), 1u);

    // A second edit behind the first note: the first Right puts the edit line at
    // the start, each further one a rhythm step on.
    const int rights = std::abs(std::get<2>(one.front())) / rhythmStep(rig->service.scheme.getRhythmScheme());
    for (int i = 0; i <= rights; ++i)
        key(Qt::Key_Right);
    ASSERT_EQ(staff->getEditTime(), std::get<0>(one.front()) + std::abs(std::get<2>(one.front())));
    key(Qt::Key_Return);
    enterRankByKeys(3);
    key(Qt::Key_Escape);
    const Notes two = notesOf(motive());
    ASSERT_EQ(two.size(), 2u);
    ASSERT_TRUE(staff->hasFocus());

    struct Step {
        int key;
        Qt::KeyboardModifiers modifiers;
        Notes expected;
    };
    const std::vector<Step> steps = {
        {Qt::Key_Z, Qt::ControlModifier, one},
        {Qt::Key_Z, Qt::ControlModifier, {}},
        {Qt::Key_Z, Qt::ControlModifier, {}},  // nothing older: the back arrow is disabled
        {Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier, one},
        {Qt::Key_Y, Qt::ControlModifier, two},
        {Qt::Key_Y, Qt::ControlModifier, two},  // the newest: the forward arrow is disabled
    };
    for (const Step& step : steps) {
        key(step.key, step.modifiers);
        EXPECT_EQ(notesOf(motive()), step.expected);
    }

    // In the editor too; its halves follow the version shown.
    key(Qt::Key_Return);
    ASSERT_TRUE(view().hasFocus());
    key(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(notesOf(motive()), one);
    key(Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(notesOf(motive()), two);
    EXPECT_EQ(staff->getBrowseIndex(), 0);
}

// Left and Right move the edit time by the entry's rhythm step, inside the
// motive; a staff without an edit time starts at the motive's start.
TEST_F(KeyboardEntryTest, LeftAndRightMoveTheEditTimeByTheRhythmStep)
{
    const int start = motive().getStartTime();
    const int end = motive().getEndTime();
    struct Case {
        int rhythmMode;
        int step;  // the common divisor of the mode's rhythm
    };
    for (const Case c : {Case{0, 30}, Case{1, 60}, Case{2, 120}}) {
        staff->setRhythmMode(c.rhythmMode);
        staff->clearEditTime();
        key(Qt::Key_Right);
        EXPECT_EQ(staff->getEditTime(), start) << "mode " << c.rhythmMode;
        key(Qt::Key_Left);
        EXPECT_EQ(staff->getEditTime(), start) << "before the start";
        key(Qt::Key_Right);
        EXPECT_EQ(staff->getEditTime(), start + c.step);
        for (int i = 0; i < 20; ++i)
            key(Qt::Key_Right);
        EXPECT_EQ(staff->getEditTime(), end - c.step) << "past the end";
        key(Qt::Key_Left);
        EXPECT_EQ(staff->getEditTime(), end - 2 * c.step);
    }
    EXPECT_TRUE(pointerLeftAlone());
}

// Return opens the editor at the edit time the keys chose.
TEST_F(KeyboardEntryTest, ReturnOpensTheEditorAtTheEditTime)
{
    key(Qt::Key_Right);
    key(Qt::Key_Right);
    key(Qt::Key_Right);
    const int time = staff->getEditTime();
    ASSERT_GT(time, motive().getStartTime());
    const int snapshots = staff->getHistorySize();
    key(Qt::Key_Return);
    ASSERT_NE(view().getModel(), nullptr);
    EXPECT_EQ(view().getModel()->getPosition(), time);
    EXPECT_EQ(notes(view().otherHalf()).getCandidatesPosition(), time);
    EXPECT_FALSE(view().isPressing());
    EXPECT_EQ(staff->getHistorySize(), snapshots + 1) << "the press's snapshot";
    EXPECT_TRUE(pointerLeftAlone());
    enterRankByKeys(0);
    ASSERT_EQ(motive().notes.size(), 1u);
    EXPECT_EQ(motive().notes.front().time, time);
}

// The in-view menu's moves: Right and Left to the next and previous note, Home
// to the motive's start.
TEST_F(KeyboardEntryTest, MenuKeysMoveTheEditPosition)
{
    key(Qt::Key_Return);
    enterRankByKeys(0);
    enterRankByKeys(0);
    ASSERT_EQ(motive().notes.size(), 2u);
    const int secondTime = motive().notes.back().time;

    key(Qt::Key_Home);
    EXPECT_EQ(view().getModel()->getPosition(), motive().getStartTime());
    key(Qt::Key_Right);
    EXPECT_EQ(view().getModel()->getPosition(), secondTime);
    key(Qt::Key_Left);
    EXPECT_EQ(view().getModel()->getPosition(), motive().getStartTime());
    EXPECT_EQ(notes(view().otherHalf()).getCandidatesPosition(), motive().getStartTime());
}

// The staff shows that it has the keyboard: a frame in the highlight colour.
TEST_F(KeyboardEntryTest, TheStaffShowsAFocusMark)
{
    const QColor highlight = staff->palette().color(QPalette::Highlight);
    ASSERT_TRUE(staff->hasFocus());
    const QImage focused = staff->grab().toImage();
    EXPECT_EQ(focused.pixelColor(1, staff->height() / 2), highlight);
    EXPECT_EQ(focused.pixelColor(staff->width() / 2, 1), highlight);

    staff->clearFocus();
    const QImage unfocused = staff->grab().toImage();
    EXPECT_NE(unfocused.pixelColor(1, staff->height() / 2), highlight);
    EXPECT_NE(unfocused.pixelColor(staff->width() / 2, 1), highlight);
}

}  // namespace
