// The universal motive canvas: staff geometry, the mode of each row, gesture
// dispatch and cursors, the undo history and its buttons, drops between canvases,
// the marks of sounding notes and the picture.

#include "editor/canvas/UMotiveCanvas.h"

#include "editor/drawing/Bitmaps.h"
#include "editor/drawing/Cursors.h"
#include "editor/drawing/Glyphs.h"
#include "editor/services/PlaybackEvents.h"
#include "model/Chords.h"
#include "model/Utilities.h"
#include "platform/XmlDocument.h"
#include "platform/qt/QtColor.h"

#include "support/ManualTimer.h"

#include "editor/canvas/CanvasFixture.h"
#include "editor/FakeServices.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QMouseEvent>
#include <QScreen>

#include <functional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

using editor_fakes::TCountingCanvas;
using editor_fakes::TFakeMainWindow;

constexpr const TButtonGlyphs& kButtons = glyphRects.buttonGlyphs;
const QRgb kWhite = qRgb(255, 255, 255);
const QRgb kGrey = qRgb(0x80, 0x80, 0x80);
const QRgb kHistoryFace = qRgb(0xE3, 0xE3, 0xE3);

// Two quarter notes from `pitch` up, as an edit would leave them.
TNoteList melody(int pitch)
{
    // The second note lies one step above the first, so the given pitch alone tells two melodies
    // apart.
    return {TNote(0, pitch, 120), TNote(120, pitch + 1, 120)};
}

// What an editing model does: the before-edit notice, the change, the notice of it.
void edit(TMotive& motive, const TNoteList& notes)
{
    // The notice has to come before the change: on it the canvas stores the motive as it stands,
    // and after the change the old notes would be lost to the undo history.
    motive.notifyBeforeEdit();
    motive.notes = notes;
    motive.notifyChanged();
}

// Reduces notes to their pitches, so that sounding marks, times and durations play no part in a
// comparison.
std::vector<int> pitchesOf(const TNoteList& notes)
{
    std::vector<int> pitches;
    for (const TNote& note : notes)
        pitches.push_back(note.pitch);
    return pitches;
}

// Records what a canvas tells its holders. The listener's own name goes in front of each event, so
// a failure shows which listener was told; left empty, the event starts with a blank, as in "
// selected".
struct RecordingListener : TUMotiveCanvasListener {
    void canvasChordsChanged(TUMotiveCanvas* canvas) override { record("chords", canvas); }
    void canvasSelected(TUMotiveCanvas* canvas) override { record("selected", canvas); }
    void canvasActivated(TUMotiveCanvas* canvas) override { record("activated", canvas); }
    void record(const std::string& what, TUMotiveCanvas* canvas)
    {
        events.push_back(name + " " + what);
        // Filled in step with `events`: entry i of one belongs to entry i of the other.
        canvases.push_back(canvas);
    }

    std::string name;
    std::vector<std::string> events;
    std::vector<TUMotiveCanvas*> canvases;
};

// One received note event as plain values. Three neighbouring fields are ints, so a braced list in
// the wrong order compiles; the order is canvas, note, motive, while the canvas's own calls take
// the motive id before the note index.
struct NoteEvent {
    bool on;
    int canvasId;
    int noteIndex;
    int motiveId;
    bool operator==(const NoteEvent&) const = default;
};

// The message panel's part: records the note events posted to it and, with a
// target, hands each to that canvas.
class RecordingPanel : public QWidget {
public:
    // Takes the posted note events and leaves the others to QWidget, which still needs them for
    // its own work. Returning true tells Qt that the event was handled.
    bool event(QEvent* event) override
    {
        if (event->type() != TNotePlayingEvent::kType)
            return QWidget::event(event);
        const auto* note = static_cast<const TNotePlayingEvent*>(event);
        // Recorded before it is handed on, so the list is complete whether or not a target is set.
        received.push_back({note->on, note->canvasId, note->noteIndex, note->motiveId});
        if (target != nullptr && note->on)
            target->noteStartedPlaying(note->motiveId, note->noteIndex);
        else if (target != nullptr)
            target->noteStoppedPlaying(note->motiveId, note->noteIndex);
        return true;
    }

    // Not owned, and null by default: without a target the panel only records.
    TUMotiveCanvas* target = nullptr;
    std::vector<NoteEvent> received;
};

// Declared after the canvases and the panel that a test plays through: the player
// stops (and tells no listener any more) and the panel is forgotten before they go.
struct PlaybackScope {
    // Locals are destroyed in reverse order, so this runs while the canvases and the panel still
    // exist. The player is stopped first; only then is the panel's pointer cleared.
    ~PlaybackScope()
    {
        service.motivePlayer.stopPlaying();
        service.postPanel = nullptr;
    }
    // A reference, so a scope must be given its service when it is made, and the service must
    // outlive it.
    editor_fakes::TFakeBaseService& service;
};

// The button state a handler is given: `kLeft` while the left button is down, `kNone` for a hover.
// Handlers tell a drag from a hover by it.
const TShiftState kLeft{Qt::LeftButton};
const TShiftState kNone{};

// Holds the fake window with its service and player, driven by manual timers, and helpers that
// read the shared buffer. Note marks and positions advance only when a test fires the timers.
class UMotiveCanvasTest : public CanvasTest {
protected:
    TMotivePlayer& player() { return main.service.motivePlayer; }
    // Full alpha is forced on, so a pixel can be compared directly with a qRgb constant.
    static QRgb at(int x, int y) { return TCommonBufferedPanel::sharedBuffer().pixel(x, y) | 0xFF000000; }

    // Pixels of the shared buffer at (x, y) + the glyph's copied area that differ
    // from the sheet.
    static int glyphMismatches(int x, int y, const TRect& glyph)
    {
        // No rows are left out here: the glyphs compared are buttons and the drop marker, which
        // stand clear of the staff lines. A result of 0 means that the glyph is there, pixel for
        // pixel.
        const QImage& sheet = *getGlyphSheet();
        int mismatches = 0;
        for (int row = 0; row < glyph.bottom - glyph.top; ++row)
            for (int column = 0; column < glyph.right - glyph.left; ++column)
                if (at(x + column, y + row) != (sheet.pixel(glyph.left + column, glyph.top + row) | 0xFF000000))
                    ++mismatches;
        return mismatches;
    }

    static bool showsCursor(const TUMotiveCanvas& canvas, int id)
    {
        // Checks both the id the canvas remembers and the cursor Qt really shows, as one could
        // change without the other. The pixmaps are compared as images, because QImage compares by
        // content.
        return canvas.getCursorId() == id && canvas.cursor().pixmap().toImage() == programCursor(id).pixmap().toImage();
    }

    // Timers first: the service's player ends before them.
    testing_support::ScopedManualTimers timers;
    // The members' order is also the order of construction: the window's service builds its player
    // when the manual timers are already in place.
    TFakeMainWindow main;
};

// ---------------------------------------------------------------------------
// Geometry

TEST_F(UMotiveCanvasTest, PointsGiveTicksAndPositionsAndTicksGiveX)
{
    // Without an anacrusis the motive runs from 0 to 240. With one of 60 it runs from 240 - 60 =
    // 180 to 420, and its bar line lies inside the picture at x 66.
    TMotive plain(TKey(0, false), TMeasure(2, 120));
    TMotive upbeat(TKey(-2, true), TMeasure(2, 120), 60);  // starts at 180, bar at x 66
    TUMotiveCanvas plainCanvas(nullptr, &plain, &main.service);
    TUMotiveCanvas upbeatCanvas(nullptr, &upbeat, &main.service);

    struct TimeCase {
        const TUMotiveCanvas* canvas;
        int x;
        int tick;
    };
    // A sixteenth owns the 23 columns around its note's x. Tick 30 stands at x 42 and owns 31 to
    // 53, so x 30 still gives 0, x 31 gives 30 and x 54 gives 60. Columns outside give the nearest
    // sixteenth of the motive, so the end itself, 240 or 420, is never an answer.
    const TimeCase times[] = {
        {&plainCanvas, 0, 0},      {&plainCanvas, 30, 0},      {&plainCanvas, 31, 30},
        {&plainCanvas, 54, 60},    {&plainCanvas, 300, 210},   // beyond the last cell: the last sixteenth
        {&plainCanvas, 191, 210},  {&plainCanvas, 192, 210},   // the last cell's last pixel, the first past it
        {&upbeatCanvas, 0, 180},   // before the anacrusis: its start
        {&upbeatCanvas, 40, 210},  {&upbeatCanvas, 65, 210},   // the anacrusis's last sixteenth
        {&upbeatCanvas, 66, 240},  {&upbeatCanvas, 100, 270},  {&upbeatCanvas, 250, 390}, {&upbeatCanvas, 399, 390},
    };
    for (const TimeCase& c : times) {
        // The start value -7 is no possible answer, so an output that was not written shows up as
        // a failure.
        int tick = -7;
        int position = -7;
        c.canvas->pointToTimeAndPosition(c.x, 50, tick, position);
        EXPECT_EQ(tick, c.tick) << "x " << c.x << (c.canvas == &plainCanvas ? " plain" : " anacrusis");
    }

    struct PositionCase {
        int y;
        int position;
    };
    // One staff position is 5 pixels high and y grows downwards: y 113 gives 14 and y 28, 85
    // pixels higher, gives 14 + 17 = 31. The answers stay between 13 and 34, so y 3 still gives
    // 34; from y 154 on there is no position and the result is -1.
    const PositionCase positions[] = {
        {180, -1}, {154, -1}, {153, 13}, {118, 13}, {113, 14}, {103, 16}, {28, 31}, {13, 34}, {8, 34}, {3, 34},
    };
    for (const PositionCase& c : positions) {
        int tick = -7;
        int position = -7;
        upbeatCanvas.pointToTimeAndPosition(50, c.y, tick, position);
        EXPECT_EQ(position, c.position) << "y " << c.y;
    }

    struct XCase {
        const TUMotiveCanvas* canvas;
        int tick;
        int x;
    };
    // A sixteenth stands at 19 + 23 for each one before it in its measure: 210 is the eighth of
    // the measure, 19 + 7 * 23 = 180. With the anacrusis, 180 moves to the left edge at 19, and
    // 240 stands at 66 + 19 = 85. A tick outside both measures gives 0.
    const XCase xs[] = {
        {&plainCanvas, 0, 19},     {&plainCanvas, 30, 42},     {&plainCanvas, 210, 180},
        {&upbeatCanvas, 180, 19},  {&upbeatCanvas, 210, 42},   {&upbeatCanvas, 240, 85},
        {&upbeatCanvas, 270, 108}, {&upbeatCanvas, 390, 200},  {&upbeatCanvas, 480, 0},  // past both measures
    };
    for (const XCase& c : xs)
        EXPECT_EQ(c.canvas->xOfTime(c.tick), c.x) << "tick " << c.tick;

    // Every sixteenth's x leads back to it.
    for (const TUMotiveCanvas* canvas : {&plainCanvas, &upbeatCanvas}) {
        const TMotive& motive = *canvas->getMotive();
        // The end is left out: it is where the motive stops, and no sixteenth begins there.
        for (int tick = motive.getStartTime(); tick < motive.getEndTime(); tick += 30) {
            int back = -1;
            int position = -1;
            canvas->pointToTimeAndPosition(canvas->xOfTime(tick), 50, back, position);
            EXPECT_EQ(back, tick);
        }
    }
}

// The popup goes to the right of the canvas if it fits, else to the left, else to a screen edge.
// With origin 687 the right side would end at 687 + 224 + 490 = 1401, one pixel past 1400, so it
// flips to 687 - 490 = 197.
TEST_F(UMotiveCanvasTest, PopupOpensBesideTheCanvasOnTheSideWhereItFits)
{
    // A 224 x 180 canvas, a 490 wide popup, a screen 800 wide from x 0 (or 1000);
    // on the 1400 wide screen both sides have room.
    struct Case {
        const char* name;
        int originX;
        int screenLeft;
        int screenWidth;
        int x;
    };
    // In the last two rows neither side has room. With origin 300 the popup would stick out by 214
    // on the right and 190 on the left, and is put at 0; with origin 200 by 114 and 290, and is
    // put at 800 - 490 = 310.
    const Case cases[] = {
        {"fits on the right", 50, 0, 800, 274},
        {"touches the right edge", 86, 0, 800, 310},
        {"touches the right edge, room on the left too", 686, 0, 1400, 910},
        {"one pixel over the right edge: flips", 687, 0, 1400, 197},
        {"flips to the left", 600, 0, 800, 110},
        {"flips onto a second screen's left part", 1600, 1000, 800, 1110},
        {"fits nowhere, sticks out less on the right: left edge", 300, 0, 800, 0},
        {"fits nowhere, would hide as much on the left: right edge", 200, 0, 800, 310},
    };
    for (const Case& c : cases) {
        int x = -1;
        int y = -1;
        TUMotiveCanvas::placePopup(c.originX, 40, 224, 180, 490, c.screenLeft, c.screenWidth, x, y);
        EXPECT_EQ(x, c.x) << c.name;
        // The top depends only on the canvas: 153 pixels below its upper edge, wherever the popup
        // lands sideways.
        EXPECT_EQ(y, 40 + 153) << c.name;
    }

    // The canvas's own screen point and screen.
    TMotive motive(TKey(0, false), TMeasure(2, 120));
    TUMotiveCanvas canvas(nullptr, &motive, &main.service);
    const int screenWidth = canvas.screen()->geometry().width();
    // The two placements below need a screen between these bounds: at 10 the popup must fit on the
    // right, which takes 724 pixels, and at 600 it must not, which holds below 1314. On another
    // screen the test stops here instead of reporting wrong positions.
    ASSERT_GE(screenWidth, 10 + 224 + 490);
    ASSERT_LT(screenWidth, 600 + 224 + 490);
    struct Placed {
        int left;
        int top;
        int x;
    };
    for (const Placed& p : {Placed{10, 20, 234}, Placed{600, 100, 110}}) {
        // The canvas has no parent, so moving it sets its place on the screen itself.
        canvas.move(p.left, p.top);
        int x = -1;
        int y = -1;
        canvas.popupOrigin(x, y);
        EXPECT_EQ(x, p.x) << p.left;
        EXPECT_EQ(y, p.top + 153) << p.left;
    }
}

// ---------------------------------------------------------------------------
// Modes and cursors

TEST_F(UMotiveCanvasTest, NoteAndChordModesChooseTheRowsModeObjects)
{
    // Two rows, each with its own mode object, are set by two independent numbers. Chord modes 2
    // and 3 take over both rows, and a later note mode wins back the note row alone. The steps run
    // on one canvas, so each row of the table builds on those before it.
    TMotive motive(TKey(0, false), TMeasure(2, 120));
    TUMotiveCanvas canvas(nullptr, &motive, &main.service);
    // The table names the objects because their addresses exist only once the canvas does;
    // `object` turns a name into the member's address.
    enum Object { Edit, Delete, Chord, ForEffect, NewChord, Transfer };
    // The return type is spelled out because the branches give pointers to different classes; they
    // are converted to the common base, which is also what the canvas returns.
    auto object = [&](Object o) -> TUMotiveInterface* {
        switch (o) {
        case Edit: return &canvas.editModeObject;
        case Delete: return &canvas.deleteModeObject;
        case Chord: return &canvas.chordModeObject;
        case ForEffect: return &canvas.chordForEffectModeObject;
        case NewChord: return &canvas.newChordModeObject;
        case Transfer: return &canvas.chordWithTransferModeObject;
        }
        return nullptr;
    };
    enum Call { None, NoteMode, ChordMode, RhythmMode };
    struct Step {
        Call call;
        int mode;
        Object noteRow;
        Object chordRow;
        int noteMode;
        int chordMode;
        int rhythmMode;
    };
    // Applied in turn to the one canvas.
    const Step steps[] = {
        {None, 0, Edit, Transfer, 3, 0, 0},          // as constructed
        {NoteMode, 0, Edit, Transfer, 0, 0, 0},
        {NoteMode, 5, Delete, Transfer, 5, 0, 0},
        {NoteMode, 6, Delete, Transfer, 6, 0, 0},    // only the number is stored
        {NoteMode, 4, Edit, Transfer, 4, 0, 0},
        {ChordMode, 1, Edit, Chord, 4, 1, 0},
        {ChordMode, 2, NewChord, NewChord, 4, 2, 0},  // takes the note row too
        {ChordMode, 0, NewChord, Transfer, 4, 0, 0},  // gives only the chord row back
        {ChordMode, 3, ForEffect, ForEffect, 4, 3, 0},
        {ChordMode, 1, ForEffect, Chord, 4, 1, 0},
        {ChordMode, 9, ForEffect, Chord, 4, 9, 0},   // stored, no row changes
        {NoteMode, 2, Edit, Chord, 2, 9, 0},         // a note mode takes the note row back
        {RhythmMode, 3, Edit, Chord, 2, 9, 3},
    };
    // Only counts steps for the failure messages, since the table's rows have no names.
    int index = 0;
    for (const Step& s : steps) {
        if (s.call == NoteMode)
            canvas.setNoteMode(static_cast<TNoteMode>(s.mode));
        else if (s.call == ChordMode)
            canvas.setChordMode(s.mode);
        else if (s.call == RhythmMode)
            canvas.setRhythmMode(s.mode);
        EXPECT_EQ(canvas.getNoteRowMode(), object(s.noteRow)) << "step " << index;
        EXPECT_EQ(canvas.getChordRowMode(), object(s.chordRow)) << "step " << index;
        // The stored number is checked apart from the row's object, as the two can part: chord
        // mode 9 is stored, yet the chord row keeps the object it had.
        EXPECT_EQ(static_cast<int>(canvas.getNoteMode()), s.noteMode) << "step " << index;
        EXPECT_EQ(canvas.getChordMode(), s.chordMode) << "step " << index;
        EXPECT_EQ(canvas.getRhythmMode(), s.rhythmMode) << "step " << index;
        ++index;
    }
}

// Switching compares the asked mode with the current one first. The canvas starts in note mode 3
// and chord mode 0, so asking for these paints nothing, a new mode paints once and asking for it
// again paints nothing.
TEST_F(UMotiveCanvasTest, SwitchingRepaintsOnlyWhenTheModeChanges)
{
    TMotive motive(TKey(0, false), TMeasure(2, 120));
    TCountingCanvas canvas(nullptr, &motive, &main.service);
    struct Case {
        bool chord;
        int mode;
        int paints;
    };
    const Case cases[] = {{false, 3, 0}, {false, 5, 1}, {false, 5, 0}, {true, 0, 0}, {true, 3, 1}, {true, 3, 0}};
    for (const Case& c : cases) {
        // The count is taken afresh for each case, as the canvas and its counter are shared by the
        // whole table.
        const int before = canvas.paints;
        if (c.chord)
            canvas.switchChordMode(c.mode);
        else
            canvas.switchNoteMode(static_cast<TNoteMode>(c.mode));
        EXPECT_EQ(canvas.paints - before, c.paints) << (c.chord ? "chord " : "note ") << c.mode;
        EXPECT_EQ(c.chord ? canvas.getChordMode() : static_cast<int>(canvas.getNoteMode()), c.mode);
    }
    // The switch does more than store the number: chord mode 3 has also put its object into the
    // chord row.
    EXPECT_EQ(canvas.getChordRowMode(), &canvas.chordForEffectModeObject);
}

TEST_F(UMotiveCanvasTest, ThePointerTakesTheCursorOfTheRowsMode)
{
    struct Case {
        TNoteMode noteMode;
        int chordMode;
        int noteRowCursor;
        int chordRowCursor;
    };
    const Case cases[] = {
        {TNoteMode::NewWay, 0, crINote, crIChord},     {TNoteMode::InTheLine, 1, crINote, crIChFNote},
        {TNoteMode::Delete, 0, crDelete, crIChord},    {TNoteMode::Delete, 1, crDelete, crIChFNote},
        {TNoteMode::NewWay, 2, crIChord, crIChord},    {TNoteMode::NewWay, 3, crIChFNote, crIChFNote},
    };
    for (const Case& c : cases) {
        // A new canvas for each case, because the cursor before the first move is checked too and
        // a chord mode of an earlier case could still hold the note row.
        TMotive motive(TKey(0, false), TMeasure(2, 120));
        TUMotiveCanvas canvas(nullptr, &motive, &main.service);
        EXPECT_TRUE(showsCursor(canvas, crPlay)) << "the plain canvas's until the first move";
        // The note mode has to be set before the chord mode: set afterwards, it would take the
        // note row back from chord modes 2 and 3, and the last two cases would see the pen of the
        // note mode instead.
        canvas.setNoteMode(c.noteMode);
        canvas.setChordMode(c.chordMode);
        // y 131 is the last line of the note row and y 132 the first of the chord row, so the two
        // moves check the border between them to the pixel.
        canvas.canvasMouseMove(kNone, 60, 131);
        EXPECT_TRUE(showsCursor(canvas, c.noteRowCursor)) << static_cast<int>(c.noteMode) << "/" << c.chordMode;
        EXPECT_EQ(canvas.getNoteRowMode()->getCursor(), c.noteRowCursor);
        canvas.canvasMouseMove(kNone, 60, 132);
        EXPECT_TRUE(showsCursor(canvas, c.chordRowCursor)) << static_cast<int>(c.noteMode) << "/" << c.chordMode;
        EXPECT_EQ(canvas.getChordRowMode()->getCursor(), c.chordRowCursor);
    }
}

// ---------------------------------------------------------------------------
// Gestures

TEST_F(UMotiveCanvasTest, APressGoesToTheModeOfItsRowAndMarksNothingSounding)
{
    struct Case {
        TNoteMode noteMode;
        int y;
        bool chordRow;
    };
    const Case cases[] = {{TNoteMode::NewWay, 0, false},
                          {TNoteMode::NewWay, 131, false},
                          {TNoteMode::NewWay, 132, true},
                          {TNoteMode::NewWay, 179, true},
                          {TNoteMode::Delete, 100, false}};
    for (const Case& c : cases) {
        TMotive motive(TKey(0, false), TMeasure(2, 120));
        motive.notes = melody(20);
        TCountingCanvas canvas(nullptr, &motive, &main.service);
        canvas.setNoteMode(c.noteMode);
        // A mark left from playback, on the second note, which the press has to remove.
        canvas.setNoteSounding(true, 1);
        const int paints = canvas.paints;

        canvas.canvasMouseDown(Qt::LeftButton, kLeft, 60, c.y);
        EXPECT_TRUE(canvas.isGestureRunning());
        // The expected object is asked of the canvas, so this checks which row the press went to,
        // not which mode the row has.
        EXPECT_EQ(canvas.getGestureMode(), c.chordRow ? canvas.getChordRowMode() : canvas.getNoteRowMode())
            << "y " << c.y;
        EXPECT_FALSE(motive.notes.back().sounding);
        // The chord row's model may repaint again as it prepares the chords.
        EXPECT_GT(canvas.paints, paints) << "the motive told its canvas";

        // The release is given the point (0, 0), far from the press: a gesture ends wherever the
        // button is let go.
        canvas.canvasMouseUp(Qt::LeftButton, kLeft, 0, 0);
        EXPECT_FALSE(canvas.isGestureRunning());
        EXPECT_EQ(canvas.getGestureMode(), nullptr);
    }
}

TEST_F(UMotiveCanvasTest, RightAndMiddlePressesAndPressesDuringAGestureAreIgnored)
{
    // `button` is the one that caused the event, `held` the full set that is down. A left press
    // also counts as foreign when another button was down already.
    struct Case {
        const char* name;
        Qt::MouseButton button;
        Qt::MouseButtons held;
    };
    const Case cases[] = {
        {"right", Qt::RightButton, Qt::RightButton},
        {"middle", Qt::MiddleButton, Qt::MiddleButton},
        {"left with right held", Qt::LeftButton, Qt::LeftButton | Qt::RightButton},
        {"left with middle held", Qt::LeftButton, Qt::LeftButton | Qt::MiddleButton},
    };
    TMotive motive(TKey(0, false), TMeasure(2, 120));
    TCountingCanvas canvas(nullptr, &motive, &main.service);
    // With a snapshot stored, a press that got through to the back button would start browsing,
    // and the check for browse index -1 can notice it.
    canvas.takeSnapshot();  // the back button is enabled
    for (const Case& c : cases) {
        for (const int y : {50, 140}) {  // the note row, the back button
            const int paints = canvas.paints;
            canvas.canvasMouseDown(c.button, {c.held}, 10, y);
            EXPECT_FALSE(canvas.isGestureRunning()) << c.name;
            EXPECT_FALSE(canvas.isHistoryButtonHeld()) << c.name;
            EXPECT_EQ(canvas.getBrowseIndex(), -1) << c.name;
            EXPECT_EQ(canvas.paints, paints) << c.name;
        }
    }

    // Starts a gesture that is still running when the next two presses come, one in the chord row
    // and one on the back button. Neither may replace it or press the button.
    canvas.canvasMouseDown(Qt::LeftButton, kLeft, 60, 50);
    canvas.canvasMouseDown(Qt::LeftButton, kLeft, 60, 160);
    EXPECT_EQ(canvas.getGestureMode(), canvas.getNoteRowMode()) << "the second press changed the gesture";
    canvas.canvasMouseDown(Qt::LeftButton, kLeft, 5, 140);
    EXPECT_FALSE(canvas.isHistoryButtonHeld());
    EXPECT_EQ(canvas.getBrowseIndex(), -1);
    canvas.canvasMouseUp(Qt::LeftButton, kLeft, 0, 0);
    EXPECT_FALSE(canvas.isGestureRunning());
}

TEST_F(UMotiveCanvasTest, MovesOfAGestureStayWithItsModeAndHoverSetsTheCursor)
{
    TMotive motive(TKey(0, false), TMeasure(2, 120));
    TUMotiveCanvas canvas(nullptr, &motive, &main.service);
    // The cursor needs a first hover, as the canvas begins with the playing cursor; without it the
    // check after the drag would compare with the wrong one.
    canvas.canvasMouseMove(kNone, 60, 50);
    ASSERT_TRUE(showsCursor(canvas, crINote));

    canvas.canvasMouseDown(Qt::LeftButton, kLeft, 60, 50);
    // Ends up in the chord row with the button still down: the mode is chosen at the press and
    // kept, so neither the gesture nor the cursor changes rows.
    canvas.canvasMouseMove(kLeft, 60, 160);
    EXPECT_EQ(canvas.getGestureMode(), &canvas.editModeObject);
    EXPECT_TRUE(showsCursor(canvas, crINote)) << "a move of the gesture went to the row under it";
    canvas.canvasMouseUp(Qt::LeftButton, kLeft, 60, 160);

    // With the button up the same point counts as a hover, and the chord row's cursor appears.
    canvas.canvasMouseMove(kNone, 60, 160);
    EXPECT_TRUE(showsCursor(canvas, crIChord));
}

// Qt may never deliver a release, for instance when another window takes the mouse. A move that
// reports no button is then the first sign that the press is over, and the canvas must end it
// there, or it would refuse every later press.
TEST_F(UMotiveCanvasTest, AMoveWithNoButtonEndsAPressWhoseReleaseWasLost)
{
    TMotive motive(TKey(0, false), TMeasure(2, 120));
    TUMotiveCanvas canvas(nullptr, &motive, &main.service);
    edit(motive, melody(20));  // the back button is enabled

    struct Case {
        const char* name;
        int x;
        int y;
    };
    for (const Case& c : {Case{"gesture", 60, 50}, Case{"history button", 5, 140}}) {
        canvas.canvasMouseDown(Qt::LeftButton, kLeft, c.x, c.y);
        ASSERT_TRUE(canvas.isGestureRunning() || canvas.isHistoryButtonHeld()) << c.name;
        // The left button is still reported as down, so this move must not end the press.
        canvas.canvasMouseMove(kLeft, 70, 60);
        EXPECT_TRUE(canvas.isGestureRunning() || canvas.isHistoryButtonHeld()) << c.name;

        // The move does two things: it closes what was still open, a gesture or a held button, and
        // then sets the cursor of the row under it.
        canvas.canvasMouseMove(kNone, 70, 160);
        EXPECT_FALSE(canvas.isGestureRunning()) << c.name;
        EXPECT_FALSE(canvas.isHistoryButtonHeld()) << c.name;
        EXPECT_EQ(canvas.getGestureMode(), nullptr) << c.name;
        EXPECT_FALSE(canvas.getBackButton().isDown()) << c.name;
        EXPECT_TRUE(showsCursor(canvas, crIChord)) << c.name << ": the move then counts as a hover";

        // Proves that no leftover state blocks the canvas, since a press during a running gesture
        // would be ignored.
        canvas.canvasMouseDown(Qt::LeftButton, kLeft, 60, 50);
        EXPECT_TRUE(canvas.isGestureRunning()) << c.name << ": the canvas takes presses again";
        canvas.canvasMouseUp(Qt::LeftButton, kLeft, 0, 0);
    }
}

TEST_F(UMotiveCanvasTest, MouseEventsReachTheGestureHandlers)
{
    TMotive motive(TKey(0, false), TMeasure(2, 120));
    TUMotiveCanvas canvas(nullptr, &motive, &main.service);
    // Without mouse tracking Qt sends moves only while a button is down, and the cursor could not
    // follow a mere hover.
    EXPECT_TRUE(canvas.hasMouseTracking());
    // Follows Qt's convention: `button` is the one that changed, `held` the state after the event.
    // A press therefore has its button in `held`, a release no longer has it, and a move names no
    // button at all.
    auto send = [&](QEvent::Type type, QPointF point, Qt::MouseButton button, Qt::MouseButtons held) {
        QMouseEvent event(type, point, point, button, held, Qt::NoModifier);
        QCoreApplication::sendEvent(&canvas, &event);
    };

    send(QEvent::MouseButtonPress, {60, 50}, Qt::RightButton, Qt::RightButton);
    EXPECT_FALSE(canvas.isGestureRunning());
    send(QEvent::MouseButtonRelease, {60, 50}, Qt::RightButton, Qt::NoButton);

    send(QEvent::MouseButtonPress, {60, 150}, Qt::LeftButton, Qt::LeftButton);
    EXPECT_EQ(canvas.getGestureMode(), canvas.getChordRowMode());
    // A right click inside the gesture neither starts nor ends anything.
    send(QEvent::MouseButtonPress, {60, 50}, Qt::RightButton, Qt::LeftButton | Qt::RightButton);
    // The release names the right button while the left is still held, so the gesture must go on;
    // ending it on just any release would cut the drag short.
    send(QEvent::MouseButtonRelease, {60, 50}, Qt::RightButton, Qt::LeftButton);
    EXPECT_EQ(canvas.getGestureMode(), canvas.getChordRowMode());
    send(QEvent::MouseMove, {60, 50}, Qt::NoButton, Qt::LeftButton);
    EXPECT_TRUE(canvas.isGestureRunning());
    send(QEvent::MouseButtonRelease, {60, 50}, Qt::LeftButton, Qt::NoButton);
    EXPECT_FALSE(canvas.isGestureRunning());

    // A move with nothing held, which reaches the canvas as a hover and sets the note row's
    // cursor.
    send(QEvent::MouseMove, {60, 50}, Qt::NoButton, Qt::NoButton);
    EXPECT_TRUE(showsCursor(canvas, crINote));
}

// ---------------------------------------------------------------------------
// History buttons

TEST_F(UMotiveCanvasTest, HistoryButtonsAreHitTestedBeforeTheRows)
{
    struct Case {
        int x;
        int y;
        int button;  // 0 back, 1 forward, -1 none: a chord-row gesture
    };
    // The points sit on the buttons' borders. Back covers x 3 to 19 and forward x 22 to 38, both y
    // 135 to 148; the columns 20 and 21 between them and the pixels just outside belong to the
    // chord row.
    const Case cases[] = {
        {3, 135, 0},   {19, 148, 0},  {11, 140, 0},  {22, 135, 1}, {38, 148, 1}, {2, 140, -1},
        {20, 140, -1}, {21, 140, -1}, {39, 140, -1}, {10, 134, -1}, {10, 149, -1}, {30, 149, -1},
    };
    for (const Case& c : cases) {
        TMotive motive(TKey(0, false), TMeasure(2, 120));
        motive.notes = melody(20);
        TCountingCanvas canvas(nullptr, &motive, &main.service);
        const int paints = canvas.paints;

        // Both buttons disabled: a hit is swallowed.
        canvas.canvasMouseDown(Qt::LeftButton, kLeft, c.x, c.y);
        // Even a disabled button holds the press, so a click on it cannot start a chord gesture
        // underneath.
        EXPECT_EQ(canvas.isHistoryButtonHeld(), c.button != -1) << c.x << "," << c.y;
        EXPECT_EQ(canvas.isGestureRunning(), c.button == -1) << c.x << "," << c.y;
        if (c.button == -1)
            EXPECT_EQ(canvas.getGestureMode(), canvas.getChordRowMode());
        else
            EXPECT_EQ(canvas.paints, paints) << "a disabled button repainted";
        canvas.canvasMouseUp(Qt::LeftButton, kLeft, 0, 0);
        EXPECT_FALSE(canvas.isHistoryButtonHeld() || canvas.isGestureRunning());

        // Hidden buttons are not there at all.
        canvas.setHistoryButtonsShown(false);
        // The same point again: with the buttons hidden, each press starts a gesture, also where a
        // button was hit before.
        canvas.canvasMouseDown(Qt::LeftButton, kLeft, c.x, c.y);
        EXPECT_TRUE(canvas.isGestureRunning());
        canvas.canvasMouseUp(Qt::LeftButton, kLeft, 0, 0);
    }
}

TEST_F(UMotiveCanvasTest, AnEnabledHistoryButtonActsOnThePressAndRisesOnTheRelease)
{
    TMotive motive(TKey(0, false), TMeasure(2, 120));
    TCountingCanvas canvas(nullptr, &motive, &main.service);
    // Two edits leave two snapshots, the empty motive and melody 20, while melody 22 is live. Back
    // therefore has somewhere to go and forward becomes possible after it.
    edit(motive, melody(20));
    edit(motive, melody(22));
    const PlaybackScope playback{main.service};
    // Playback runs so that the press can be seen to stop it.
    player().playMotive(motive);

    const int paints = canvas.paints;
    canvas.canvasMouseDown(Qt::LeftButton, kLeft, 5, 140);
    EXPECT_TRUE(canvas.isHistoryButtonHeld());
    EXPECT_FALSE(canvas.isGestureRunning());
    EXPECT_TRUE(canvas.getBackButton().isDown());
    EXPECT_EQ(pitchesOf(motive.notes), pitchesOf(melody(20))) << "the back button acted on the press";
    // Index 1, not 0: the live state was stored first and took index 0, so the version before it
    // comes second.
    EXPECT_EQ(canvas.getBrowseIndex(), 1);
    EXPECT_FALSE(player().isPlaying());
    EXPECT_GT(canvas.paints, paints);

    canvas.canvasMouseMove(kLeft, 60, 50);
    EXPECT_FALSE(canvas.isGestureRunning());
    // No hover came before in this test, so the canvas still has its first cursor; a move handled
    // as a hover would have changed it.
    EXPECT_EQ(canvas.getCursorId(), crPlay) << "moves are ignored while the button is held";

    const int beforeRelease = canvas.paints;
    canvas.canvasMouseUp(Qt::LeftButton, kLeft, 0, 0);
    EXPECT_FALSE(canvas.getBackButton().isDown());
    EXPECT_FALSE(canvas.isHistoryButtonHeld());
    // Exactly one repaint, to draw the button raised again; the motive does not change on the
    // release.
    EXPECT_EQ(canvas.paints, beforeRelease + 1);
    EXPECT_EQ(canvas.getBrowseIndex(), 1) << "the release does not act again";

    canvas.canvasMouseDown(Qt::LeftButton, kLeft, 25, 140);
    EXPECT_TRUE(canvas.getForwardButton().isDown());
    EXPECT_EQ(pitchesOf(motive.notes), pitchesOf(melody(22)));
    canvas.canvasMouseUp(Qt::LeftButton, kLeft, 0, 0);
    EXPECT_FALSE(canvas.getForwardButton().isDown());
}

// ---------------------------------------------------------------------------
// Undo history

TEST_F(UMotiveCanvasTest, BackAndForwardBrowseTheEdits)
{
    TMotive motive(TKey(0, false), TMeasure(2, 120));
    motive.notes = melody(16);
    TCountingCanvas canvas(nullptr, &motive, &main.service);
    TRealButton& back = canvas.getBackButton();
    TRealButton& forward = canvas.getForwardButton();
    // Ids start at 0 and belong to versions. A snapshot takes the motive's current id, and the
    // motive goes on with the next one, so two edits store 0 and 1 and leave the live motive at 2.
    EXPECT_EQ(motive.historyId, 0);
    EXPECT_FALSE(back.isEnabled() || forward.isEnabled());

    const int paints = canvas.paints;
    edit(motive, melody(20));
    EXPECT_EQ(canvas.paints, paints + 2) << "the before-edit notice and the change each repaint";
    edit(motive, melody(22));

    // Each row: the button pressed, then what is shown and what can be pressed.
    struct Step {
        // What is pressed in this step: "back", "forward", or any other text for no press.
        const char* press;
        int pitch;
        int historyId;
        // Place of the shown snapshot counted from the newest, which is 0; -1 means that the live
        // motive is shown. Larger numbers are older.
        int browseIndex;
        bool backEnabled;
        bool forwardEnabled;
        int historySize;
    };
    // The first back has to store the live state, as forward could not return to it otherwise: the
    // history grows from 2 to 3, with the ids 2, 1, 0 at the indexes 0, 1, 2. Back then shows
    // index 1, pitch 20. Later steps only move between stored versions, and the size stays 3.
    const Step steps[] = {
        {"none", 22, 2, -1, true, false, 2},
        {"back", 20, 1, 1, true, true, 3},    // the live state was stored first
        {"forward", 22, 2, 0, true, false, 3},
        {"back", 20, 1, 1, true, true, 3},
        {"back", 16, 0, 2, false, true, 3},
        {"back", 16, 0, 2, false, true, 3},   // disabled: nothing
        {"forward", 20, 1, 1, true, true, 3},
        {"forward", 22, 2, 0, true, false, 3},
        {"forward", 22, 2, 0, true, false, 3},  // disabled: nothing
    };
    for (const Step& s : steps) {
        // Made a std::string first, as comparing two character pointers would compare addresses,
        // not text.
        if (std::string(s.press) == "back")
            canvas.buttonPressed(&back);
        else if (std::string(s.press) == "forward")
            canvas.buttonPressed(&forward);
        const std::string where = std::string(s.press) + " to " + std::to_string(s.browseIndex);
        EXPECT_EQ(pitchesOf(motive.notes), pitchesOf(melody(s.pitch))) << where;
        EXPECT_EQ(motive.historyId, s.historyId) << where;
        EXPECT_EQ(canvas.getBrowseIndex(), s.browseIndex) << where;
        EXPECT_EQ(back.isEnabled(), s.backEnabled) << where;
        EXPECT_EQ(forward.isEnabled(), s.forwardEnabled) << where;
        EXPECT_EQ(canvas.getHistorySize(), s.historySize) << where;
    }

    // Another sender changes nothing.
    QWidget stranger;
    const int before = canvas.paints;
    // The handler finds its button by the sender's address, so an unknown widget must fall through
    // both comparisons.
    canvas.buttonPressed(&stranger);
    EXPECT_EQ(canvas.paints, before);

    // An edit while browsing makes the shown state live under a new id; nothing stored.
    canvas.buttonPressed(&back);
    ASSERT_EQ(canvas.getBrowseIndex(), 1);
    // The shown version is in the history already, so nothing is stored and the result is false.
    // Leaving the browsing gives the motive the unused id 3, not its old 1: from here on its
    // content may differ from snapshot 1, and one id must not stand for two contents.
    EXPECT_FALSE(canvas.takeSnapshot());
    EXPECT_EQ(canvas.getBrowseIndex(), -1);
    EXPECT_EQ(motive.historyId, 3);
    EXPECT_EQ(canvas.getHistorySize(), 3);
    EXPECT_TRUE(back.isEnabled());
    EXPECT_FALSE(forward.isEnabled());
}

TEST_F(UMotiveCanvasTest, HistoryKeepsTheNewestTwentyAndStoresNoRepeat)
{
    // Edits 0 to 24 store the ids 0 to 24, of which the newest twenty, 5 to 24, remain. Index 0 is
    // the newest, so index i holds id 24 - i.
    TMotive motive(TKey(0, false), TMeasure(2, 120));
    TUMotiveCanvas canvas(nullptr, &motive, &main.service);
    // Consecutive edits differ.
    for (int i = 0; i < 25; ++i)
        edit(motive, melody(13 + i % 10));
    ASSERT_EQ(canvas.getHistorySize(), 20);
    for (int index = 0; index < 20; ++index) {
        const TMotive* snapshot = canvas.snapshotAt(index);
        ASSERT_NE(snapshot, nullptr);
        EXPECT_EQ(snapshot->historyId, 24 - index);
        // Snapshot k holds what stood before edit k: the content of edit k - 1.
        const int k = 24 - index;
        // For the newest, k is 24 and edit 23 set pitch 13 + 23 % 10 = 16. The oldest kept has k
        // 5, so k - 1 does not go below zero and the empty motive of id 0 is long gone.
        EXPECT_EQ(pitchesOf(snapshot->notes), pitchesOf(melody(13 + (k - 1) % 10))) << k;
    }
    // One past the last and one before the first give null rather than an entry.
    EXPECT_EQ(canvas.snapshotAt(20), nullptr);
    EXPECT_EQ(canvas.snapshotAt(-1), nullptr);
    EXPECT_EQ(motive.historyId, 25);

    // The motive equals the newest snapshot once stored: nothing more is stored.
    EXPECT_TRUE(canvas.takeSnapshot());
    EXPECT_EQ(canvas.snapshotAt(0)->historyId, 25);
    // Returns true although it stores nothing: the result says that the live state is in the
    // history, not that it was just added. The next id stays 26.
    EXPECT_TRUE(canvas.takeSnapshot());
    EXPECT_EQ(canvas.getHistorySize(), 20);
    EXPECT_EQ(canvas.getNextSnapshotId(), 26);
    EXPECT_EQ(canvas.snapshotAt(0)->historyId, 25);
    EXPECT_EQ(canvas.snapshotAt(19)->historyId, 6);

    // Back from the live state when the newest equals it shows the one before.
    canvas.buttonPressed(&canvas.getBackButton());
    // No extra copy is stored before going back, since index 0 already holds the live content. The
    // version before it is id 24 at index 1.
    EXPECT_EQ(canvas.getBrowseIndex(), 1);
    EXPECT_EQ(motive.historyId, 24);
}

TEST_F(UMotiveCanvasTest, BackWithOneStoredSnapshotEqualToTheMotiveShowsIt)
{
    TMotive motive(TKey(0, false), TMeasure(2, 120));
    motive.notes = melody(20);
    TUMotiveCanvas canvas(nullptr, &motive, &main.service);
    EXPECT_TRUE(canvas.takeSnapshot());
    EXPECT_TRUE(canvas.getBackButton().isEnabled());
    EXPECT_FALSE(canvas.getForwardButton().isEnabled());
    canvas.buttonPressed(&canvas.getBackButton());
    // There is nothing older than the single snapshot, so it is shown itself at index 0. It is
    // both the newest and the oldest, and neither button has anywhere to go.
    EXPECT_EQ(canvas.getBrowseIndex(), 0);
    EXPECT_EQ(motive.historyId, 0);
    EXPECT_EQ(canvas.getHistorySize(), 1);
    EXPECT_FALSE(canvas.getBackButton().isEnabled());
    EXPECT_FALSE(canvas.getForwardButton().isEnabled());
}

TEST_F(UMotiveCanvasTest, SnapshotIdsCountOnPastSixteenBits)
{
    // Ids once travelled in 16 bits and came round again; a played note of an old
    // version could then name a new one.
    TMotive motive(TKey(0, false), TMeasure(2, 120));
    TUMotiveCanvas canvas(nullptr, &motive, &main.service);
    // 65536 is the number of values in 16 bits; 500 more take the ids well past the point where a
    // 16-bit count would have come round.
    constexpr int kSnapshots = 65536 + 500;
    for (int i = 0; i < kSnapshots; ++i) {
        // The pitches take turns, because a motive equal to the newest snapshot is not stored
        // again and the ids would stop counting.
        motive.notes = melody(13 + i % 2);
        canvas.takeSnapshot();
    }
    EXPECT_EQ(canvas.getNextSnapshotId(), kSnapshots);
    EXPECT_EQ(motive.historyId, kSnapshots);
    // A set, so that a repeated id would make it smaller than the history; being ordered, it also
    // gives the oldest id first and the newest last.
    std::set<int> ids;
    for (int index = 0; index < canvas.getHistorySize(); ++index)
        ids.insert(canvas.snapshotAt(index)->historyId);
    EXPECT_EQ(ids.size(), 20u);
    EXPECT_EQ(*ids.begin(), kSnapshots - 20);
    EXPECT_EQ(*ids.rbegin(), kSnapshots - 1);

    // The newest id less 65536 is no snapshot of this canvas any more.
    const int aliased = kSnapshots - 1 - 65536;
    const std::vector<int> live = pitchesOf(motive.notes);
    // Refused and without effect: the notes stay as they were.
    EXPECT_FALSE(canvas.showSnapshotById(aliased));
    EXPECT_EQ(pitchesOf(motive.notes), live);
    EXPECT_TRUE(canvas.showSnapshotById(kSnapshots - 2));
    EXPECT_EQ(motive.historyId, kSnapshots - 2);
    // Here the notes are set before the snapshot, so id i holds the melody of round i itself:
    // 66034 is even and gives pitch 13.
    EXPECT_EQ(pitchesOf(motive.notes), pitchesOf(melody(13 + (kSnapshots - 2) % 2)));
}

TEST_F(UMotiveCanvasTest, ClearHistoryEmptiesTheMotiveAndStartsIdsAgain)
{
    TMotive motive(TKey(0, false), TMeasure(2, 120));
    motive.chords = {createTonicThreeChord()};
    TCountingCanvas canvas(nullptr, &motive, &main.service);
    edit(motive, melody(20));
    edit(motive, melody(22));
    // Browsing first makes the test stricter, as the browse index must then be reset as well, not
    // only the list.
    canvas.buttonPressed(&canvas.getBackButton());
    ASSERT_EQ(canvas.getBrowseIndex(), 1);

    const int paints = canvas.paints;
    canvas.clearHistory();
    EXPECT_TRUE(motive.notes.empty());
    EXPECT_TRUE(motive.chords.empty());
    EXPECT_EQ(motive.historyId, 0);
    EXPECT_EQ(canvas.getHistorySize(), 0);
    EXPECT_EQ(canvas.getBrowseIndex(), -1);
    EXPECT_EQ(canvas.getNextSnapshotId(), 0);
    EXPECT_FALSE(canvas.getBackButton().isEnabled() || canvas.getForwardButton().isEnabled());
    EXPECT_GT(canvas.paints, paints);

    // The counting starts again at 0: the snapshot taken before this edit is the emptied motive
    // with id 0, and the motive goes on as 1.
    edit(motive, melody(18));
    EXPECT_EQ(canvas.snapshotAt(0)->historyId, 0);
    EXPECT_EQ(motive.historyId, 1);
}

// ---------------------------------------------------------------------------
// Playback marks

TEST_F(UMotiveCanvasTest, NoteEventsArePostedWithTheirFullValues)
{
    RecordingPanel panel;
    TMotive motive(TKey(0, false), TMeasure(2, 120));
    motive.notes = melody(20);
    TUMotiveCanvas canvas(nullptr, &motive, &main.service);
    const PlaybackScope playback{main.service};
    // A canvas nobody has given an id carries the unrouted one, and its note events are posted
    // under that.
    EXPECT_EQ(canvas.getCanvasId(), kUnroutedCanvasId);

    // Without a panel nothing is posted.
    canvas.noteOn(0, 0);
    QCoreApplication::processEvents();
    main.service.postPanel = &panel;

    struct Case {
        bool on;
        int canvasId;
        int noteIndex;
        int motiveId;
    };
    // The values go past the narrow integer sizes: 300 and 257 need more than 8 bits, 70000 and
    // 65537 more than 16. Cut to 16 bits, 65537 would arrive as 1.
    const Case cases[] = {
        {true, kUnroutedCanvasId, 0, 0}, {true, 0, 1, 5},          {false, 38, 1, 5},
        {true, 300, 300, 70000},         {false, kCurrentCanvasId, 257, 65537},
    };
    for (const Case& c : cases) {
        // The id is changed between the calls, before the event loop runs, so each event must
        // carry the id of the moment it was posted.
        canvas.setCanvasId(c.canvasId);
        if (c.on)
            canvas.noteOn(c.motiveId, c.noteIndex);  // as the player calls it
        else
            canvas.noteOff(c.motiveId, c.noteIndex);
    }
    EXPECT_TRUE(panel.received.empty()) << "sent, not posted";
    // The canvas marks nothing by itself on a note event; the mark comes when the panel hands the
    // event back.
    EXPECT_FALSE(motive.notes.front().sounding || motive.notes.back().sounding);
    QCoreApplication::processEvents();
    std::vector<NoteEvent> expected;
    for (const Case& c : cases)
        expected.push_back({c.on, c.canvasId, c.noteIndex, c.motiveId});
    EXPECT_EQ(panel.received, expected);

    // The player's own calls carry the motive's snapshot id.
    panel.received.clear();
    canvas.setCanvasId(kFirstCardCanvasId + 2);
    player().playMotive(motive, &canvas);
    timers.service().fire();
    QCoreApplication::processEvents();
    // Stops the test if nothing came, since `front()` of an empty vector is undefined.
    ASSERT_FALSE(panel.received.empty());
    EXPECT_EQ(panel.received.front(), (NoteEvent{true, kFirstCardCanvasId + 2, 0, 0}));
}

TEST_F(UMotiveCanvasTest, ANoteOfAnOlderVersionShowsThatVersionAndMarksIt)
{
    TMotive motive(TKey(0, false), TMeasure(2, 120));
    motive.notes = melody(16);
    TCountingCanvas canvas(nullptr, &motive, &main.service);
    edit(motive, melody(20));  // version 0 holds 16, the live one (id 1) 20
    ASSERT_EQ(motive.historyId, 1);

    // Stopping a note of another version marks nothing.
    motive.notes.back().sounding = true;
    canvas.noteStoppedPlaying(0, 1);
    EXPECT_TRUE(motive.notes.back().sounding);
    motive.notes.back().sounding = false;

    const int paints = canvas.paints;
    // Id 0 is not the one shown, so the canvas looks it up, stores the live state as index 0 and
    // shows snapshot 0 at index 1. Only then does it mark note 1, which is now a note of melody
    // 16.
    canvas.noteStartedPlaying(0, 1);
    EXPECT_EQ(pitchesOf(motive.notes), pitchesOf(melody(16)));
    EXPECT_EQ(motive.historyId, 0);
    EXPECT_EQ(canvas.getBrowseIndex(), 1) << "the live state was stored before it";
    EXPECT_EQ(pitchesOf(canvas.snapshotAt(0)->notes), pitchesOf(melody(20)));
    EXPECT_FALSE(motive.notes.front().sounding);
    EXPECT_TRUE(motive.notes.back().sounding);
    EXPECT_GT(canvas.paints, paints);
    // The version shown is the oldest, so only forward is left: the live state stored before it
    // waits there.
    EXPECT_FALSE(canvas.getBackButton().isEnabled());
    EXPECT_TRUE(canvas.getForwardButton().isEnabled());

    canvas.noteStoppedPlaying(0, 1);
    EXPECT_FALSE(motive.notes.back().sounding);

    // The shown version's next note; an index beyond the notes marks nothing.
    canvas.noteStartedPlaying(0, 0);
    EXPECT_TRUE(motive.notes.front().sounding);
    // Index 7 is past the two notes and marks nothing; the first note's mark is then taken away by
    // its own stop.
    canvas.noteStartedPlaying(0, 7);
    canvas.noteStoppedPlaying(0, 0);

    // An id nobody has marks nothing and shows nothing else.
    canvas.noteStartedPlaying(99, 0);
    EXPECT_FALSE(motive.notes.front().sounding);
    EXPECT_EQ(pitchesOf(motive.notes), pitchesOf(melody(16)));
    EXPECT_EQ(motive.historyId, 0);
}

TEST_F(UMotiveCanvasTest, AnUnknownIdWhileLiveStoresTheLiveState)
{
    TMotive motive(TKey(0, false), TMeasure(2, 120));
    TUMotiveCanvas canvas(nullptr, &motive, &main.service);
    // An empty live motive is not stored.
    EXPECT_FALSE(canvas.showSnapshotById(7));
    EXPECT_EQ(canvas.getHistorySize(), 0);
    EXPECT_EQ(canvas.getBrowseIndex(), -1);

    motive.notes = melody(20);
    // Id 0 is the motive's own, so the answer is yes without any search and nothing is stored.
    EXPECT_TRUE(canvas.showSnapshotById(0)) << "the shown id";
    EXPECT_EQ(canvas.getHistorySize(), 0);
    // The search fails, but the live state has been stored on the way. The canvas now shows it as
    // index 0, so the notes look the same although the result is false.
    EXPECT_FALSE(canvas.showSnapshotById(7));
    EXPECT_EQ(canvas.getHistorySize(), 1);
    EXPECT_EQ(canvas.getBrowseIndex(), 0);
    EXPECT_EQ(pitchesOf(motive.notes), pitchesOf(melody(20)));
}

// ---------------------------------------------------------------------------
// Drops

TEST_F(UMotiveCanvasTest, ADropCopiesTheSourcesMotiveAfterASnapshot)
{
    // The source's key differs from the target's, so that the check of the target's key can tell
    // whether it was copied along.
    TMotive source(TKey(1, false), TMeasure(2, 120));
    source.notes = melody(24);
    source.chords = {createDominantThreeChord()};
    TMotive target(TKey(0, false), TMeasure(2, 120));
    target.notes = melody(16);
    TUMotiveCanvas sourceCanvas(nullptr, &source, &main.service);
    TUMotiveCanvas targetCanvas(nullptr, &target, &main.service);
    sourceCanvas.takeSnapshot();
    // The dragged grip only points to the canvas it belongs to; the target finds the source's
    // motive through it.
    TDragged grip(nullptr, &sourceCanvas);
    RecordingListener sourceListener;
    RecordingListener targetListener;
    sourceListener.name = "source";
    targetListener.name = "target";
    sourceCanvas.addCanvasListener(&sourceListener);
    targetCanvas.addCanvasListener(&targetListener);
    const PlaybackScope playback{main.service};
    // Playback of the target has to stop on the drop, because its notes are about to be replaced.
    player().playMotive(target, &targetCanvas);
    ASSERT_TRUE(player().isPlaying());

    EXPECT_TRUE(targetCanvas.canvasDragOver(&grip));
    targetCanvas.canvasDragDrop(&grip, 10, 10);
    EXPECT_FALSE(player().isPlaying());
    EXPECT_EQ(pitchesOf(target.notes), pitchesOf(melody(24)));
    EXPECT_EQ(target.chords, source.chords);
    EXPECT_EQ(target.key.getSignature(), 0) << "the key stays";
    // The motive object stays the same and only its content is taken over, so the target canvas
    // must still be its listener, not the source's.
    EXPECT_EQ(target.listener, &targetCanvas);
    ASSERT_EQ(targetCanvas.getHistorySize(), 1);
    EXPECT_EQ(pitchesOf(targetCanvas.snapshotAt(0)->notes), pitchesOf(melody(16)));
    // The target's id comes from its own history: the snapshot took 0 and the motive went on as 1.
    EXPECT_EQ(target.historyId, 1);
    EXPECT_EQ(targetListener.events, std::vector<std::string>{"target selected"});
    EXPECT_EQ(targetListener.canvases, std::vector<TUMotiveCanvas*>{&targetCanvas});

    EXPECT_EQ(pitchesOf(source.notes), pitchesOf(melody(24)));
    EXPECT_EQ(source.historyId, 1);
    EXPECT_EQ(sourceCanvas.getHistorySize(), 1);
    EXPECT_TRUE(sourceListener.events.empty());

    // From a canvas showing an empty motive: emptied, after a snapshot.
    source.clear();
    targetCanvas.canvasDragDrop(&grip, 10, 10);
    EXPECT_TRUE(target.notes.empty());
    EXPECT_TRUE(target.chords.empty());
    EXPECT_EQ(targetCanvas.getHistorySize(), 2);
}

// What a dropped motive leaves on the target: a motive of another form (meter or
// anacrusis) is refused, as it would change the target's form; one of the same form
// is cut to the target's motive, never extended. Afterwards the target's motive is
// one a saved piece can hold: it reads back as the document reader reads a motive.
TEST_F(UMotiveCanvasTest, ADropKeepsTheTargetsFormAndNothingOutsideItsMotive)
{
    // Makes chords that differ in their time alone, so the times left on the target show which
    // ones were kept.
    auto chordAt = [](int time) {
        TChord chord = createTonicThreeChord();
        chord.time = time;
        return chord;
    };
    // The target: 2/4 with an anacrusis of an eighth, content from 180 to 420,
    // chords on the bar lines 0 and 240.
    const TMeasure twoFour(2, 120);
    const TNoteList targetNotes{TNote(180, 20, 60), TNote(240, 21, 120)};
    struct Row {
        const char* what;
        TMeasure measure;
        short zatakt;
        TNoteList notes;
        TChordList chords;
        bool accepted;
        TNoteList expectedNotes;  // on acceptance
        std::vector<int> expectedChordTimes;
    };
    const Row rows[] = {
        {"a 3/4 result without anacrusis, ending at 360", TMeasure(3, 120), 0,
         {TNote(0, 22, 120), TNote(240, 23, 120)}, {chordAt(0)}, false, {}, {}},
        {"the same meter, no anacrusis", twoFour, 0, {TNote(0, 22, 120)}, {chordAt(0)}, false, {}, {}},
        {"the same meter, an anacrusis of a quarter", twoFour, 120, {TNote(120, 22, 120)}, {}, false, {}, {}},
        {"3/8 with the same anacrusis", TMeasure(3, 60), 60, {TNote(120, 22, 60)}, {}, false, {}, {}},
        {"the same form, all inside", twoFour, 60,
         {TNote(180, 24, 60), TNote(240, 25, 60), TNote(300, 26, 120)}, {chordAt(0), chordAt(240)}, true,
         {TNote(180, 24, 60), TNote(240, 25, 60), TNote(300, 26, 120)}, {0, 240}},
        {"the same form, notes and chords outside", twoFour, 60,
         {TNote(120, 23, 60), TNote(180, 24, 60), TNote(360, 25, 120), TNote(420, 26, 60)},
         {chordAt(0), chordAt(120), chordAt(240), chordAt(480)}, true,
         {TNote(180, 24, 60), TNote(360, 25, 60)}, {0, 240}},
        {"the same form, one note running past the end", twoFour, 60, {TNote(240, 24, 240)}, {chordAt(240)}, true,
         {TNote(240, 24, 180)}, {240}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        TMotive source(TKey(1, false), row.measure, row.zatakt);
        source.notes = row.notes;
        source.chords = row.chords;
        TMotive target(TKey(-2, true), twoFour, 60);
        target.notes = targetNotes;
        target.chords = {chordAt(0)};
        TUMotiveCanvas sourceCanvas(nullptr, &source, &main.service);
        TUMotiveCanvas targetCanvas(nullptr, &target, &main.service);
        RecordingListener listener;
        targetCanvas.addCanvasListener(&listener);
        TDragged grip(nullptr, &sourceCanvas);

        // The drop is made even when the drag was refused, so the drop has to check the form
        // itself and cannot rely on the answer given while hovering.
        EXPECT_EQ(targetCanvas.canvasDragOver(&grip), row.accepted);
        targetCanvas.canvasDragDrop(&grip, 10, 10);
        EXPECT_EQ(target.measure.getLength(), 240) << "the target keeps its form";
        EXPECT_EQ(target.zatakt, 60);
        EXPECT_EQ(target.key.getSignature(), -2);
        if (row.accepted) {
            EXPECT_EQ(target.notes, row.expectedNotes);
            std::vector<int> chordTimes;
            for (const TChord& chord : target.chords)
                chordTimes.push_back(chord.time);
            EXPECT_EQ(chordTimes, row.expectedChordTimes);
            EXPECT_EQ(targetCanvas.getHistorySize(), 1);
            // The listener has no name here, hence the text that begins with a blank.
            EXPECT_EQ(listener.events, std::vector<std::string>{" selected"});
        } else {
            EXPECT_EQ(target.notes, targetNotes) << "a refused drop changes nothing";
            EXPECT_EQ(target.chords.size(), 1u);
            EXPECT_EQ(targetCanvas.getHistorySize(), 0);
            EXPECT_TRUE(listener.events.empty());
        }
        // The cutting must work on a copy: the source keeps its long and outlying notes.
        EXPECT_EQ(source.notes, row.notes) << "the source is not cut";

        for (const TNote& note : target.notes) {
            EXPECT_GE(note.time, target.getStartTime());
            // The end is exclusive for times but allowed as the end of a note: 360 + 60 = 420 is
            // still inside.
            EXPECT_LE(note.time + note.duration, target.getEndTime());
        }
        for (const TChord& chord : target.chords) {
            EXPECT_TRUE(target.measure.isBarStart(chord.time));
            // With an anacrusis the motive has two measures, so the bound is 2 * 240 = 480.
            EXPECT_LT(chord.time, target.getMeasureCount() * target.measure.getLength());
        }
        std::ostringstream saved;
        target.writeXml(saved, 0);
        std::string error;
        const auto document = platform::XmlDocument::loadText(saved.str(), error);
        ASSERT_NE(document, nullptr) << error;
        // Given the target's key and form beforehand, so that the text is read into a motive of
        // the same shape; an equal result means that nothing was lost or altered in writing and
        // reading.
        TMotive opened(target.key, target.measure, target.zatakt);
        EXPECT_NO_THROW(opened.readXml(document->documentElement()));
        EXPECT_EQ(opened, target);
    }
}

TEST_F(UMotiveCanvasTest, ANoteOnQueuedBeforeADropDoesNotTakeTheStaffBack)
{
    RecordingPanel panel;
    TMotive source(TKey(0, false), TMeasure(2, 120));
    source.notes = melody(24);
    TMotive target(TKey(0, false), TMeasure(2, 120));
    target.notes = melody(16);
    TUMotiveCanvas sourceCanvas(nullptr, &source, &main.service);
    TUMotiveCanvas targetCanvas(nullptr, &target, &main.service);
    panel.target = &targetCanvas;
    TDragged grip(nullptr, &sourceCanvas);
    const PlaybackScope playback{main.service};
    main.service.postPanel = &panel;

    // Nothing is marked or shown before the event loop runs. A note-on with id 0 that reached the
    // canvas after the drop would bring back snapshot 0, melody 16, over the dropped notes, and
    // browsing would begin.
    player().playMotive(target, &targetCanvas);  // its notes carry id 0
    targetCanvas.canvasDragDrop(&grip, 10, 10);
    for (int tick = 0; tick < 12; ++tick)
        timers.service().fire();
    QCoreApplication::processEvents();

    EXPECT_EQ(pitchesOf(target.notes), pitchesOf(melody(24)));
    EXPECT_EQ(target.historyId, 1);
    // Still -1: the canvas shows its live motive, so the dropped notes were not pushed aside by an
    // older version.
    EXPECT_EQ(targetCanvas.getBrowseIndex(), -1);
}

TEST_F(UMotiveCanvasTest, OnlyGripsOfMotiveCanvasesAreAcceptedAndOnlyUniversalOnesDropped)
{
    TMotive plainMotive(TKey(0, false), TMeasure(2, 120));
    plainMotive.notes = melody(24);
    TMotiveCanvas plainCanvas(nullptr, &plainMotive, nullptr);
    TMotive target(TKey(0, false), TMeasure(2, 120));
    target.notes = melody(16);
    TUMotiveCanvas targetCanvas(nullptr, &target, &main.service);
    RecordingListener listener;
    targetCanvas.addCanvasListener(&listener);
    QWidget other;

    TDragged plainGrip(nullptr, &plainCanvas);
    TDragged otherGrip(nullptr, &other);
    TDragged bareGrip(nullptr, nullptr);
    struct Case {
        const char* name;
        TDragged* grip;
        bool accepted;
    };
    // The plain canvas is the odd case: its grip is accepted while hovering, yet the drop changes
    // nothing. The others are refused at once, including a grip without a control and no grip at
    // all, so both pointers have to be checked before use.
    const Case cases[] = {
        {"plain canvas", &plainGrip, true},
        {"other control", &otherGrip, false},
        {"no control", &bareGrip, false},
        {"no grip", nullptr, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(targetCanvas.canvasDragOver(c.grip), c.accepted) << c.name;
        targetCanvas.canvasDragDrop(c.grip, 10, 10);
        EXPECT_EQ(pitchesOf(target.notes), pitchesOf(melody(16))) << c.name;
        EXPECT_EQ(targetCanvas.getHistorySize(), 0) << c.name;
    }
    EXPECT_TRUE(listener.events.empty());
    EXPECT_EQ(pitchesOf(plainMotive.notes), pitchesOf(melody(24)));

    EXPECT_TRUE(targetCanvas.isDropEnabled());
    // The canvas's own switch and Qt's attribute must agree, as Qt delivers drag events only to
    // widgets that accept drops.
    EXPECT_TRUE(targetCanvas.acceptDrops());
    targetCanvas.setDropEnabled(false);
    EXPECT_FALSE(targetCanvas.acceptDrops());
}

// ---------------------------------------------------------------------------
// Listeners and hooks

TEST_F(UMotiveCanvasTest, ListenersAreToldInTheOrderTheyCame)
{
    TMotive motive(TKey(0, false), TMeasure(2, 120));
    TUMotiveCanvas canvas(nullptr, &motive, &main.service);
    RecordingListener first;
    RecordingListener second;
    first.name = "first";
    second.name = "second";
    canvas.addCanvasListener(&first);
    canvas.addCanvasListener(&second);

    // Comes in through the mode object, not the canvas, to show that the model's notice is passed
    // on to the canvas's listeners.
    canvas.newChordModeObject.chordsChanged();  // the new-chord model's notice
    canvas.notifyCanvasSelected();
    canvas.notifyCanvasActivated();
    EXPECT_EQ(first.events, (std::vector<std::string>{"first chords", "first selected", "first activated"}));
    EXPECT_EQ(second.events, (std::vector<std::string>{"second chords", "second selected", "second activated"}));
    // The round brackets build a vector of three equal pointers: the canvas names itself as the
    // sender in each of the three calls.
    EXPECT_EQ(first.canvases, (std::vector<TUMotiveCanvas*>(3, &canvas)));
}

TEST_F(UMotiveCanvasTest, APlayedPositionBeforeTheEndMovesTheCardsEditPosition)
{
    TMotive upbeat(TKey(-2, true), TMeasure(2, 120), 60);
    // The fake assistant logs cursor moves under the card's name, so the motive needs a card
    // before its positions can appear in the log.
    main.assistant.addCard(&upbeat, "upbeat");
    TUMotiveCanvas plainCanvas(nullptr, &main.motive, &main.service);
    TUMotiveCanvas upbeatCanvas(nullptr, &upbeat, &main.service);
    // Only positions before the motive's end are passed on: 210 is logged and 240, the end, is
    // not. The second motive starts at 180 and ends at 420, so 390 is still logged; measured by
    // the length of 240 alone, it would have been dropped.
    main.motive.notifyPositionChanged(210);
    main.motive.notifyPositionChanged(240);  // the end
    upbeat.notifyPositionChanged(390);
    upbeat.notifyPositionChanged(420);
    EXPECT_EQ(main.assistant.log(), (testing_support::AssistantLog{"cursor motive 210", "cursor upbeat 390"}));
}

// ---------------------------------------------------------------------------
// Picture

TEST_F(UMotiveCanvasTest, EditLineShowsInNoteEntryOnly)
{
    struct Case {
        TNoteMode noteMode;
        int editTime;
        int lineX;  // -1: no line
    };
    // The line stands where a note of that tick would: tick 120 at 19 + 4 * 23 = 111, tick 30 at
    // 19 + 23 = 42. Tick -1 means that no time is set, and in delete mode a set time draws no
    // line.
    const Case cases[] = {{TNoteMode::NewWay, 120, 111},
                          {TNoteMode::InTheLine, 30, 42},
                          {TNoteMode::NewWay, -1, -1},
                          {TNoteMode::Delete, 120, -1}};
    for (const Case& c : cases) {
        TMotive motive(TKey(0, false), TMeasure(2, 120));
        TCountingCanvas canvas(nullptr, &motive, &main.service);
        canvas.setNoteMode(c.noteMode);
        const int paints = canvas.paints;
        canvas.setEditTime(c.editTime);
        EXPECT_EQ(canvas.paints, paints + 1);
        EXPECT_EQ(canvas.getEditTime(), c.editTime);
        // Both columns are checked in each case, so a line at the other case's place is caught as
        // well.
        for (const int x : {42, 111}) {
            int grey = 0;
            for (int y = 3; y < 128; ++y)
                grey += at(x, y) == kGrey;
            // The line runs without a gap from y 3 to y 127, which makes 125 pixels; a staff line
            // drawn over it would lower the count.
            EXPECT_EQ(grey, x == c.lineX ? 125 : 0) << "mode " << static_cast<int>(c.noteMode) << " x " << x;
            if (x == c.lineX) {
                EXPECT_EQ(at(x, 2), kWhite);
                EXPECT_EQ(at(x, 128), kWhite);
            }
        }
        canvas.clearEditTime();
        EXPECT_EQ(canvas.getEditTime(), -1);
        // Setting -1 still repaints once, but clearing what is clear already does not, so that
        // case stays at one repaint and the others reach two.
        EXPECT_EQ(canvas.paints, paints + (c.editTime == -1 ? 1 : 2)) << "cleared only when set";
    }
}

TEST_F(UMotiveCanvasTest, HistoryButtonsAndDropMarkerAreDrawnIntoTheCanvas)
{
    TMotive motive(TKey(0, false), TMeasure(2, 120));
    TUMotiveCanvas canvas(nullptr, &motive, &main.service);
    // The marker is placed from the right edge: 224 - 17 = 207 for this meter.
    const int markerX = canvas.getPreferredWidth() - 17;
    struct Case {
        const char* name;
        // Changes the one canvas that the cases share; their order matters, as each starts from
        // what the previous one left.
        std::function<void()> change;
        bool shown;
        const TRect* back;     // with the glyph offset of a pressed button
        bool backDown;
        const TRect* forward;
        bool marker;
    };
    // Holding back shows the oldest version, the empty motive, so the back button is drawn pressed
    // and disabled at once, while forward has become available. The glyph pointers of the hidden
    // case are null and must not be followed.
    const Case cases[] = {
        {"empty history", [] {}, true, &kButtons.historyBackDisabled, false, &kButtons.historyForwardDisabled, true},
        {"one edit", [&] { edit(motive, melody(20)); }, true, &kButtons.historyBack, false,
         &kButtons.historyForwardDisabled, true},
        {"back held", [&] { canvas.canvasMouseDown(Qt::LeftButton, kLeft, 5, 140); }, true,
         &kButtons.historyBackDisabled, true, &kButtons.historyForward, true},
        {"released, no drops", [&] {
             canvas.canvasMouseUp(Qt::LeftButton, kLeft, 0, 0);
             canvas.setDropEnabled(false);
         }, true, &kButtons.historyBackDisabled, false, &kButtons.historyForward, false},
        {"hidden", [&] { canvas.setHistoryButtonsShown(false); }, false, nullptr, false, nullptr, false},
    };
    for (const Case& c : cases) {
        c.change();
        // Painted explicitly, since not every change is sure to paint, and the picture of the
        // previous case would otherwise still be in the buffer.
        canvas.paintToBuffer();
        if (c.shown) {
            EXPECT_EQ(at(4, 136), kHistoryFace) << c.name;
            EXPECT_EQ(at(23, 136), kHistoryFace) << c.name;
            // Raised: white top left corner; pressed: grey.
            EXPECT_EQ(at(3, 135), c.backDown ? kGrey : kWhite) << c.name;
            // A pressed button moves its glyph one pixel right and down, from (6, 137) to (7,
            // 138). The forward button is never pressed here and keeps its place at x 25.
            const int shift = c.backDown ? 1 : 0;
            EXPECT_EQ(glyphMismatches(6 + shift, 137 + shift, *c.back), 0) << c.name;
            EXPECT_EQ(glyphMismatches(25, 137, *c.forward), 0) << c.name;
        } else {
            EXPECT_NE(at(4, 136), kHistoryFace) << c.name;
            EXPECT_NE(at(23, 136), kHistoryFace) << c.name;
        }
        if (c.marker) {
            EXPECT_EQ(glyphMismatches(markerX, 136, kButtons.dropMarker), 0) << c.name;
        } else {
            // Without the marker its whole field of 13 by 13 pixels must be plain white, so a
            // partly drawn marker is noticed too.
            int ink = 0;
            for (int y = 136; y < 149; ++y)
                for (int x = markerX; x < markerX + 13; ++x)
                    ink += at(x, y) != kWhite;
            EXPECT_EQ(ink, 0) << c.name;
        }
    }
}

}  // namespace
