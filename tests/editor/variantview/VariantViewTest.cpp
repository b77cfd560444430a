#include "editor/EditorFixture.h"
#include "editor/FakeServices.h"

#include "editor/canvas/UMotiveCanvas.h"
#include "editor/variantview/ChordVariantStrategy.h"
#include "editor/variantview/NoteVariantStrategy.h"
#include "editor/variantview/VariantView.h"
#include "platform/qt/UiThreadCalls.h"
#include "sound/Timer.h"
#include "support/ManualTimer.h"
#include "support/RecordingMidi.h"

#include <QCoreApplication>
#include <QThread>

#include <cstdint>
#include <memory>
#include <vector>

using editor_fakes::kCMajor;
using editor_fakes::kTwoFour;
using editor_fakes::letViewTimerRest;
using editor_fakes::tickView;
using editor_fakes::TViewRig;

namespace {

using Bytes = std::vector<std::uint8_t>;

using editor_fakes::midiKey;
using editor_fakes::noteOff;
using editor_fakes::noteOn;

TNote makeNote(int time, int pitch, short duration)
{
    TNote note(time, pitch, duration);
    return note;
}

TChord voicedTonic(int time, int soprano)
{
    TChord chord = createTonicThreeChord();
    chord.time = time;
    const int voices[4] = {soprano, soprano - 2, soprano - 4, soprano - 9};
    chord.setVoices(voices);
    return chord;
}

// Counts the posted timer ticks and hands each to the view, as the main window's
// message panel does.
class TickPanel : public QWidget {
public:
    bool event(QEvent* event) override
    {
        if (event->type() != TVariantView::kTimerTickEvent)
            return QWidget::event(event);
        ++ticks;
        if (view)
            view->timerTick();
        return true;
    }

    TVariantView* view = nullptr;
    int ticks = 0;
};

class VariantViewTest : public EditorTest {
protected:
    std::vector<Bytes> sent() const
    {
        std::vector<Bytes> out;
        for (const auto& message : midi.messages())
            out.push_back(message.bytes);
        return out;
    }
    void openPlayer()
    {
        rig->service.player.open(0);
        midi.clear();
    }
    TVariantView& view() { return *rig->view; }
    int runningTimers() { return timers.service().runningCount(); }

    // Outlive the rig: its timers and its player are released into them.
    testing_support::ScopedManualTimers timers;
    testing_support::ScopedRecordingDriver midi;
    std::unique_ptr<TViewRig> rig = std::make_unique<TViewRig>();
};

TEST(VariantViewHalves, HalfUnderX)
{
    struct Case {
        int x;
        int current;
        int half;
    };
    const Case cases[] = {{0, 1, 0}, {238, 1, 0}, {239, 0, 0}, {239, 1, 1}, {240, 0, 1}, {479, 0, 1}};
    for (const Case& c : cases)
        EXPECT_EQ(TVariantView::halfAt(c.x, c.current), c.half) << "x " << c.x << " current " << c.current;
}

TEST_F(VariantViewTest, ShowPopupSetsUpANoteEntryInHalfZero)
{
    rig->showNotes();

    EXPECT_TRUE(rig->window->isVisible());
    EXPECT_TRUE(view().isPressing());
    EXPECT_EQ(view().getCurrentHalf(), 0);
    ASSERT_NE(dynamic_cast<TXPNoteVariantStrategy*>(view().getStrategy(0)), nullptr);
    ASSERT_NE(dynamic_cast<TXPNoteVariantStrategy*>(view().getStrategy(1)), nullptr);
    // The waiting half already shows the candidates of the position; the current one has none yet.
    EXPECT_TRUE(view().isHalfEmpty(0));
    EXPECT_FALSE(view().isHalfEmpty(1));
    ASSERT_EQ(view().getClipMaker().listeners.size(), 1u);
    EXPECT_EQ(view().getClipMaker().listeners[0], view().getStrategy(0));
    EXPECT_EQ(view().getClipMaker().currentClip.id, noteview::kNoteClip);
    // No note before the position: the pointer starts 50 px left of the middle, half-way down.
    EXPECT_EQ(rig->pointer->position(), rig->screenPoint(190, 225));
    EXPECT_EQ(runningTimers(), 1);
    EXPECT_EQ(timers.service().lastPeriod(), 1u);
    ASSERT_FALSE(rig->service.captions.empty());
    EXPECT_EQ(rig->service.captions.back(), "motive editor");
}

TEST_F(VariantViewTest, PointerStartsOnTheRowOfTheNoteBeforeThePosition)
{
    rig->motive.notes.push_back(makeNote(0, 20, 60));
    std::unique_ptr<TVariantModel> owned = rig->newNoteModel();
    TVariantModel* model = owned.get();  // the view owns it from the show on
    model->setPosition(60);
    view().showPopup(&rig->service.scheme, std::move(owned), 100, 600);

    EXPECT_EQ(rig->pointer->position(), rig->screenPoint(190, noteview::pitchRowTop(20) + 9));
}

TEST_F(VariantViewTest, ASecondShowAfterExactlyOnePassStartsInTheOtherHalf)
{
    struct Case {
        int passes;
        bool samePosition;
        bool chordModel;
        int half;
    };
    const Case cases[] = {
        {0, true, false, 0}, {1, true, false, 1}, {2, true, false, 0}, {1, false, false, 0}, {1, true, true, 0},
    };
    for (const Case& c : cases) {
        rig = std::make_unique<TViewRig>();
        rig->showNotes();
        for (int i = 0; i < c.passes; ++i)
            view().raisePassCount();
        view().closeEditor();
        if (!c.samePosition)
            rig->motive.setZatakt(60);
        if (c.chordModel)
            rig->showChords();
        else
            rig->showNotes();
        EXPECT_EQ(view().getCurrentHalf(), c.half)
            << "passes " << c.passes << " same position " << c.samePosition << " chords " << c.chordModel;
    }
}

TEST_F(VariantViewTest, AThirdShowAfterAnotherSinglePassReturnsToHalfZero)
{
    rig->showNotes();
    view().raisePassCount();
    view().closeEditor();
    rig->showNotes();
    ASSERT_EQ(view().getCurrentHalf(), 1);
    view().raisePassCount();
    view().closeEditor();
    rig->showNotes();
    EXPECT_EQ(view().getCurrentHalf(), 0);

    view().closeEditor();
    view().resetHalfMemory();
    rig->showNotes();
    EXPECT_EQ(view().getCurrentHalf(), 0);
}

TEST_F(VariantViewTest, ReleaseBeforeAnyPassLeavesAStandingEditor)
{
    struct Case {
        bool withActiveControl;
    };
    for (const Case c : {Case{false}, Case{true}}) {
        rig = std::make_unique<TViewRig>();
        QWidget activeControl;
        if (c.withActiveControl)
            rig->service.setActiveControl(&activeControl);
        rig->showNotes();

        EXPECT_FALSE(view().hidePopup());
        EXPECT_TRUE(rig->window->isVisible());
        EXPECT_FALSE(view().isPressing());
        EXPECT_NE(view().getModel(), nullptr);
        EXPECT_EQ(runningTimers(), 0);
        EXPECT_EQ(rig->service.scrollCount, 1);
        EXPECT_TRUE(rig->service.played.empty());
        // The side of the main window that started the edit is disabled until the close.
        EXPECT_EQ(rig->service.mainWindowEnabled, c.withActiveControl);
        EXPECT_EQ(activeControl.isEnabled(), !c.withActiveControl);

        view().closeEditor();
        EXPECT_FALSE(rig->window->isVisible());
        EXPECT_EQ(view().getModel(), nullptr);
        EXPECT_EQ(view().getStrategy(0), nullptr);
        EXPECT_TRUE(rig->service.mainWindowEnabled);
        EXPECT_TRUE(activeControl.isEnabled());
        rig->service.activeControl = nullptr;
    }
}

// The editor closed while the button is still held on the card (its own close,
// or a self-test's close step): the close gave the main window back, and the
// release that follows finds nothing to keep open, disable or play.
TEST_F(VariantViewTest, AReleaseAfterTheEditorClosedMidDragLeavesTheMainWindowUsable)
{
    struct Case {
        bool withActiveControl;
        bool crossedTheMiddle;
    };
    for (const Case c : {Case{false, false}, Case{true, false}, Case{false, true}}) {
        SCOPED_TRACE(testing::Message() << "active control " << c.withActiveControl << " crossed "
                                        << c.crossedTheMiddle);
        rig = std::make_unique<TViewRig>();
        QWidget activeControl;
        if (c.withActiveControl)
            rig->service.setActiveControl(&activeControl);
        rig->showNotes();
        if (c.crossedTheMiddle)
            view().trackMouse({}, rig->screenPoint(300, 225).x, rig->screenPoint(300, 225).y);

        view().closeEditor();
        // The hand drags on over the closed editor.
        view().trackMouse({}, rig->screenPoint(200, 225).x, rig->screenPoint(200, 225).y);
        EXPECT_EQ(runningTimers(), 0);

        EXPECT_FALSE(view().hidePopup());
        EXPECT_TRUE(rig->service.mainWindowEnabled);
        EXPECT_TRUE(activeControl.isEnabled());
        EXPECT_FALSE(rig->window->isVisible());
        EXPECT_FALSE(view().isPressing());
        EXPECT_EQ(runningTimers(), 0);
        EXPECT_EQ(rig->service.scrollCount, 0);
        rig->service.activeControl = nullptr;
    }
}

// A standing editor whose motive goes with its owner (a dialog's staff, a card, a
// way result): it closes and gives the main window back, whatever role the motive
// plays in its model, and a motive it does not refer to leaves it open. A click in
// it afterwards reaches no motive.
TEST_F(VariantViewTest, AStandingEditorLetsGoOfAMotiveThatGoes)
{
    enum class Role { Edited, ChordSource, Previous, Unrelated };
    struct Case {
        const char* name;
        Role gone;
        bool closes;
    };
    const Case cases[] = {
        {"the motive it edits", Role::Edited, true},
        {"the motive it takes its chords from", Role::ChordSource, true},
        {"the motive before it", Role::Previous, true},
        {"another motive", Role::Unrelated, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        rig = std::make_unique<TViewRig>();
        TMotive source(kCMajor, kTwoFour);
        TMotive previous(kCMajor, kTwoFour);
        TMotive other(kCMajor, kTwoFour);
        QWidget activeControl;
        rig->service.setActiveControl(&activeControl);
        view().showPopup(&rig->service.scheme,
                         std::make_unique<TEditMotiveVariantModel>(&rig->assistant, &rig->motive, &source, 0,
                                                                   CONTEXT_SAME_SENTENCE, &previous),
                         100, 600);
        ASSERT_FALSE(view().hidePopup()) << "a standing editor";
        ASSERT_FALSE(activeControl.isEnabled());

        const TMotive* gone = c.gone == Role::Edited        ? &rig->motive
                              : c.gone == Role::ChordSource ? &source
                              : c.gone == Role::Previous    ? &previous
                                                            : &other;
        view().letGoOf(*gone);

        EXPECT_EQ(view().getModel() == nullptr, c.closes);
        EXPECT_EQ(rig->window->isVisible(), !c.closes);
        EXPECT_EQ(activeControl.isEnabled(), c.closes);
        if (c.closes) {
            view().viewMouseDown(Qt::LeftButton, {}, 100, 200);
            view().viewMouseUp();
            EXPECT_EQ(view().getModel(), nullptr);
        }
        view().closeEditor();
        rig->service.activeControl = nullptr;
    }
}

// Every staff tells the service that its motive goes when the staff goes, so the
// editor can let go first: the owner frees the staff before the motive or with it.
TEST_F(VariantViewTest, AStaffThatGoesClosesTheEditorOnItsMotive)
{
    TMotive owned(kCMajor, kTwoFour);
    auto staff = std::make_unique<TUMotiveCanvas>(rig->window.get(), &owned, &rig->service);
    view().showPopup(&rig->service.scheme,
                     std::make_unique<TRawVariantModel>(&rig->assistant, &owned, nullptr, 0, CONTEXT_NONE), 100, 600);
    ASSERT_FALSE(view().hidePopup());
    ASSERT_NE(view().getModel(), nullptr);

    staff.reset();

    EXPECT_EQ(rig->service.gone, (std::vector<const TMotive*>{&owned}));
    EXPECT_EQ(view().getModel(), nullptr);
    EXPECT_FALSE(rig->window->isVisible());
    EXPECT_TRUE(rig->service.mainWindowEnabled);
}

TEST_F(VariantViewTest, ReleaseAfterCrossingTheMiddleHidesAndPutsThePointerBack)
{
    const platform::ScreenPoint pressedAt{700, 900};
    rig->pointer->moveTo(pressedAt);
    rig->showNotes();

    view().trackMouse({}, rig->screenPoint(300, 225).x, rig->screenPoint(300, 225).y);
    EXPECT_EQ(view().getCurrentHalf(), 1);

    EXPECT_TRUE(view().hidePopup());
    EXPECT_FALSE(rig->window->isVisible());
    EXPECT_EQ(rig->pointer->position(), pressedAt);
    EXPECT_EQ(view().getModel(), nullptr);
    EXPECT_EQ(runningTimers(), 0);
}

TEST_F(VariantViewTest, PressesInAnEmptyNoteViewAreIgnored)
{
    struct Case {
        bool atEnd;
        bool pressing;
    };
    for (const Case c : {Case{true, false}, Case{false, true}}) {
        rig = std::make_unique<TViewRig>();
        std::unique_ptr<TVariantModel> owned = rig->newNoteModel();
        TVariantModel* model = owned.get();  // the view owns it from the show on
        if (c.atEnd)
            model->setPosition(model->getEndPosition());
        view().showPopup(&rig->service.scheme, std::move(owned), 100, 600);
        view().hidePopup();
        ASSERT_EQ(runningTimers(), 0);

        view().viewMouseDown(Qt::LeftButton, {}, 300, 200);
        EXPECT_EQ(view().isPressing(), c.pressing) << "at end " << c.atEnd;
        EXPECT_EQ(runningTimers(), c.pressing ? 1 : 0) << "at end " << c.atEnd;
        view().viewMouseUp();
        EXPECT_EQ(runningTimers(), 0);
    }
}

TEST_F(VariantViewTest, APressInTheEmptyOtherHalfIsIgnored)
{
    // One quaver before the end: a pick there fills the motive, and the half that
    // would show the next position stays empty.
    std::unique_ptr<TVariantModel> owned = rig->newNoteModel();
    TVariantModel* model = owned.get();  // the view owns it from the show on
    model->setPosition(model->getEndPosition() - 60);
    view().showPopup(&rig->service.scheme, std::move(owned), 100, 600);
    view().hidePopup();
    view().viewMouseDown(Qt::LeftButton, {}, 300, 200);
    ASSERT_TRUE(view().isPressing());
    ASSERT_EQ(view().getCurrentHalf(), 1);
    view().viewMouseUp();
    ASSERT_FALSE(view().isHalfEmpty(1));
    ASSERT_TRUE(view().isHalfEmpty(0));

    view().viewMouseDown(Qt::LeftButton, {}, 100, 200);
    EXPECT_FALSE(view().isPressing());
    EXPECT_EQ(view().getCurrentHalf(), 1);
}

TEST_F(VariantViewTest, DemonstrationModeRunsNoTimer)
{
    view().setDemoMode(true);
    rig->showNotes();
    EXPECT_EQ(runningTimers(), 0);
    view().hidePopup();
    view().viewMouseDown(Qt::LeftButton, {}, 300, 200);
    EXPECT_TRUE(view().isPressing());
    EXPECT_EQ(runningTimers(), 0);
}

TEST_F(VariantViewTest, TimerTicksWaitOneAtATimeInTheQueue)
{
    TickPanel panel;
    panel.view = rig->view;
    rig->service.postPanel = &panel;
    rig->showNotes();

    for (int i = 0; i < 100; ++i)
        timers.service().fire();
    platform::deliverQueuedUiCalls();
    EXPECT_EQ(panel.ticks, 1);

    for (int round = 0; round < 3; ++round) {
        timers.service().fire();
        timers.service().fire();
        platform::deliverQueuedUiCalls();
    }
    EXPECT_EQ(panel.ticks, 4);
}

TEST_F(VariantViewTest, WithoutAPanelTheViewTakesItsOwnTicks)
{
    rig->showNotes();
    auto& strategy = dynamic_cast<TNoteVariantStrategy&>(*view().getCurrentStrategy());
    strategy.getPreviewStepper().setActive(true);
    ASSERT_EQ(strategy.getPreviewStepper().getStage(), 0);
    const int ticksPerStage = strategy.getPreviewStepper().getTicksPerStage();
    for (int i = 0; i < ticksPerStage; ++i) {
        timers.service().fire();
        platform::deliverQueuedUiCalls();
    }
    EXPECT_NE(strategy.getPreviewStepper().getStage(), 0);
}

// While the pointer stands still and nothing timed runs, the ticks change nothing:
// the timer rests until the next move, so an open editor costs nothing while the
// composer thinks. With the Ctrl previews running, it ticks on.
TEST_F(VariantViewTest, TheTimerRestsWhileThePointerStandsStillAndAMoveWakesIt)
{
    rig->showNotes();
    ASSERT_EQ(runningTimers(), 1);
    auto tick = [this] {
        timers.service().fire();
        platform::deliverQueuedUiCalls();
    };
    tick();
    tick();
    EXPECT_EQ(runningTimers(), 1);  // not yet a while
    QThread::msleep(TVariantView::kRestBeforeQuietMs + 20);
    tick();
    EXPECT_EQ(runningTimers(), 0);

    // A move wakes it, and the pointer standing somewhere else counts afresh.
    rig->pointer->moveTo(rig->screenPoint(190, 200));
    view().viewMouseMove(Qt::NoModifier, 190, 200);
    EXPECT_EQ(runningTimers(), 1);
    tick();
    QThread::msleep(TVariantView::kRestBeforeQuietMs / 2);
    rig->pointer->moveTo(rig->screenPoint(191, 200));
    tick();
    QThread::msleep(TVariantView::kRestBeforeQuietMs / 2 + 20);
    tick();
    EXPECT_EQ(runningTimers(), 1);  // the pointer moved in between

    // The Ctrl previews step on ticks: no rest while they run.
    auto& strategy = dynamic_cast<TNoteVariantStrategy&>(*view().getCurrentStrategy());
    strategy.getPreviewStepper().setActive(true);
    tick();
    QThread::msleep(TVariantView::kRestBeforeQuietMs + 20);
    tick();
    EXPECT_EQ(runningTimers(), 1);
    strategy.getPreviewStepper().setActive(false);
}

// The timer runs only while a button is down in the view or a drag from a canvas
// is on. Every move of such a press wakes it from its rest, whichever way the move
// comes: the canvas hands the drag's moves over, the standing editor has its own.
// A move with no button shows the menu hints and nothing else.
TEST_F(VariantViewTest, OnlyAMoveDuringAPressWakesTheRestingTimer)
{
    enum class Move { Drag, Press, Hover };
    struct Case {
        Move move;
        const char* name;
        int fromX;  // where the hand stands, in the clip of the press
        int toX;
        int running;
    };
    const Case cases[] = {
        {Move::Drag, "drag from a canvas", 190, 185, 1},
        {Move::Press, "press in the standing editor", 250, 255, 1},
        {Move::Hover, "hover over the standing editor", 190, 185, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        rig.reset();  // the pointer in memory goes with the old rig
        rig = std::make_unique<TViewRig>();
        rig->showNotes();
        rig->pointer->moveTo(rig->screenPoint(c.fromX, 200));
        if (c.move != Move::Drag) {
            ASSERT_FALSE(view().hidePopup());
        }
        if (c.move == Move::Press) {
            view().viewMouseDown(Qt::LeftButton, {}, c.fromX, 200);
            ASSERT_TRUE(view().isPressing());
        }
        ASSERT_TRUE(letViewTimerRest(timers.service()));

        const platform::ScreenPoint to = rig->screenPoint(c.toX, 210);
        rig->pointer->moveTo(to);
        if (c.move == Move::Drag)
            view().trackMouse(Qt::NoModifier, to.x, to.y);
        else
            view().viewMouseMove(Qt::NoModifier, c.toX, 210);
        EXPECT_EQ(runningTimers(), c.running);
        EXPECT_EQ(view().isViewTimerRunning(), c.running == 1);
    }
}

// A press starts the rest's count afresh, even where the pointer stood when the
// timer last rested: the press's own pushes and previews get their ticks.
TEST_F(VariantViewTest, APressWithoutAMoveCountsTheRestAfresh)
{
    rig->showNotes();
    ASSERT_FALSE(view().hidePopup());
    rig->pointer->moveTo(rig->screenPoint(250, 200));
    view().viewMouseDown(Qt::LeftButton, {}, 250, 200);
    ASSERT_TRUE(letViewTimerRest(timers.service()));
    view().viewMouseUp();

    view().viewMouseDown(Qt::LeftButton, {}, 250, 200);
    ASSERT_EQ(runningTimers(), 1);
    tickView(timers.service());
    tickView(timers.service());
    EXPECT_EQ(runningTimers(), 1) << "the earlier rest stopped the new press at once";
    QThread::msleep(TVariantView::kRestBeforeQuietMs + 20);
    tickView(timers.service());
    EXPECT_EQ(runningTimers(), 0);
    view().viewMouseUp();
}

TEST_F(VariantViewTest, ATickWhileTheWindowIsHiddenStopsTheTimer)
{
    rig->showNotes();
    ASSERT_EQ(runningTimers(), 1);
    rig->window->hide();
    timers.service().fire();
    platform::deliverQueuedUiCalls();
    EXPECT_EQ(runningTimers(), 0);
}

TEST_F(VariantViewTest, NotePreviewsSoundOnTheirChannelUntilReplaced)
{
    rig->showNotes();
    openPlayer();

    view().getPreview().previewNote(makeNote(0, 20, 60));
    view().getPreview().previewNote(makeNote(60, 22, 60));
    view().getPreview().previewNote(makeNote(120, 22, -60));  // a rest silences and sounds nothing
    view().getPreview().stopNotePreview();

    const std::vector<Bytes> expected = {
        noteOn(3, midiKey(20), 80),
        noteOff(3, midiKey(20), 80),
        noteOn(3, midiKey(22), 80),
        noteOff(3, midiKey(22), 80),
    };
    EXPECT_EQ(sent(), expected);
}

TEST_F(VariantViewTest, ClicksAreHeldUntilTheNextClickOrAStop)
{
    rig->showNotes();
    openPlayer();
    const TInstrumentConf& instruments = rig->service.instruments;
    const int accent = instruments.voice[UP_BEAT_DRUM_VOICE];
    const int plain = instruments.voice[DRUM_VOICE];

    view().getPreview().playClick(true);
    view().getPreview().playClick(false);
    view().getPreview().stopClick();
    view().getPreview().stopClick();

    const std::vector<Bytes> expected = {
        noteOn(9, accent, 100),
        noteOff(9, accent, 100),
        noteOn(9, plain, 80),
        noteOff(9, plain, 80),
    };
    EXPECT_EQ(sent(), expected);
    EXPECT_EQ(view().getPreview().getClickKey(), -1);
}

TEST_F(VariantViewTest, AChordWithTheSameVoicesIsNotStruckAgain)
{
    rig->showNotes();
    openPlayer();
    const TChord first = voicedTonic(0, 25);
    const TChord second = voicedTonic(0, 27);

    view().getPreview().previewChord(first);
    const std::size_t struck = sent().size();
    ASSERT_GT(struck, 0u);
    for (const Bytes& message : sent())
        EXPECT_EQ(message[0], 0x94);

    view().getPreview().previewChord(first);
    EXPECT_EQ(sent().size(), struck);

    view().getPreview().previewChord(second);
    const std::vector<Bytes> after = sent();
    ASSERT_EQ(after.size(), 3 * struck);
    for (std::size_t i = struck; i < 2 * struck; ++i)
        EXPECT_EQ(after[i][0], 0x84);
    EXPECT_TRUE(view().getPreview().getPreviewedChord().sameVoices(second.voices.data()));

    view().getPreview().stopChordPreview();
    EXPECT_FALSE(view().getPreview().getPreviewedChord().hasVoicing());
    EXPECT_EQ(sent().size(), 4 * struck);
}

TEST_F(VariantViewTest, TheContextChordIsTheHarmonyBeforeThePosition)
{
    // Two measures (an anacrusis of a quarter): chords at 0 and 240.
    struct Case {
        bool chordModel;
        int position;
        int chordTime;  // -1: none
    };
    const Case cases[] = {
        {false, 120, 0}, {false, 240, 0}, {false, 300, 240}, {true, 240, 0}, {true, 300, 0}, {true, 120, -1},
    };
    for (const Case& c : cases) {
        rig = std::make_unique<TViewRig>();
        rig->motive.setZatakt(120);
        rig->motive.chords = {voicedTonic(0, 25), voicedTonic(240, 27)};
        std::unique_ptr<TVariantModel> owned = c.chordModel ? rig->newChordModel() : rig->newNoteModel();
        TVariantModel* model = owned.get();  // the view owns it from the show on
        view().showPopup(&rig->service.scheme, std::move(owned), 100, 600);
        model->setPosition(c.position);
        view().getPreview().previewContextChord();

        if (c.chordTime < 0) {
            EXPECT_FALSE(view().getPreview().getPreviewedChord().hasVoicing()) << "position " << c.position;
        } else {
            const TChord& expected = c.chordTime == 0 ? rig->motive.chords.front() : rig->motive.chords.back();
            EXPECT_TRUE(view().getPreview().getPreviewedChord().sameVoices(expected.voices.data()))
                << "chords " << c.chordModel << " position " << c.position;
        }
    }
}

TEST_F(VariantViewTest, TheNoteBeforeThePositionEndsThere)
{
    rig->motive.setZatakt(120);
    rig->motive.notes = {makeNote(120, 20, 60), makeNote(180, 22, -60), makeNote(240, 24, 60)};
    std::unique_ptr<TVariantModel> owned = rig->newNoteModel();
    TVariantModel* model = owned.get();  // the view owns it from the show on
    view().showPopup(&rig->service.scheme, std::move(owned), 100, 600);

    struct Case {
        int position;
        int pitch;
    };
    // A rest is never the note before: not even where its negative duration points back to.
    const Case cases[] = {{120, NO_PITCH}, {180, 20}, {240, NO_PITCH}, {300, 24}};
    for (const Case& c : cases) {
        model->setPosition(c.position);
        EXPECT_EQ(view().getPreview().getNoteBeforePosition().pitch, c.pitch) << "position " << c.position;
    }
}

TEST_F(VariantViewTest, DrawingAHalfBringsItToTheScreenPicture)
{
    // Candidate rows are filled in the chord-tone or the other-tone colour.
    const auto candidatePixels = [this](int left, int right) {
        const QImage& screen = view().getScreenImage();
        int count = 0;
        for (int y = noteview::kHeaderBottom + 1; y < noteview::kRowsBottom; ++y)
            for (int x = left; x < right; ++x)
                if (const QRgb pixel = screen.pixel(x, y); pixel == qRgb(0xDA, 0xD0, 0xFF) || pixel == qRgb(0xFC, 0xBC, 0xDB))
                    ++count;
        return count;
    };
    rig->showNotes();
    EXPECT_EQ(candidatePixels(0, TVariantView::kMiddleX), 0);
    EXPECT_GT(candidatePixels(TVariantView::kMiddleX + 1, TVariantView::kViewWidth), 0);

    view().getStrategy(1)->clearVariants();
    view().drawHalf(1);
    EXPECT_EQ(candidatePixels(TVariantView::kMiddleX + 1, TVariantView::kViewWidth), 0);
}

TEST_F(VariantViewTest, RefreshShowsTheNewPositionInTheWaitingHalf)
{
    rig->motive.notes = {makeNote(0, 20, 60), makeNote(60, 22, 60)};
    rig->showNotes();
    auto& waiting = dynamic_cast<TNoteVariantStrategy&>(*view().getStrategy(1));
    ASSERT_EQ(waiting.getCandidatesPosition(), 0);

    view().getModel()->setPosition(60);
    view().refreshHalves();
    EXPECT_EQ(waiting.getCandidatesPosition(), 60);
    EXPECT_TRUE(view().isHalfEmpty(0));
}

TEST_F(VariantViewTest, AChordModelGetsChordStrategiesAndASlowTimer)
{
    rig->showChords();
    EXPECT_NE(dynamic_cast<TChordVariantStrategy*>(view().getStrategy(0)), nullptr);
    EXPECT_NE(dynamic_cast<TChordVariantStrategy*>(view().getStrategy(1)), nullptr);
    EXPECT_EQ(timers.service().lastPeriod(), 50u);
    EXPECT_EQ(view().getClipMaker().currentClip.id, 0);
    // Clip 0 is the whole view.
    const TRect clip = view().getClipMaker().getCurrentRect();
    const platform::ScreenPoint origin = rig->screenPoint(0, 0);
    EXPECT_EQ(clip.left, origin.x);
    EXPECT_EQ(clip.top, origin.y);
    EXPECT_EQ(clip.right, origin.x + 479);
    EXPECT_EQ(clip.bottom, origin.y + 450);
}

TEST_F(VariantViewTest, MenuPointsOfTheSelfTest)
{
    EXPECT_EQ(view().getCandidatePoint(0, 0), QPoint(-1, -1));
    rig->showNotes();
    view().hidePopup();
    // Without candidates the current half shows its menu at the default point.
    auto& strategy = dynamic_cast<TNoteVariantStrategy&>(*view().getCurrentStrategy());
    const auto& items = strategy.getMenuController().getItems();
    ASSERT_FALSE(items.empty());
    EXPECT_EQ(view().getCandidatePoint(1, -1), QPoint(items[1].left + 29, items[1].top + 19));
    EXPECT_EQ(view().getCandidatePoint(static_cast<int>(items.size()), 0), QPoint(-1, -1));
    EXPECT_EQ(view().getCandidatePoint(-1, 0), QPoint(-1, -1));
}

}  // namespace
