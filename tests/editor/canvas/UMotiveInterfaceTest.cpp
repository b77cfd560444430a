// The canvas editing modes: note entry through the popup and the edit line, the
// scheme that note entry prepares, the four chord modes and the delete sweep.

#include "editor/canvas/UMotiveInterface.h"

#include "editor/drawing/Cursors.h"
#include "editor/canvas/UMotiveCanvas.h"
#include "editor/variantview/ViewCompanions.h"
#include "engine/Scheme.h"
#include "engine/TurnKinds.h"
#include "engine/VariantModels.h"
#include "model/Utilities.h"

#include "support/ManualTimer.h"

#include "editor/canvas/CanvasFixture.h"
#include "editor/FakeServices.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDialog>
#include <QMouseEvent>
#include <QPoint>

#include <functional>
#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

namespace {

using editor_fakes::kCMajor;
using editor_fakes::kTwoFour;
using editor_fakes::TFakeMainWindow;

const TShiftState kLeft{Qt::LeftButton};

// The x of a tick on a one-measure staff, in the middle of its sixteenth cell.
int xAt(int tick)
{
    return timeToX(tick);
}

std::vector<int> timesOf(const TNoteList& notes)
{
    std::vector<int> times;
    for (const TNote& note : notes)
        times.push_back(note.time);
    return times;
}

// A shared record of what the popup and the canvas's listener were told, in order.
using Log = std::vector<std::string>;

// The variant view as the modes see it: it keeps the model it is given until it
// is hidden, as the view does, and records every call.
class RecordingPopup : public TColorPanelListener {
public:
    explicit RecordingPopup(Log& log) : log(log) {}

    bool hidePopup() override
    {
        log.push_back("hide");
        if (hideResult)
            model.reset();
        return hideResult;
    }
    void showPopup(TScheme* shownScheme, std::unique_ptr<TVariantModel> shownModel, int x, int y) override
    {
        shown("show", shownScheme, std::move(shownModel), x, y);
    }
    void showStanding(TScheme* shownScheme, std::unique_ptr<TVariantModel> shownModel, int x, int y) override
    {
        shown("stand", shownScheme, std::move(shownModel), x, y);
    }
    void shown(const std::string& how, TScheme* shownScheme, std::unique_ptr<TVariantModel> shownModel, int x, int y)
    {
        log.push_back(how + " after " + std::to_string(canvas->getHistorySize()) + " snapshots, " +
                      std::to_string(canvas->getMotive()->notes.size()) + " notes");
        scheme = shownScheme;
        model = std::move(shownModel);
        shownAt = QPoint(x, y);
    }
    void trackMouse(Qt::KeyboardModifiers keys, int x, int y) override
    {
        tracked.emplace_back(x, y);
        trackedKeys = keys;
    }
    TVariantModel* getModel() override { return model.get(); }
    void closeEditor() override
    {
        log.push_back("close");
        model.reset();
    }
    void letGoOf(const TMotive& motive) override
    {
        if (model && model->refersTo(motive))
            closeEditor();
    }

    Log& log;
    const TUMotiveCanvas* canvas = nullptr;
    bool hideResult = true;
    TScheme* scheme = nullptr;
    std::unique_ptr<TVariantModel> model;
    QPoint shownAt{-1, -1};
    std::vector<QPoint> tracked;
    Qt::KeyboardModifiers trackedKeys;
};

class RecordingListener : public TUMotiveCanvasListener {
public:
    explicit RecordingListener(Log& log) : log(log) {}

    void canvasChordsChanged(TUMotiveCanvas*) override { log.push_back("chords"); }
    void canvasSelected(TUMotiveCanvas* canvas) override
    {
        log.push_back("selected after " + std::to_string(canvas->getHistorySize()) + " snapshots");
    }
    void canvasActivated(TUMotiveCanvas*) override { ++activations; }

    Log& log;
    int activations = 0;
};

class UMotiveInterfaceTest : public CanvasTest {
protected:
    ~UMotiveInterfaceTest() override { main.service.motivePlayer.stopPlaying(); }

    // A canvas over the motive with the recording popup and listener.
    std::unique_ptr<TUMotiveCanvas> makeCanvas(TMotive& target)
    {
        main.service.editorListener = &popup;
        auto canvas = std::make_unique<TUMotiveCanvas>(nullptr, &target, &main.service);
        canvas->addCanvasListener(&listener);
        popup.canvas = canvas.get();
        return canvas;
    }
    // A press at the motive's start: the hand's, through the window system, or one the
    // program makes itself (a demonstration's).
    void startGesture(TUMotiveCanvas& canvas, bool byTheHand)
    {
        if (!byTheHand) {
            canvas.canvasMouseDown(Qt::LeftButton, kLeft, xAt(0), 50);
            return;
        }
        QMouseEvent press(QEvent::MouseButtonPress, QPointF(xAt(0), 50), canvas.mapToGlobal(QPointF(xAt(0), 50)),
                          Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(&canvas, &press);
    }
    TMotivePlayer& player() { return main.service.motivePlayer; }
    TScheme& scheme() { return main.service.scheme; }

    // The motive outlives the popup, whose model may still point to it.
    testing_support::ScopedManualTimers timers;
    TFakeMainWindow main;
    TMotive motive{kCMajor, kTwoFour};
    Log log;
    RecordingPopup popup{log};
    RecordingListener listener{log};
};

// ---------------------------------------------------------------------------
// Note entry

TEST_F(UMotiveInterfaceTest, NoteEntryPressOpensThePopupAfterTheSnapshotAndTheSelection)
{
    motive.notes = {TNote(0, 20, 120)};
    auto canvas = makeCanvas(motive);
    canvas->setEditTime(120);
    player().playMotive(motive);
    ASSERT_TRUE(player().isPlaying());

    canvas->canvasMouseDown(Qt::LeftButton, kLeft, 60, 50);
    EXPECT_FALSE(player().isPlaying());
    EXPECT_TRUE(canvas->editModeObject.isActive());
    EXPECT_EQ(log, (Log{"selected after 1 snapshots", "show after 1 snapshots, 1 notes"}));
    int x = 0;
    int y = 0;
    canvas->popupOrigin(x, y);
    EXPECT_EQ(popup.shownAt, QPoint(x, y));
    EXPECT_EQ(popup.scheme, &scheme());
    ASSERT_NE(popup.model, nullptr);
    EXPECT_EQ(typeid(*popup.model), typeid(TEditMotiveVariantModel));
    EXPECT_EQ(popup.model->getMotive(), &motive);
    EXPECT_EQ(popup.model->getPosition(), 120) << "the model starts at the edit line";

    // Every move of the drag goes to the popup in screen pixels, with its keys.
    canvas->canvasMouseMove({Qt::LeftButton, Qt::ControlModifier}, 70, 40);
    canvas->canvasMouseMove(kLeft, 300, 170);
    EXPECT_EQ(popup.tracked, (std::vector<QPoint>{canvas->mapToGlobal(QPoint(70, 40)),
                                                  canvas->mapToGlobal(QPoint(300, 170))}));
    EXPECT_EQ(popup.trackedKeys, Qt::NoModifier);
    EXPECT_EQ(canvas->getEditTime(), 120) << "moves of a gesture leave the edit line";
    EXPECT_EQ(listener.activations, 0);
}

TEST_F(UMotiveInterfaceTest, ARightPressIsSwallowedByNoteEntry)
{
    auto canvas = makeCanvas(motive);
    player().playMotive(motive);

    EXPECT_TRUE(canvas->editModeObject.mouseDown({Qt::RightButton}, 60, 50));
    EXPECT_TRUE(player().isPlaying());
    EXPECT_EQ(canvas->getHistorySize(), 0);
    EXPECT_FALSE(canvas->editModeObject.isActive());
    EXPECT_TRUE(log.empty());
}

TEST_F(UMotiveInterfaceTest, NoteEntryReleaseJumpsToTheModelsPositionAndPlaysWhenThePopupCloses)
{
    struct Case {
        bool popupCloses;
        bool jumps;
    };
    for (const Case c : {Case{true, true}, Case{false, false}}) {
        TMotive target(kCMajor, kTwoFour);
        auto canvas = makeCanvas(target);
        main.service.played.clear();
        main.service.playedListeners.clear();
        main.pointer->clearWarps();
        popup.hideResult = c.popupCloses;
        canvas->setEditTime(0);
        canvas->canvasMouseDown(Qt::LeftButton, kLeft, xAt(0), 50);
        ASSERT_NE(popup.model, nullptr);
        // A pick of a quarter note moves the model on by a quarter.
        popup.model->addNote(TNote(0, 22, 120));
        popup.model->setPosition(120);
        main.pointer->moveTo({640, 333});

        canvas->canvasMouseUp(Qt::LeftButton, kLeft, 0, 0);
        EXPECT_FALSE(canvas->editModeObject.isActive());
        EXPECT_EQ(log.back(), "hide");
        const int originX = canvas->mapToGlobal(QPoint(0, 0)).x();
        if (c.jumps) {
            // 23 x 4 pixels right of the picked note's head, at the pointer's height.
            ASSERT_EQ(main.pointer->warps().size(), 1u);
            EXPECT_EQ(main.pointer->warps().back(), (platform::ScreenPoint{originX + xAt(0) + 92, 333}));
            EXPECT_EQ(canvas->getEditTime(), 120);
            EXPECT_EQ(main.service.played, (std::vector<const TMotive*>{&target}));
            EXPECT_EQ(main.service.playedListeners,
                      (std::vector<TMotivePlayerListener*>{static_cast<TMotivePlayerListener*>(canvas.get())}));
        } else {
            EXPECT_TRUE(main.pointer->warps().empty()) << "a standing editor keeps the pointer";
            EXPECT_EQ(canvas->getEditTime(), 0);
            EXPECT_TRUE(main.service.played.empty());
        }
        popup.model.reset();
    }
}

// The window loses the focus while the hand holds the button (another program
// took it, or a dialog of the program opened): the gesture ends as its release
// would, for that release may never come here. A standing editor it would leave
// is closed when a modal window took the focus: it would keep the main window,
// and the dialog with it, disabled. A gesture the program drives itself (a
// demonstration) goes on.
TEST_F(UMotiveInterfaceTest, AHandsGestureEndsWhenItsWindowLosesTheFocus)
{
    struct Case {
        const char* name;
        bool byTheHand;
        bool popupStands;  // released before any pass
        bool modalWindowUp;
        Log after;
    };
    const Case cases[] = {
        {"after a pass", true, false, false, {"hide"}},
        {"before any pass", true, true, false, {"hide"}},
        {"before any pass, a dialog up", true, true, true, {"hide", "close"}},
        {"a demonstration's", false, false, false, {}},
    };
    for (const Case& c : cases) {
        TMotive target(kCMajor, kTwoFour);
        auto canvas = makeCanvas(target);
        canvas->resize(400, 180);
        popup.hideResult = !c.popupStands;
        startGesture(*canvas, c.byTheHand);
        ASSERT_TRUE(canvas->isGestureRunning()) << c.name;
        log.clear();
        QDialog dialog;
        if (c.modalWindowUp) {
            dialog.setModal(true);
            dialog.show();
        }
        QEvent deactivated(QEvent::WindowDeactivate);
        QCoreApplication::sendEvent(canvas.get(), &deactivated);
        EXPECT_EQ(log, c.after) << c.name;
        EXPECT_EQ(canvas->isGestureRunning(), !c.byTheHand) << c.name;

        // The release that comes afterwards, if it comes, changes nothing more.
        log.clear();
        QMouseEvent release(QEvent::MouseButtonRelease, QPointF(xAt(0), 50),
                            canvas->mapToGlobal(QPointF(xAt(0), 50)), Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(canvas.get(), &release);
        EXPECT_EQ(log, c.byTheHand ? Log{} : Log{"hide"}) << c.name;
        EXPECT_FALSE(canvas->isGestureRunning()) << c.name;
        popup.model.reset();
    }
}

// A modal dialog opened mid-press (Ctrl+S on an unnamed piece) ends the hand's
// gesture as it shows, before its own loop runs: the window system's focus change
// may come later (sway moves it once the popup editor is closed) or not at all
// while the pointer is held. A standing editor the gesture would leave closes, so
// that neither the main window nor the dialog is left disabled; a gesture the
// program drives itself goes on.
TEST_F(UMotiveInterfaceTest, AModalDialogShownMidPressEndsTheHandsGestureAtOnce)
{
    struct Case {
        const char* name;
        bool byTheHand;
        bool popupStands;  // released before any pass
        Log after;
    };
    const Case cases[] = {
        {"after a pass", true, false, {"hide"}},
        {"before any pass", true, true, {"hide", "close"}},
        {"a demonstration's", false, false, {}},
    };
    for (const Case& c : cases) {
        TMotive target(kCMajor, kTwoFour);
        auto canvas = makeCanvas(target);
        canvas->resize(400, 180);
        canvas->show();
        popup.hideResult = !c.popupStands;
        startGesture(*canvas, c.byTheHand);
        ASSERT_TRUE(canvas->isGestureRunning()) << c.name;
        log.clear();
        QDialog dialog;
        dialog.setModal(true);
        dialog.show();  // no event handled since: the window system has said nothing yet
        EXPECT_EQ(log, c.after) << c.name;
        EXPECT_EQ(canvas->isGestureRunning(), !c.byTheHand) << c.name;
        dialog.hide();
        if (!c.byTheHand)
            canvas->canvasMouseUp(Qt::LeftButton, kLeft, xAt(0), 50);
        popup.model.reset();
    }
}

TEST_F(UMotiveInterfaceTest, HoverMovesTheEditLineSnappedToNotesAndRestsInRhythmModeThree)
{
    // Notes over [0, 60) and [60, 180); a gap to the measure's end at 240.
    motive.notes = {TNote(0, 20, 60), TNote(60, 22, 120)};
    auto canvas = makeCanvas(motive);
    struct Case {
        int rhythmMode;
        int pointerTick;
        int editTime;
    };
    const Case cases[] = {
        {3, 90, 60},    // inside the second note: its start
        {3, 30, 0},     // inside the first
        {3, 210, 180},  // over the rest to the measure's end: the rest's start
        {0, 90, 90},    // other rhythm modes never snap
        {2, 150, 150},
    };
    for (const Case& c : cases) {
        canvas->setRhythmMode(c.rhythmMode);
        const int before = listener.activations;
        canvas->canvasMouseMove({}, xAt(c.pointerTick), 60);
        EXPECT_EQ(canvas->getEditTime(), c.editTime) << c.rhythmMode << " " << c.pointerTick;
        canvas->canvasMouseMove({}, xAt(c.pointerTick) + 1, 60);
        EXPECT_EQ(listener.activations, before + 2) << "every move activates, also when the line stays";
    }
    EXPECT_TRUE(log.empty()) << "hover opens nothing";
}

// What createModel leaves in the scheme for each note mode and rhythm mode. The
// scheme starts from a choice no mode makes, so that what stays unchanged shows.
TEST_F(UMotiveInterfaceTest, NoteEntryModelPreparesTheSchemeByNoteAndRhythmMode)
{
    motive.notes = {TNote(0, 20, 60), TNote(60, 22, 120)};  // rhythm 60, 120, rest 60
    using Turns = std::vector<TURN_ROUND>;
    const Turns earlier{TURN_ESCAPE};
    const Turns all{TURN_CHORD_REPEAT, TURN_CHORD_SKIP_1, TURN_CHORD_SKIP_2, TURN_CHORD_SKIP_3, TURN_NEIGHBOUR,
                    TURN_PASSING,      TURN_CHANGING,     TURN_LEAP_RESOLVE, TURN_ESCAPE};
    struct Case {
        int noteMode;
        int rhythmMode;
        int editTime;
        Turns pitch;
        int schemeMode;
        TRhythmList rhythm;
        bool inOrder;
        int rhythmCursor;
        int modelPosition;
    };
    const Case cases[] = {
        {0, 0, 60, {TURN_PASSING}, 0, {30, 60, 90, 120, 150, 180, 210, 240}, false, 0, 60},
        {1, 1, 60, {TURN_CHORD_REPEAT, TURN_CHORD_SKIP_1, TURN_CHORD_SKIP_2, TURN_CHORD_SKIP_3}, 0,
         {60, 120, 180, 240}, false, 0, 60},
        {2, 2, 60, all, 0, {120, 240}, false, 0, 60},
        {3, 3, 60, earlier, 1, {60, 120, -60}, true, 1, 60},
        {4, 3, 90, earlier, 2, {60, 120, -60}, true, 1, 90},   // inside the note: its index
        {4, 3, -1, earlier, 2, {60, 120, -60}, true, 0, 0},    // no edit line: the start
        {3, 3, 180, earlier, 1, {60, 120, -60}, true, 2, 180},       // at the rest: the rest's index
        {3, 3, 210, earlier, 1, {60, 120, -60}, true, 2, 210},  // inside it: the whole rest
        {3, 7, 0, earlier, 1, {90}, true, 0, 0},                // unknown rhythm mode
    };
    auto canvas = makeCanvas(motive);
    for (const Case& c : cases) {
        scheme().setPitchScheme(earlier, false);
        scheme().setRhythmScheme({90}, true);
        scheme().mode = 5;
        scheme().rhythmCursor = 4;
        scheme().turnCursor = 3;
        scheme().contrastMotive.clear();
        canvas->setNoteMode(static_cast<TNoteMode>(c.noteMode));
        canvas->setRhythmMode(c.rhythmMode);
        if (c.editTime == -1)
            canvas->clearEditTime();
        else
            canvas->setEditTime(c.editTime);

        const std::unique_ptr<TVariantModel> model = canvas->createNoteModeModel();
        const std::string row = std::to_string(c.noteMode) + "/" + std::to_string(c.rhythmMode);
        ASSERT_NE(model, nullptr) << row;
        EXPECT_TRUE(model->isNoteModel()) << row;
        EXPECT_EQ(model->getPosition(), c.modelPosition) << row;
        EXPECT_EQ(scheme().getPitchScheme(), c.pitch) << row;
        EXPECT_EQ(scheme().mode, c.schemeMode) << row;
        EXPECT_EQ(scheme().getRhythmScheme(), c.rhythm) << row;
        EXPECT_EQ(scheme().isRhythmInOrder(), c.inOrder) << row;
        EXPECT_EQ(scheme().rhythmCursor, c.rhythmCursor) << row;
        EXPECT_EQ(scheme().turnCursor, 0) << row;
        EXPECT_EQ(scheme().contrastMotive.notes.size(), 2u) << row << ": the motive is the contrast";
    }
}

// Rhythm mode 3 with the pointer over a rest: the edit line snaps to the rest's
// start, as it does to a note's, and the popup offers the whole rest from there,
// alone. Rests are the motive's rhythm values: split at a bar line, not elsewhere.
TEST_F(UMotiveInterfaceTest, RhythmModeThreeOverARestSnapsToItsStartAndOffersAllOfIt)
{
    struct Case {
        const char* what;
        short zatakt;
        TNoteList notes;
        int pointerTick;  // the sixteenth under the pointer
        int line;         // where the edit line and the model stand
        short offered;    // the one duration offered; negative for a rest
    };
    const TNoteList eighthRestEighth{TNote(0, 20, 60), TNote(180, 22, 60)};
    const Case cases[] = {
        {"a quarter rest between eighths, at its start", 0, eighthRestEighth, 60, 60, -120},
        {"the same rest, a sixteenth in", 0, eighthRestEighth, 90, 60, -120},
        {"the same rest, its last sixteenth", 0, eighthRestEighth, 150, 60, -120},
        {"the eighth after it", 0, eighthRestEighth, 210, 180, 60},
        {"the eighth before it", 0, eighthRestEighth, 30, 0, 60},
        {"a rest from the measure's start", 0, {TNote(120, 20, 120)}, 90, 0, -120},
        {"a dotted eighth rest", 0, {TNote(0, 20, 30), TNote(120, 22, 120)}, 90, 30, -90},
        {"a rest to the measure's end", 0, {TNote(0, 20, 60), TNote(60, 22, 120)}, 210, 180, -60},
        {"a rest over the bar after an upbeat, before the bar", 60, {TNote(300, 20, 120)}, 210, 180, -60},
        {"the same rest after the bar", 60, {TNote(300, 20, 120)}, 270, 240, -60},
    };
    static const TChord noChord;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        motive.zatakt = c.zatakt;
        motive.notes = c.notes;
        auto canvas = makeCanvas(motive);
        canvas->setNoteMode(TNoteMode::Classic);
        canvas->setRhythmMode(3);
        canvas->canvasMouseMove({}, canvas->xOfTime(c.pointerTick), 60);
        EXPECT_EQ(canvas->getEditTime(), c.line);

        const std::unique_ptr<TVariantModel> model = canvas->createNoteModeModel();
        ASSERT_NE(model, nullptr);
        EXPECT_EQ(model->getPosition(), c.line);
        variant_set offered;
        scheme().getNoteVariants(&motive.notes, noChord, false, false, motive.measure.isBarStart(c.line), offered,
                                 &motive.measure, &motive.key, c.line, motive.getEndTime());
        ASSERT_FALSE(offered.empty());
        for (const TScVariant& candidate : offered)
            EXPECT_EQ(candidate.durations, TRhythmList{c.offered}) << "pitch " << candidate.pitch;
        if (c.offered < 0) {
            EXPECT_EQ(offered.size(), 1u) << "only the rest is offered";
        }
    }
}

// ---------------------------------------------------------------------------
// Chord modes

TEST_F(UMotiveInterfaceTest, ChordModesOpenTheirChordModelOnTheirRows)
{
    struct Case {
        int chordMode;
        int y;
        int cursor;
        const std::type_info& model;
        bool emptied;
    };
    const Case cases[] = {
        {0, 150, crIChord, typeid(TWithTransparentVariantModel), false},
        {1, 150, crIChFNote, typeid(TRawVariantModel), false},
        {2, 150, crIChord, typeid(TForHarmEffectVariantModel), true},
        {2, 50, crIChord, typeid(TForHarmEffectVariantModel), true},
        {3, 50, crIChFNote, typeid(TRawVariantModelForEffect), false},
        {3, 150, crIChFNote, typeid(TRawVariantModelForEffect), false},
    };
    for (const Case& c : cases) {
        TMotive target(kCMajor, kTwoFour);
        target.notes = {TNote(0, 20, 120), TNote(120, 22, 120)};
        auto canvas = makeCanvas(target);
        canvas->setChordMode(c.chordMode);
        canvas->setEditTime(120);  // chord models ignore it
        log.clear();
        main.service.played.clear();
        player().playMotive(target);
        const std::string row = std::to_string(c.chordMode) + " y " + std::to_string(c.y);

        canvas->canvasMouseDown(Qt::LeftButton, kLeft, 60, c.y);
        TUMotiveInterface* mode = canvas->getGestureMode();
        ASSERT_NE(mode, nullptr) << row;
        EXPECT_EQ(mode->getCursor(), c.cursor) << row;
        EXPECT_TRUE(mode->isActive()) << row;
        EXPECT_FALSE(player().isPlaying()) << row;
        ASSERT_NE(popup.model, nullptr) << row;
        EXPECT_EQ(typeid(*popup.model), c.model) << row;
        EXPECT_TRUE(popup.model->isChordModel()) << row;
        EXPECT_EQ(popup.model->getPosition(), 0) << row;
        // The snapshot holds the content from before the press.
        ASSERT_EQ(canvas->getHistorySize(), 1) << row;
        EXPECT_EQ(canvas->snapshotAt(0)->notes.size(), 2u) << row;
        const std::string shown = c.emptied ? "show after 1 snapshots, 0 notes" : "show after 1 snapshots, 2 notes";
        Log expected{"selected after 1 snapshots", shown};
        if (c.emptied)  // its model reports the prepared chords at once
            expected.insert(expected.begin() + 1, "chords");
        EXPECT_EQ(log, expected) << row;
        EXPECT_EQ(target.notes.empty(), c.emptied) << row;

        canvas->canvasMouseMove(kLeft, 80, 20);
        EXPECT_EQ(popup.tracked.back(), canvas->mapToGlobal(QPoint(80, 20))) << row;
        canvas->canvasMouseUp(Qt::LeftButton, kLeft, 0, 0);
        EXPECT_FALSE(mode->isActive()) << row;
        EXPECT_EQ(main.service.played, (std::vector<const TMotive*>{&target})) << row;
        EXPECT_EQ(canvas->getEditTime(), 120) << row << ": chord modes leave the edit line";
    }
}

TEST_F(UMotiveInterfaceTest, NewChordModePassesEveryChordChangeToTheCanvasListeners)
{
    auto canvas = makeCanvas(motive);
    canvas->setChordMode(2);
    canvas->canvasMouseDown(Qt::LeftButton, kLeft, 60, 150);
    ASSERT_NE(popup.model, nullptr);
    log.clear();

    TChord chord = scheme().standardChords.front();
    chord.time = 0;
    popup.model->addChord(chord);
    EXPECT_EQ(log, (Log{"chords"}));
    EXPECT_EQ(motive.chords.size(), 1u);
}

TEST_F(UMotiveInterfaceTest, ChordPressOnAnAnacrusisStartsAtTheDownbeatAfterTheSourcesLastChord)
{
    TMotive source(kCMajor, kTwoFour);
    TChord last = scheme().standardChords.front();
    last.time = 0;
    source.chords = {last};
    TMotive target(kCMajor, kTwoFour, 60);
    main.assistant.addCard(&target, "target", TMotiveAndListenerPair(&source, nullptr, CONTEXT_SAME_SENTENCE, nullptr));
    auto canvas = makeCanvas(target);
    canvas->setChordMode(1);

    canvas->canvasMouseDown(Qt::LeftButton, kLeft, 60, 150);
    ASSERT_NE(popup.model, nullptr);
    EXPECT_EQ(popup.model->getPosition(), 240);
    ASSERT_EQ(target.chords.size(), 1u);
    EXPECT_EQ(target.chords.front(), last);
    popup.model.reset();
}

TEST_F(UMotiveInterfaceTest, AChordGestureOnAStandingEditorEndsWithoutPlaying)
{
    auto canvas = makeCanvas(motive);
    canvas->setChordMode(1);
    popup.hideResult = false;
    canvas->canvasMouseDown(Qt::LeftButton, kLeft, 60, 150);
    canvas->canvasMouseUp(Qt::LeftButton, kLeft, 0, 0);
    EXPECT_EQ(log.back(), "hide");
    EXPECT_FALSE(canvas->chordModeObject.isActive());
    EXPECT_TRUE(main.service.played.empty());
    // Hovering in a chord mode draws no edit line and tells nobody.
    canvas->canvasMouseMove({}, 60, 150);
    EXPECT_EQ(canvas->getEditTime(), -1);
    EXPECT_EQ(listener.activations, 0);
}

// ---------------------------------------------------------------------------
// Deletion

TEST_F(UMotiveInterfaceTest, ADeleteSweepRemovesOneNoteAMoveAtNoteStartsOnly)
{
    struct Case {
        const char* name;
        std::vector<int> sweep;  // ticks under the press, then under each move
        std::vector<std::vector<int>> left;  // the note starts after each event
    };
    const Case cases[] = {
        {"left to right",
         {0, 30, 60, 90, 120},
         {{60, 120, 180}, {60, 120, 180}, {120, 180}, {120, 180}, {180}}},
        {"right to left", {180, 150, 120}, {{0, 60, 120}, {0, 60, 120}, {0, 60}}},
        {"same cell twice", {60, 60}, {{0, 120, 180}, {0, 120, 180}}},
        {"a plain click", {120}, {{0, 60, 180}}},
    };
    for (const Case& c : cases) {
        TMotive target(kCMajor, kTwoFour);
        target.notes = {TNote(0, 20, 60), TNote(60, 22, 60), TNote(120, 24, 60), TNote(180, 22, 60)};
        auto canvas = makeCanvas(target);
        canvas->setNoteMode(TNoteMode::Delete);
        player().playMotive(target);

        canvas->canvasMouseDown(Qt::LeftButton, kLeft, xAt(c.sweep.front()), 50);
        EXPECT_FALSE(player().isPlaying()) << c.name;
        ASSERT_EQ(canvas->getHistorySize(), 1) << c.name;
        EXPECT_EQ(canvas->snapshotAt(0)->notes.size(), 4u) << c.name << ": the snapshot precedes the deletion";
        EXPECT_EQ(timesOf(target.notes), c.left.front()) << c.name << " press";
        for (std::size_t i = 1; i < c.sweep.size(); ++i) {
            canvas->canvasMouseMove(kLeft, xAt(c.sweep[i]), 50);
            EXPECT_EQ(timesOf(target.notes), c.left[i]) << c.name << " move " << i;
        }
        canvas->canvasMouseUp(Qt::LeftButton, kLeft, 0, 0);
        EXPECT_FALSE(canvas->deleteModeObject.isActive());
        // Without a button the mode deletes nothing.
        const std::vector<int> after = timesOf(target.notes);
        canvas->canvasMouseMove({}, xAt(after.front()), 50);
        EXPECT_EQ(timesOf(target.notes), after) << c.name;
        EXPECT_EQ(canvas->deleteModeObject.createModel(), nullptr);
        EXPECT_TRUE(log.empty()) << c.name << ": deletion opens no popup";
    }
}

TEST_F(UMotiveInterfaceTest, ASweepInsideALongNoteKeepsIt)
{
    motive.notes = {TNote(0, 20, 120), TNote(120, 22, 120)};
    auto canvas = makeCanvas(motive);
    canvas->setNoteMode(TNoteMode::Delete);
    canvas->canvasMouseDown(Qt::LeftButton, kLeft, xAt(30), 50);
    canvas->canvasMouseMove(kLeft, xAt(90), 50);
    canvas->canvasMouseMove(kLeft, xAt(150), 50);
    EXPECT_EQ(timesOf(motive.notes), (std::vector<int>{0, 120}));
    canvas->canvasMouseUp(Qt::LeftButton, kLeft, 0, 0);
}

}  // namespace
