#include "editor/EditorFixture.h"
#include "editor/FakeServices.h"

#include "editor/drawing/Bitmaps.h"
#include "editor/drawing/Glyphs.h"
#include "editor/variantview/MenuControllers.h"
#include "editor/variantview/NoteVariantStrategy.h"
#include "editor/variantview/PreviewStepper.h"
#include "editor/variantview/VariantView.h"
#include "model/MidiChannels.h"
#include "platform/qt/QtColor.h"
#include "support/ManualTimer.h"
#include "support/RecordingMidi.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

using editor_fakes::kCMajor;
using editor_fakes::letViewTimerRest;
using editor_fakes::tickView;
using editor_fakes::TViewRig;
using namespace noteview;

namespace {

using Bytes = std::vector<std::uint8_t>;

using editor_fakes::midiKey;
using editor_fakes::noteOff;
using editor_fakes::noteOn;

// Pushes needed to pass a counter from its start.
int pushesToPass(int start, int step)
{
    return (TClipMaker::kPassLevel - start + step - 1) / step;
}

// Middle of the row of a pitch, in view pixels.
int rowMiddle(int pitch)
{
    return pitchRowTop(pitch) + 9;
}

class CountingMotiveListener : public TMotiveListener {
public:
    void motiveChanged() override { ++changes; }
    void positionChanged(int) override {}
    void beforeEdit() override {}
    int changes = 0;
};

// Whether a note-on of the key had been sent when the motive took the note (its
// last change of the act) and when the undo snapshot was taken: both redraw the
// cards, the look-ahead follows, and the user is to hear the pick before any of it.
class SoundedBeforeChangeListener : public TMotiveListener {
public:
    SoundedBeforeChangeListener(const testing_support::ScopedRecordingDriver& midi, Bytes noteOn)
        : midi(midi), expected(std::move(noteOn))
    {
    }
    void motiveChanged() override
    {
        changed = true;
        sounded = soundedNow();
    }
    void positionChanged(int) override {}
    // The undo snapshot before an edit redraws the card as well.
    void beforeEdit() override { soundedBeforeSnapshot = soundedBeforeSnapshot && soundedNow(); }

    bool soundedNow() const
    {
        for (const auto& message : midi.messages())
            if (message.bytes == expected)
                return true;
        return false;
    }

    const testing_support::ScopedRecordingDriver& midi;
    Bytes expected;
    bool changed = false;
    bool sounded = false;  // at the last change
    bool soundedBeforeSnapshot = true;  // at every snapshot taken
};

// Geometry and choices, computed without a view.

TEST(NoteGeometry, RowsOfPitchesAndPointers)
{
    struct Case {
        int pitch;
        int top;
    };
    for (const Case c : {Case{34, 31}, Case{33, 50}, Case{24, 221}, Case{13, 430}}) {
        EXPECT_EQ(pitchRowTop(c.pitch), c.top) << c.pitch;
        EXPECT_EQ(rowUnder(c.top), c.pitch) << c.pitch;
        EXPECT_EQ(rowUnder(c.top + kRowStep - 1), c.pitch) << c.pitch;
    }
    // The lowest row lies on the picture strip and is still under the pointer there.
    EXPECT_EQ(rowUnder(448), 13);
}

TEST(NoteGeometry, DurationsGrowOutwardFromTheMiddleLine)
{
    struct Case {
        int duration;
        int half;
        int x;
    };
    const Case cases[] = {{30, 0, 210}, {-30, 0, 210}, {120, 0, 123}, {240, 0, 7},
                          {30, 1, 29},  {120, 1, 116}, {-240, 1, 232}};
    for (const Case& c : cases)
        EXPECT_EQ(durationX(c.duration, c.half), c.x) << c.duration << " in half " << c.half;
}

TEST(NoteGeometry, RhythmStepIsTheCommonDivisorOfTheScheme)
{
    struct Case {
        TRhythmList scheme;
        int step;
    };
    const Case cases[] = {
        {{}, 30}, {{60, 120, 240}, 60}, {{-60, 90}, 30}, {{120, 240}, 120}, {{-240, 180}, 60}};
    for (const Case& c : cases)
        EXPECT_EQ(rhythmStep(c.scheme), c.step);
}

TEST(NoteGeometry, LengthSelectsTheShortestDurationThatReachesIt)
{
    struct Case {
        TRhythmList allowed;
        int length;
        short duration;
    };
    const Case cases[] = {
        {{60, 120, 240}, 30, 60},   {{60, 120, 240}, 90, 120}, {{60, 120, 240}, 120, 120},
        {{60, 120}, 180, 120},      {{180}, 30, 180},          {{-120, -60}, 90, -120},
        {{240, 60, 120}, 61, 120},  {{}, 60, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(durationForLength(c.allowed, c.length), c.duration) << "length " << c.length;
}

TEST(NoteGeometry, ClickPositionSelectsADuration)
{
    const TRhythmList allowed{60, 120, 240};
    struct Case {
        int x;
        int half;
        short duration;
    };
    const Case cases[] = {
        {10, 1, 60},    // a sixteenth's column: the next longer
        {40, 1, 60},    // the eighth itself
        {100, 1, 120},  // four columns
        {150, 1, 240},  // six columns: the next longer
        {235, 1, 240},  // beyond every column: the last
        {229, 0, 60},   {10, 0, 240},
    };
    for (const Case& c : cases)
        EXPECT_EQ(durationAtX(allowed, c.x, c.half), c.duration) << "x " << c.x << " half " << c.half;
    EXPECT_EQ(durationAtX({-90}, 200, 1), -90);
}

TEST(NoteGeometry, PushArrowShrinksWithTheRemainingPush)
{
    struct Case {
        int percent;
        int length;
    };
    for (const Case c : {Case{100, 24}, Case{99, 24}, Case{98, 23}, Case{50, 12}, Case{10, 2}, Case{0, 0}})
        EXPECT_EQ(pushArrowLength(c.percent), c.length) << c.percent;
}

// The strategies in a view over the fake main window, the pointer held in memory.

class NoteStrategyTest : public EditorTest {
protected:
    void SetUp() override
    {
        rig->service.player.open(0);
        midi.clear();
    }

    TVariantView& view() { return *rig->view; }
    TNoteVariantStrategy& strategy(int half) { return dynamic_cast<TNoteVariantStrategy&>(*view().getStrategy(half)); }
    TClipMaker& clips() { return view().getClipMaker(); }
    TScheme& scheme() { return rig->service.scheme; }

    std::vector<Bytes> sent() const
    {
        std::vector<Bytes> out;
        for (const auto& message : midi.messages())
            out.push_back(message.bytes);
        return out;
    }
    bool wasSent(const Bytes& bytes) const
    {
        const auto all = sent();
        return std::find(all.begin(), all.end(), bytes) != all.end();
    }

    // One move of the hand during the drag, forwarded as the canvas does.
    void dragTo(int x, int y)
    {
        const platform::ScreenPoint point = rig->screenPoint(x, y);
        rig->pointer->moveTo(point);
        view().trackMouse(Qt::NoModifier, point.x, point.y);
    }
    // Keeps pushing at the point until the edge gives way; returns the moves it
    // took (the warp of a bounce makes no move of its own), or -1 when the edge
    // held for all of them. The view's timer ticks that often after each move, as
    // it does between the moves of a real hand.
    int pushUntilPassed(int x, int y, int maxMoves = 200, int ticksAfterEachMove = 0)
    {
        const int half = view().getCurrentHalf();
        const TRect before = clips().getCurrentRect();
        int pushes = 0;
        for (int move = 0; move < maxMoves; ++move) {
            // After the first move the hand pushes on from wherever a bounce left the pointer.
            const int row = move == 0 ? y : rig->pointer->position().y - rig->screenPoint(0, 0).y;
            dragTo(x, row);
            ++pushes;
            for (int tick = 0; tick < ticksAfterEachMove; ++tick)
                tickView(timers.service());
            const TRect now = clips().getCurrentRect();
            if (view().getCurrentHalf() != half || now.left != before.left || now.right != before.right)
                return pushes;
        }
        return -1;
    }
    // A press and release of the standing editor at a view point.
    void clickAt(int x, int y)
    {
        const platform::ScreenPoint point = rig->screenPoint(x, y);
        rig->pointer->moveTo(point);
        view().viewMouseDown(Qt::LeftButton, Qt::NoModifier, x, y);
        view().viewMouseUp();
    }
    // The popup is shown and released at once, so the editor stands open.
    void standOpen()
    {
        rig->showNotes();
        ASSERT_FALSE(view().hidePopup());
    }
    const TClipMaker::TOneClip& noteClip()
    {
        const auto found = std::find_if(clips().clips.begin(), clips().clips.end(),
                                        [](const TClipMaker::TOneClip& clip) { return clip.id == kNoteClip; });
        EXPECT_NE(found, clips().clips.end());
        return *found;
    }
    // The candidate of a half nearest to a pitch that is a note of positive length.
    int nearestCandidate(int half, int pitch)
    {
        int best = NO_PITCH;
        for (const TScVariant& candidate : strategy(half).getCandidates())
            if (candidate.pitch != NO_PITCH && !candidate.durations.empty() && candidate.durations.front() > 0
                && (best == NO_PITCH || std::abs(candidate.pitch - pitch) < std::abs(best - pitch)))
                best = candidate.pitch;
        return best;
    }
    int runningTimers() { return timers.service().runningCount(); }
    COLORREF backPixel(int x, int y) { return platform::toColorRef(view().getBackBuffer().pixelColor(x, y)); }

    testing_support::ScopedManualTimers timers;
    testing_support::ScopedRecordingDriver midi;
    std::unique_ptr<TViewRig> rig = std::make_unique<TViewRig>();
};

TEST_F(NoteStrategyTest, PlatformTuningsSupplyTheirTimerAndPushValues)
{
    struct Case {
        std::unique_ptr<TNoteVariantStrategy> strategy;
        int period, forward, backward, margin, delay, defaultDelay;
    };
    Case cases[] = {
        {std::make_unique<TXPNoteVariantStrategy>(&view()), 1, 80, 128, 2, 6, TXPNoteVariantStrategy::getDefaultCursorDelay()},
        {std::make_unique<TNTNoteVariantStrategy>(&view()), 1, 128, 80, 2, 5, TNTNoteVariantStrategy::getDefaultCursorDelay()},
        {std::make_unique<TWindowsNoteVariantStrategy>(&view()), 2, 100, 80, 2, 7,
         TWindowsNoteVariantStrategy::getDefaultCursorDelay()},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.strategy->getTimerPeriod(), c.period);
        EXPECT_EQ(c.strategy->getForwardPushStart(), c.forward);
        EXPECT_EQ(c.strategy->getBackwardPushStart(), c.backward);
        EXPECT_EQ(c.strategy->getPushStepMargin(), c.margin);
        EXPECT_EQ(c.defaultDelay, c.delay);
    }
}

TEST_F(NoteStrategyTest, CandidatesStopAtTheModelsEnd)
{
    rig->showNotes();
    TNoteVariantStrategy& waiting = strategy(1);
    ASSERT_TRUE(waiting.computeVariants(120));
    EXPECT_EQ(waiting.getCandidatesPosition(), 120);
    // Without chords every pitch of the melody range is offered, each only as long
    // as the measure has room.
    EXPECT_EQ(waiting.getCandidates().size(), static_cast<std::size_t>(kHighestPitch - kLowestPitch + 1));
    EXPECT_EQ(longestDuration(waiting.getCandidates()), 120);

    const int end = view().getModel()->getEndPosition();
    EXPECT_FALSE(waiting.computeVariants(end));
    EXPECT_TRUE(waiting.isEmpty());
    EXPECT_EQ(waiting.getCandidatesPosition(), -1);
}

TEST_F(NoteStrategyTest, CandidatesOverAMotiveThatContinuesAnotherReadTheChordListOnce)
{
    // A model with a chord source shows a list rebuilt on every request: the chord
    // found in one request must not be read from another (the sanitizer sees it).
    TMotive source{kCMajor, editor_fakes::kTwoFour};
    TChord before(0, 3, 0);
    before.setVoices({23, 20, 18, 9});
    source.chords.push_back(before);
    TChord own(4, 3, 0);
    own.setVoices({25, 22, 20, 11});
    rig->motive.chords.push_back(own);
    view().showPopup(&scheme(),
                     std::make_unique<TEditMotiveVariantModel>(&rig->assistant, &rig->motive, &source,
                                                               rig->motive.getStartTime(), CONTEXT_NONE, nullptr),
                     100, 600);
    TNoteVariantStrategy& waiting = strategy(1);
    ASSERT_TRUE(waiting.computeVariants(0));
    EXPECT_FALSE(waiting.getCandidates().empty());
}

TEST_F(NoteStrategyTest, NoteClipFacesThePassEdgeInwardAndTheLengtheningEdgeOutward)
{
    rig->showNotes();
    TNoteVariantStrategy& s = strategy(1);  // waiting half: candidates up to a half note
    int originX = 0;
    int originY = 0;
    view().getScreenOrigin(originX, originY);
    using D = TClipMaker::TDirection;
    const int c = rig->service.cursorDelay;
    const D pass0(TClipMaker::kRightEdge, 80, c, true);
    const D pass1(TClipMaker::kLeftEdge, 80, c, true);
    const D grow0(TClipMaker::kLeftEdge, 128, c - 2, false);
    const D grow1(TClipMaker::kRightEdge, 128, c - 2, false);
    struct Case {
        int length;
        int half;
        bool pass;
        int left, right;  // view x, right exclusive
        std::vector<D> directions;
    };
    const Case cases[] = {
        {60, 1, true, 239, 240 + 58, {pass1, grow1}},
        {240, 1, true, 239, 240 + 232, {pass1}},  // as long as any candidate: no growing
        {60, 0, false, 239 - 58, 240, {grow0}},
        {90, 0, true, 239 - 87, 240, {grow0, pass0}},
    };
    for (const Case& k : cases) {
        s.setUpNoteClip(k.length, k.half, k.pass);
        const TClipMaker::TOneClip& clip = noteClip();
        EXPECT_EQ(clip.rect.left, originX + k.left) << k.length << " " << k.half;
        EXPECT_EQ(clip.rect.right, originX + k.right) << k.length << " " << k.half;
        EXPECT_EQ(clip.rect.top, originY);
        EXPECT_EQ(clip.rect.bottom, originY + TVariantView::kViewHeight);
        ASSERT_EQ(clip.directions.size(), k.directions.size()) << k.length << " " << k.half;
        for (std::size_t i = 0; i < k.directions.size(); ++i) {
            EXPECT_EQ(clip.directions[i].key, k.directions[i].key);
            EXPECT_EQ(clip.directions[i].start, k.directions[i].start);
            EXPECT_EQ(clip.directions[i].step, k.directions[i].step);
            EXPECT_EQ(clip.directions[i].sameRowOnly, k.directions[i].sameRowOnly);
        }
    }
}

TEST_F(NoteStrategyTest, PushingThroughTheMiddleEntersTheHoveredRowOfTheOtherHalf)
{
    rig->showNotes();
    const int pitch = 22;
    dragTo(200, rowMiddle(pitch));
    EXPECT_EQ(strategy(1).getHoveredRow(), pitch);

    const int pushes = pushUntilPassed(239, rowMiddle(pitch));
    EXPECT_EQ(pushes, pushesToPass(80, rig->service.cursorDelay));
    ASSERT_EQ(view().getCurrentHalf(), 1);
    EXPECT_EQ(view().getPassCount(), 1);

    // The note takes the first duration the candidate allows, at the position.
    ASSERT_EQ(rig->motive.notes.size(), 1u);
    const TNote& note = rig->motive.notes.front();
    EXPECT_EQ(note.time, 0);
    EXPECT_EQ(note.pitch, pitch);
    EXPECT_EQ(note.duration, 30);
    EXPECT_EQ(strategy(1).getEnteredNote().pitch, pitch);
    // Heard on the note preview channel, after the accented click of the downbeat.
    EXPECT_TRUE(wasSent(noteOn(DRAFT_MELODY_CHANNEL, midiKey(pitch), DRAFT_MELODY_VELOCITY)));
    EXPECT_TRUE(wasSent(
        noteOn(DRUM_CHANNEL, rig->service.instruments.voice[UP_BEAT_DRUM_VOICE], DRUM_BAR_VELOCITY)));
    // The pointer landed in the new half's clip, and the waiting half looks ahead.
    const platform::ScreenPoint pointer = rig->pointer->position();
    const TRect rect = clips().getCurrentRect();
    EXPECT_GE(pointer.x, rect.left);
    EXPECT_LT(pointer.x, rect.right);
    EXPECT_EQ(strategy(0).getCandidatesPosition(), 30);
}

TEST_F(NoteStrategyTest, ChangingRowsWhilePushingStartsThePushOver)
{
    rig->showNotes();
    const int first = 22;
    const int second = 27;
    dragTo(200, rowMiddle(first));
    dragTo(239, rowMiddle(first));
    for (int move = 0; move < 10; ++move)  // on from where each bounce left the pointer
        dragTo(239, rig->pointer->position().y - rig->screenPoint(0, 0).y);
    EXPECT_LT(clips().remainingPushPercent(TClipMaker::kRightEdge), 100);
    EXPECT_EQ(view().getCurrentHalf(), 0);

    // Along the edge to another row: the push begins again from its start.
    const int pushes = pushUntilPassed(239, rowMiddle(second));
    // The move onto the row only resets, and the first move at the edge there is
    // off the row of the last tracked move: it bounces without counting.
    EXPECT_EQ(pushes, pushesToPass(80, rig->service.cursorDelay) + 2);
    ASSERT_EQ(rig->motive.notes.size(), 1u);
    EXPECT_EQ(rig->motive.notes.front().pitch, second);
}

TEST_F(NoteStrategyTest, PushingOutwardLengthensTheNoteStepByStep)
{
    rig->showNotes();
    const int pitch = 25;
    dragTo(200, rowMiddle(pitch));
    ASSERT_GT(pushUntilPassed(239, rowMiddle(pitch)), 0);
    ASSERT_EQ(view().getCurrentHalf(), 1);
    TNoteVariantStrategy& current = strategy(1);
    ASSERT_EQ(current.getEnteredLength(), 30);
    midi.clear();

    const int step = rig->service.cursorDelay - 2;
    for (int length : {60, 90}) {
        // The outer edge of the clip: the column where the entered length ends.
        const int edge = TVariantView::kMiddleX + (length - 30) / 30 * 29;
        EXPECT_EQ(pushUntilPassed(edge, rowMiddle(pitch)), pushesToPass(128, step));
        EXPECT_EQ(current.getEnteredLength(), length);
        ASSERT_EQ(rig->motive.notes.size(), 1u);
        EXPECT_EQ(rig->motive.notes.front().duration, length);
        EXPECT_EQ(view().getCurrentHalf(), 1);
    }
    // An unaccented click per step; the next position moved with the note's end.
    EXPECT_TRUE(wasSent(noteOn(DRUM_CHANNEL, rig->service.instruments.voice[DRUM_VOICE], DRUM_VELOCITY)));
    EXPECT_EQ(strategy(0).getCandidatesPosition(), 90);
}

TEST_F(NoteStrategyTest, LengtheningStopsAtTheLongestCandidate)
{
    rig->showNotes();
    dragTo(200, rowMiddle(20));
    ASSERT_GT(pushUntilPassed(239, rowMiddle(20)), 0);
    TNoteVariantStrategy& current = strategy(1);
    const int longest = longestDuration(current.getCandidates());
    for (int push = 0; push < 20 && current.getEnteredLength() < longest; ++push)
        current.edgePushed(kNoteClip, TClipMaker::kRightEdge, false);
    EXPECT_EQ(current.getEnteredLength(), longest);
    // The clip keeps only its pass edge, and more pushes change nothing.
    ASSERT_EQ(noteClip().directions.size(), 1u);
    EXPECT_TRUE(noteClip().directions.front().sameRowOnly);
    current.edgePushed(kNoteClip, TClipMaker::kRightEdge, false);
    EXPECT_EQ(current.getEnteredLength(), longest);
    EXPECT_EQ(rig->motive.notes.front().duration, longest);
}

TEST_F(NoteStrategyTest, ClicksPickTheRowAndTheDurationUnderThePointer)
{
    standOpen();
    struct Case {
        int x;  // view x in half 1
        int y;
        int pitch;
        short duration;
    };
    const Case cases[] = {
        {239 + 10, rowMiddle(20), 20, 30},
        {239 + 100, pitchRowTop(31) + 2, 31, 120},
        {239 + 235, rowMiddle(28), 28, 240},
        {239 + 40, 5, 34, 60},     // in the header: the nearest row
        {239 + 40, 447, 13, 60},  // the lowest row, on the picture strip
    };
    for (const Case& c : cases) {
        clickAt(c.x, c.y);
        ASSERT_EQ(view().getCurrentHalf(), 1);
        const TNote& entered = strategy(1).getEnteredNote();
        EXPECT_EQ(entered.pitch, c.pitch) << c.x << "," << c.y;
        EXPECT_EQ(entered.duration, c.duration) << c.x << "," << c.y;
        // Each click replaces the note at the position.
        ASSERT_FALSE(rig->motive.notes.empty());
        EXPECT_EQ(rig->motive.notes.front(), entered);
    }
}

// A click in the standing editor, a Ctrl move onto another row of the held editor
// and a pass through the middle each sound their note before the motive changes.
TEST_F(NoteStrategyTest, EveryActSoundsItsNoteBeforeTheMotiveChanges)
{
    const auto expectSoundedFirst = [&](int pitch, const char* act, const auto& perform) {
        SoundedBeforeChangeListener listener(midi, noteOn(DRAFT_MELODY_CHANNEL, midiKey(pitch), DRAFT_MELODY_VELOCITY));
        rig->motive.listener = &listener;
        midi.clear();
        perform();
        rig->motive.listener = nullptr;
        EXPECT_TRUE(listener.changed) << act << ": the motive did not change";
        EXPECT_TRUE(listener.sounded) << act << ": the note sounded only after the motive changed";
        EXPECT_TRUE(listener.soundedBeforeSnapshot) << act << ": the note sounded only after the undo snapshot";
    };

    // A click on a row of the standing editor.
    standOpen();
    expectSoundedFirst(28, "click", [&] { clickAt(239 + 235, rowMiddle(28)); });

    // A Ctrl move onto another row while the button is held.
    rig->pointer->moveTo(rig->screenPoint(239 + 40, rowMiddle(20)));
    view().viewMouseDown(Qt::LeftButton, Qt::NoModifier, 239 + 40, rowMiddle(20));
    ASSERT_EQ(strategy(1).getEnteredNote().pitch, 20);
    rig->pointer->moveTo(rig->screenPoint(239 + 40, rowMiddle(26)));
    expectSoundedFirst(26, "Ctrl move",
                       [&] { view().viewMouseMove(Qt::ControlModifier, 239 + 40, rowMiddle(26)); });
    EXPECT_EQ(strategy(1).getEnteredNote().pitch, 26);
    view().viewMouseUp();

    // A pass through the middle of a held editor enters the hovered row.
    rig.reset();  // the old rig hands the pointer back before the new one takes it
    rig = std::make_unique<TViewRig>();
    rig->service.player.open(0);
    rig->showNotes();
    dragTo(200, rowMiddle(22));
    expectSoundedFirst(22, "pass", [&] { ASSERT_GT(pushUntilPassed(239, rowMiddle(22)), 0); });
    EXPECT_EQ(strategy(1).getEnteredNote().pitch, 22);
}

TEST_F(NoteStrategyTest, ARestIsOnlyAnnounced)
{
    rig->showNotes();
    scheme().setRhythmScheme({-120, 120}, true);
    scheme().rhythmCursor = 0;
    view().refreshHalves();
    ASSERT_EQ(strategy(1).getCandidates().size(), 1u);
    const TScVariant& rest = *strategy(1).getCandidates().begin();
    ASSERT_EQ(rest.durations, TRhythmList{-120});

    CountingMotiveListener listener;
    rig->motive.listener = &listener;
    midi.clear();
    dragTo(200, rowMiddle(rest.pitch));
    ASSERT_GT(pushUntilPassed(239, rowMiddle(rest.pitch)), 0);
    rig->motive.listener = nullptr;

    EXPECT_TRUE(strategy(1).getEnteredNote().isRest());
    EXPECT_TRUE(rig->motive.notes.empty());
    EXPECT_EQ(listener.changes, 1);
    EXPECT_FALSE(wasSent(noteOn(DRAFT_MELODY_CHANNEL, midiKey(rest.pitch), DRAFT_MELODY_VELOCITY)));
    // The next candidates start after the rest.
    EXPECT_EQ(strategy(0).getCandidatesPosition(), 120);
}

TEST_F(NoteStrategyTest, MenuStandsBesideTheEnteredNoteOrAtItsDefaultPoint)
{
    standOpen();
    // Nothing entered yet: the current half is empty and the menu waits at its default.
    EXPECT_EQ(strategy(0).getMenuController().getOrigin(), TNoteMenuController::getDefaultOrigin());

    clickAt(239 + 40, rowMiddle(20));
    TNoteMenuController& menu = strategy(1).getMenuController();
    const TMenuPoint origin = TNoteMenuController::getOriginNearNote(20, 60, 1);
    EXPECT_EQ(menu.getOrigin(), origin);
    // Drawn after the release: six items stacked downward from the origin, 2 pixels overlapping.
    const auto& rects = menu.getItems();
    ASSERT_EQ(rects.size(), 6u);
    for (std::size_t i = 0; i < rects.size(); ++i) {
        EXPECT_EQ(rects[i].left, origin.x);
        EXPECT_EQ(rects[i].top, origin.y + 38 * static_cast<int>(i));
        EXPECT_EQ(rects[i].right - rects[i].left, 60);
        EXPECT_EQ(rects[i].bottom - rects[i].top, 40);
    }
}

TEST_F(NoteStrategyTest, MenuHintsAndActionsMoveTheModel)
{
    standOpen();
    clickAt(239 + 40, rowMiddle(20));  // an eighth at 0
    clickAt(199, rowMiddle(22));       // the waiting half: an eighth at 60
    clickAt(239 + 40, rowMiddle(24));  // an eighth at 120
    ASSERT_EQ(rig->motive.notes.size(), 3u);
    ASSERT_EQ(view().getCurrentHalf(), 1);
    ASSERT_EQ(view().getModel()->getPosition(), 120);
    TNoteMenuController& menu = strategy(1).getMenuController();
    const auto rects = menu.getItems();
    ASSERT_EQ(rects.size(), 6u);

    // Hover: each item's hint, outside them the editor's own.
    struct Hover {
        int item;
        std::string hint;
    };
    const Hover hovers[] = {{0, "to the previous motive"}, {2, "to the start of takt/motive"},
                            {4, "to the next note"}, {-1, "motive editor"}};
    for (const Hover& h : hovers) {
        const int x = h.item < 0 ? 5 : rects[static_cast<std::size_t>(h.item)].left + 5;
        const int y = h.item < 0 ? 5 : rects[static_cast<std::size_t>(h.item)].top + 5;
        view().viewMouseMove(Qt::NoModifier, TVariantView::kMiddleX + x, y);
        ASSERT_FALSE(rig->service.captions.empty());
        EXPECT_EQ(rig->service.captions.back(), h.hint);
    }

    // Items that cannot move leave the halves as they are.
    const auto press = [&](int item) {
        const TRectWithCheck& r = rects[static_cast<std::size_t>(item)];
        clickAt(TVariantView::kMiddleX + r.left + 5, r.top + 5);
    };
    press(TNoteMenuController::kNextMotive);
    EXPECT_EQ(view().getModel()->getPosition(), 120);
    EXPECT_FALSE(strategy(1).isEmpty());

    // The previous note: the position moves back and both halves start afresh there.
    press(TNoteMenuController::kPreviousNote);
    EXPECT_EQ(view().getModel()->getPosition(), 60);
    EXPECT_TRUE(view().isHalfEmpty(view().getCurrentHalf()));
    EXPECT_EQ(strategy(view().otherHalf()).getCandidatesPosition(), 60);
    EXPECT_EQ(view().getLookAheadFlags(), 0);

    press(TNoteMenuController::kMotiveStart);
    EXPECT_EQ(view().getModel()->getPosition(), 0);
    // The release clears the highlight of the pressed item and nothing else.
    EXPECT_EQ(strategy(view().getCurrentHalf()).getMenuController().getHighlightedItem(), -1);
}

TEST_F(NoteStrategyTest, CtrlStepsThroughThePreviousAndTheEnteredNote)
{
    standOpen();
    clickAt(239 + 40, rowMiddle(20));  // an eighth at 0 in half 1
    rig->pointer->moveTo(rig->screenPoint(199, rowMiddle(23)));
    view().viewMouseDown(Qt::LeftButton, Qt::NoModifier, 199, rowMiddle(23));  // an eighth at 60 in half 0
    ASSERT_EQ(view().getCurrentHalf(), 0);
    ASSERT_EQ(strategy(0).getEnteredNote().pitch, 23);
    midi.clear();

    view().viewMouseMove(Qt::ControlModifier, 199, rowMiddle(23));
    TPreviewStepper& stepper = strategy(0).getPreviewStepper();
    ASSERT_TRUE(stepper.isActive());
    ASSERT_EQ(stepper.getTicksPerStage(), TPreviewStepper::kStageMs / strategy(0).getTimerPeriod());

    const auto ticks = [&](int count) {
        for (int i = 0; i < count; ++i)
            view().timerTick();
    };
    const int stage = stepper.getTicksPerStage();
    ticks(stage - 1);
    EXPECT_TRUE(sent().empty());
    ticks(1);  // stage 1: the note before the position, marked in the waiting half
    const Bytes offEntered = noteOff(DRAFT_MELODY_CHANNEL, midiKey(23), DRAFT_MELODY_VELOCITY);
    const Bytes onBefore = noteOn(DRAFT_MELODY_CHANNEL, midiKey(20), DRAFT_MELODY_VELOCITY);
    EXPECT_EQ(sent(), (std::vector<Bytes>{offEntered, onBefore}));
    EXPECT_EQ(platform::toColorRef(view().getScreenImage().pixelColor(TVariantView::kMiddleX + 10, rowMiddle(20))),
              0x00FF00u);
    ticks(stage);  // stage 2: then the entered note
    EXPECT_EQ(sent(), (std::vector<Bytes>{offEntered, onBefore,
                                          noteOff(DRAFT_MELODY_CHANNEL, midiKey(20), DRAFT_MELODY_VELOCITY),
                                          noteOn(DRAFT_MELODY_CHANNEL, midiKey(23), DRAFT_MELODY_VELOCITY)}));
    ticks(3 * stage);  // stage 3 redraws; then the stepper rests
    EXPECT_EQ(stepper.getStage(), TPreviewStepper::kLastStage);
    EXPECT_EQ(sent().size(), 4u);

    // With Ctrl held, moving to another row re-enters the note with that pitch at once.
    rig->pointer->moveTo(rig->screenPoint(100, rowMiddle(26)));
    view().viewMouseMove(Qt::ControlModifier, 100, rowMiddle(26));
    EXPECT_EQ(strategy(0).getEnteredNote().pitch, 26);
    EXPECT_EQ(stepper.getStage(), 0);
    const auto at60 = std::find_if(rig->motive.notes.begin(), rig->motive.notes.end(),
                                   [](const TNote& n) { return n.time == 60; });
    ASSERT_NE(at60, rig->motive.notes.end());
    EXPECT_EQ(at60->pitch, 26);
    EXPECT_EQ(at60->duration, 60);

    view().viewMouseMove(Qt::NoModifier, 100, rowMiddle(26));
    EXPECT_FALSE(stepper.isActive());
    view().viewMouseUp();
}

// The view's timer pushes on between the moves of a hand against the edge. After
// a rest mid-drag the drag's next move wakes it, so passing takes no more moves
// than before the rest.
TEST_F(NoteStrategyTest, ARestMidDragLeavesThePushAsQuickAsBefore)
{
    constexpr int kTicksPerMove = 4;
    rig->showNotes();
    dragTo(200, rowMiddle(22));
    const int before = pushUntilPassed(239, rowMiddle(22), 200, kTicksPerMove);
    ASSERT_EQ(view().getCurrentHalf(), 1);
    ASSERT_GT(before, 0);
    // The ticks pushed as well: fewer moves than the pass takes pushes.
    ASSERT_LT(before, pushesToPass(80, rig->service.cursorDelay));

    ASSERT_TRUE(letViewTimerRest(timers.service()));
    const int pitch = nearestCandidate(0, 22);
    ASSERT_NE(pitch, NO_PITCH);
    dragTo(250, rowMiddle(pitch));
    EXPECT_EQ(runningTimers(), 1) << "the drag's move woke the timer";
    const int after = pushUntilPassed(239, rowMiddle(pitch), 200, kTicksPerMove);
    EXPECT_EQ(view().getCurrentHalf(), 0);
    EXPECT_GT(after, 0);
    EXPECT_LE(after, before + 1) << before << " moves to pass before the rest";
}

// Ctrl held on a move of the drag after a rest: the previews step on the ticks
// the move woke, the note before the position after one stage, the entered note
// after two.
TEST_F(NoteStrategyTest, CtrlPreviewsSoundAfterARestMidDrag)
{
    rig->showNotes();
    dragTo(200, rowMiddle(22));
    ASSERT_GT(pushUntilPassed(239, rowMiddle(22)), 0);
    const int second = nearestCandidate(0, 25);
    ASSERT_NE(second, NO_PITCH);
    dragTo(250, rowMiddle(second));
    ASSERT_GT(pushUntilPassed(239, rowMiddle(second)), 0);
    ASSERT_EQ(view().getCurrentHalf(), 0);
    ASSERT_EQ(strategy(0).getEnteredNote().pitch, second);

    ASSERT_TRUE(letViewTimerRest(timers.service()));
    midi.clear();
    const platform::ScreenPoint at = rig->pointer->position();
    view().trackMouse(Qt::ControlModifier, at.x, at.y);
    TPreviewStepper& stepper = strategy(0).getPreviewStepper();
    ASSERT_TRUE(stepper.isActive());
    for (int i = 0; i < stepper.getTicksPerStage(); ++i)
        tickView(timers.service());
    EXPECT_TRUE(wasSent(noteOn(DRAFT_MELODY_CHANNEL, midiKey(22), DRAFT_MELODY_VELOCITY)));
    for (int i = 0; i < stepper.getTicksPerStage(); ++i)
        tickView(timers.service());
    EXPECT_TRUE(wasSent(noteOn(DRAFT_MELODY_CHANNEL, midiKey(second), DRAFT_MELODY_VELOCITY)));
    EXPECT_EQ(stepper.getStage(), 2);
}

// A release ends the Ctrl previews. The standing editor's timer then stays off
// while the pointer only hovers, with or without Ctrl: hover shows the menu hints
// and enters nothing.
TEST_F(NoteStrategyTest, AfterACtrlPressAHoverEntersNothing)
{
    standOpen();
    clickAt(239 + 40, rowMiddle(20));
    rig->pointer->moveTo(rig->screenPoint(199, rowMiddle(23)));
    view().viewMouseDown(Qt::LeftButton, Qt::NoModifier, 199, rowMiddle(23));
    view().viewMouseMove(Qt::ControlModifier, 199, rowMiddle(23));
    TPreviewStepper& stepper = strategy(0).getPreviewStepper();
    ASSERT_TRUE(stepper.isActive());
    view().viewMouseUp();
    EXPECT_FALSE(stepper.isActive()) << "the release ends the Ctrl previews";
    EXPECT_EQ(runningTimers(), 0);

    const TNoteList notes = rig->motive.notes;
    midi.clear();
    struct Hover {
        int pitch;
        Qt::KeyboardModifiers keys;
    };
    for (const Hover hover : {Hover{27, Qt::NoModifier}, Hover{25, Qt::ControlModifier}, Hover{21, Qt::NoModifier}}) {
        rig->pointer->moveTo(rig->screenPoint(100, rowMiddle(hover.pitch)));
        view().viewMouseMove(hover.keys, 100, rowMiddle(hover.pitch));
        EXPECT_EQ(runningTimers(), 0) << "hover over row " << hover.pitch;
        for (int i = 0; i < 5; ++i)
            tickView(timers.service());
    }
    EXPECT_EQ(rig->motive.notes, notes);
    EXPECT_TRUE(sent().empty());
}

TEST_F(NoteStrategyTest, HalvesDrawTheirStateAndTheLowestRowStaysVisible)
{
    rig->showNotes();
    TNoteVariantStrategy& waiting = strategy(1);
    waiting.paintHalf(1);
    // Every pitch is a chord tone here (no chord yet).
    const COLORREF chordTone = 0xFFD0DA;
    EXPECT_EQ(backPixel(120, rowMiddle(34)), chordTone);
    // The lowest row lies under the picture strip and shows through its white keys,
    // while the strip's dark strokes stay on it.
    // Its plain form: the current half beside it is empty.
    const TRect strip = glyphRects.variantStripGlyphs.noteRight;
    const QImage& sheet = *getGlyphSheet();
    const int y = rowMiddle(13);
    int lightSeen = 0;
    int darkSeen = 0;
    for (int x = 100; x < 200; ++x) {
        const COLORREF stripPixel =
            platform::toColorRef(sheet.pixelColor(strip.left + x, strip.top + y - kStripTop));
        if (x % 29 == 0)
            continue;  // the row's duration ticks
        if (stripPixel == 0xFFFFFFu) {
            EXPECT_EQ(backPixel(x, y), chordTone) << x;
            ++lightSeen;
        } else {
            EXPECT_EQ(backPixel(x, y), stripPixel & chordTone) << x;
            ++darkSeen;
        }
    }
    EXPECT_GT(lightSeen, 0);
    EXPECT_GT(darkSeen, 0);
    EXPECT_EQ(backPixel(238, 300), 0xFFFFFFu);  // the waiting half is white
    // Its pass-edge line is the gauge of the push toward it.
    EXPECT_EQ(backPixel(0, 300), clips().getEdgeColor(TClipMaker::kRightEdge));

    strategy(0).paintHalf(0);
    EXPECT_EQ(backPixel(120, 300), 0xF0FBFFu);  // the current half, empty while pressing

    // After entering a note the current half shows it in its degree colour inside the chord-tone box.
    dragTo(200, rowMiddle(22));
    ASSERT_GT(pushUntilPassed(239, rowMiddle(22)), 0);
    strategy(1).paintHalf(1);
    EXPECT_EQ(backPixel(2, pitchRowTop(22) + 1), chordTone);
    EXPECT_EQ(backPixel(10, rowMiddle(22)), degreeColor(22, kCMajor));
}

}  // namespace
