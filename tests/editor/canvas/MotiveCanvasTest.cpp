/*
 * Paints plain motive canvases into the shared buffer and compares its pixels with the glyph sheet
 * and with positions worked out by hand. A test builds a motive, gives it to a canvas, changes
 * something and reads pixels; since the canvases draw into one image, a pixel belongs to whichever
 * canvas painted last. Two canvas subclasses catch the hooks: one records them and the repaints,
 * the other posts note events to the event loop. The playback test fires manual timers first and
 * runs the event loop second, because a sounding mark appears only once the posted call is
 * delivered.
 */
#include "editor/canvas/MotiveCanvas.h"

#include "editor/drawing/Bitmaps.h"
#include "editor/drawing/Cursors.h"
#include "editor/drawing/Glyphs.h"
#include "model/Player.h"
#include "model/Utilities.h"
#include "platform/qt/QtColor.h"
#include "sound/InstrumentConf.h"

#include "support/ManualTimer.h"

#include "editor/canvas/CanvasFixture.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QMouseEvent>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr const TStaffGlyphs& kStaff = glyphRects.staffGlyphs;
// The four colours carry full alpha, as `at` forces it on the pixels it returns; without that on
// both sides the comparisons could fail on alpha alone.
const QRgb kBlack = qRgb(0, 0, 0);
const QRgb kWhite = qRgb(255, 255, 255);
const QRgb kGrey = qRgb(0x80, 0x80, 0x80);
const QRgb kFace = platform::toQColor(0xC8D0D4).rgb();

// Records what reaches the hooks and the repaints.
class RecordingCanvas : public TMotiveCanvas {
public:
    using TMotiveCanvas::TMotiveCanvas;

    // Counts the call and still paints, so one test can check both the number of repaints and the
    // pixels they left.
    void paintToBuffer() override
    {
        ++paints;
        TMotiveCanvas::paintToBuffer();
    }
    void onNoteOn(int motiveId, int noteIndex) override { events.push_back("on " + pair(motiveId, noteIndex)); }
    void onNoteOff(int motiveId, int noteIndex) override { events.push_back("off " + pair(motiveId, noteIndex)); }
    // The hooks append to one list, so a test also sees the order in which different hooks were
    // called.
    void onPosition(int tick) override { events.push_back("position " + std::to_string(tick)); }
    void onBeforeEdit() override { events.push_back("before edit"); }

    static std::string pair(int a, int b) { return std::to_string(a) + "/" + std::to_string(b); }

    int paints = 0;
    std::vector<std::string> events;
};

// Shows playing notes as the program does: the player's thread only posts, the UI
// thread marks the note and repaints.
class PostingCanvas : public TMotiveCanvas {
public:
    using TMotiveCanvas::TMotiveCanvas;

    // Only posts: the motive must not be touched here, as the player may call from a thread other
    // than the UI's.
    void onNoteOn(int motiveId, int noteIndex) override { post(motiveId, noteIndex, true); }
    void onNoteOff(int motiveId, int noteIndex) override { post(motiveId, noteIndex, false); }

private:
    void post(int motiveId, int noteIndex, bool sounding)
    {
        // The canvas is the context object of the queued call, so Qt drops the call if the canvas
        // is destroyed before the event loop gets to it, and the captured `this` is not used after
        // its end.
        QMetaObject::invokeMethod(
            this,
            [this, motiveId, noteIndex, sounding] {
                // The id is compared on delivery, not when posting: the motive may have changed
                // its version in between, and the index would then mark a note of other content.
                if (motiveId != motive->historyId)
                    return;
                // Mark first, then paint: the painting reads the note's mark, so the other order
                // would show the previous state until the next repaint.
                setNoteSounding(sounding, noteIndex);
                paintToBuffer();
            },
            Qt::QueuedConnection);
    }
};

struct RecordingPlayerListener : TMotivePlayerListener {
    void noteOn(int, int) override { events.push_back("note on"); }
    void noteOff(int, int) override { events.push_back("note off"); }
    void playStarted() override { events.push_back("started"); }
    void playFinished() override { events.push_back("finished"); }
    std::vector<std::string> events;
};

class MotiveCanvasTest : public CanvasTest {
protected:
    // One image serves the canvases, so pixels have to be read before another canvas paints.
    static const QImage& shared() { return TCommonBufferedPanel::sharedBuffer(); }
    // Forces the alpha byte to 255, so that a pixel compares equal to a qRgb value whatever the
    // image holds in that byte.
    static QRgb at(int x, int y) { return shared().pixel(x, y) | 0xFF000000; }

    // Pixels of the shared buffer at (x, y) + the glyph's copied area that differ
    // from the sheet, leaving out the rows listed.
    static int glyphMismatches(int x, int y, const TRect& glyph, const std::vector<int>& skipRows = {})
    {
        // Right and bottom of a glyph rectangle are exclusive: a glyph from 10 to 19 has the 9
        // columns 10 to 18.
        const QImage& sheet = *getGlyphSheet();
        int mismatches = 0;
        for (int row = 0; row < glyph.bottom - glyph.top; ++row) {
            // The rows to skip are rows of the canvas, hence `y + row`; with y 87, glyph row 4 is
            // left out if 91 is listed.
            if (std::find(skipRows.begin(), skipRows.end(), y + row) != skipRows.end())
                continue;
            for (int column = 0; column < glyph.right - glyph.left; ++column)
                if (at(x + column, y + row) != (sheet.pixel(glyph.left + column, glyph.top + row) | 0xFF000000))
                    ++mismatches;
        }
        return mismatches;
    }
};

// Canvas rows of the staff lines: the measure drawing is copied to y 1.
const std::vector<int> kStaffRows = {31, 41, 51, 61, 71, 91, 101, 111, 121, 131};

// The staff rows and the row where a stem touches a head.
std::vector<int> withStaffRows(int stemRow)
{
    // Heads are compared without the staff rows, where a line may run through the glyph, and
    // without the row of the stem: y - 4 for a stem going up, y + 4 for one going down.
    std::vector<int> rows = kStaffRows;
    rows.push_back(stemRow);
    return rows;
}

// The width follows from the meter: 23 pixels for each sixteenth of 30 ticks, 19 before the first,
// 21 beside the measure. For 2/4 that is 240 / 30 * 23 + 19 = 203 for the measure and 224 for the
// canvas; for 3/8 it is 138 + 19 = 157 and 178.
TEST_F(MotiveCanvasTest, SizeFollowsTheMeter)
{
    struct Case {
        int beats;
        short beatValue;
        int width;
    };
    const Case cases[] = {{2, 120, 224}, {3, 120, 316}, {2, 60, 132}, {3, 60, 178}};
    for (const Case& c : cases) {
        TMotive motive(TKey(0, false), TMeasure(c.beats, c.beatValue));
        TMotiveCanvas canvas(nullptr, &motive, nullptr);
        EXPECT_EQ(canvas.getPreferredWidth(), c.width);
        EXPECT_EQ(canvas.width(), c.width);
        EXPECT_EQ(canvas.height(), 180);
        EXPECT_EQ(TMotiveCanvas::getCanvasHeight(), 180);
        EXPECT_EQ(canvas.measureWidth, c.width - 21);
        EXPECT_EQ(canvas.painter.width, c.width - 21);

        canvas.paintToBuffer();
        const int measureWidth = canvas.measureWidth;
        // The staff lines end exactly at `measureWidth`; the white pixel one further right shows
        // that they don't run into the margin.
        for (const int y : kStaffRows) {
            // The staff lines run from the bar line at x 1 to the measure's width.
            EXPECT_EQ(at(1, y), kBlack);
            EXPECT_EQ(at(measureWidth, y), kBlack) << c.width;
            EXPECT_EQ(at(measureWidth + 1, y), kWhite) << c.width;
        }
        // The raised white box: white left and top edges, grey right and bottom.
        EXPECT_EQ(at(0, 10), kWhite);
        // The grey edge is one pixel wide: column width - 1 is grey, the one before it still
        // white.
        EXPECT_EQ(at(c.width - 1, 10), kGrey) << c.width;
        EXPECT_EQ(at(c.width - 2, 10), kWhite) << c.width;
        EXPECT_EQ(at(10, 152), kGrey);
    }
}

TEST_F(MotiveCanvasTest, ChordRowShowsOneBoxPerMeasure)
{
    const TChord tonic = createTonicThreeChord();
    TChord dominant = createDominantThreeChord();
    // 240 ticks is the length of a 2/4 measure, so the second chord stands on the second bar line,
    // which is drawn only for a motive with an anacrusis.
    dominant.time = 240;
    struct Case {
        const char* name;
        short zatakt;
        TChordList chords;
        std::vector<const TChord*> boxes;  // first box at x 0, the second at secondX
    };
    const Case cases[] = {
        {"no chords", 0, {}, {}},
        {"one measure, one chord", 0, {tonic}, {&tonic}},
        {"one measure shows only its first chord", 0, {tonic, dominant}, {&tonic}},
        {"anacrusis, one chord", 60, {tonic}, {&tonic}},
        {"anacrusis, two chords", 60, {tonic, dominant}, {&tonic, &dominant}},
    };
    for (const Case& c : cases) {
        TMotive motive(TKey(0, false), TMeasure(2, 120), c.zatakt);
        motive.chords = c.chords;
        TMotiveCanvas canvas(nullptr, &motive, nullptr);
        canvas.paintToBuffer();
        // The split gives the x of the second box. It matters only for the anacrusis case with two
        // chords, as the others have one box at x 0 at most.
        int cut = 0;
        int secondX = 0;
        canvas.getMeasureSplit(cut, secondX);
        const int boxX[2] = {0, secondX};

        // Face colour wherever no box stands, up to the shared buffer's width.
        std::vector<std::pair<int, int>> boxSpans;
        for (std::size_t i = 0; i < c.boxes.size(); ++i) {
            const TChord& chord = *c.boxes[i];
            const int x = boxX[i];
            // The box is the symbol's width plus 3 wide, so its last column is right - 1, and the
            // pixel at `right` must be face colour again.
            const int right = x + chordSymbolWidth(chord) + 3;  // exclusive
            const int bottom = 156 + rectHeight(chord.functionGlyph) + 3;
            boxSpans.emplace_back(x, right);
            EXPECT_EQ(at(x, 156), kGrey) << c.name;
            EXPECT_EQ(at(right - 1, bottom - 1), kGrey) << c.name;
            EXPECT_EQ(at(x + 1, 157), platform::toQColor(chord.color).rgb()) << c.name;
            EXPECT_EQ(at(right, 160), kFace) << c.name;
            // The symbol stands inside the box.
            int ink = 0;
            for (int y = 158; y < bottom - 1; ++y)
                for (int column = x + 1; column < right - 1; ++column)
                    ink += at(column, y) == kBlack;
            // Only the presence of black inside the frame is checked, not the symbol's exact
            // shape.
            EXPECT_GT(ink, 0) << c.name;
        }
        // Runs over the buffer's whole width, not the canvas's: the row's background is filled to
        // the buffer's end, and boxes of an earlier, wider picture would show up here. Every third
        // column is sampled.
        for (int x = 0; x < TCommonBufferedPanel::kSharedWidth; x += 3) {
            bool inBox = false;
            for (const auto& [left, right] : boxSpans)
                inBox = inBox || (x >= left && x < right);
            if (!inBox) {
                ASSERT_EQ(at(x, 153), kFace) << c.name << " x " << x;
                ASSERT_EQ(at(x, 179), kFace) << c.name << " x " << x;
            }
        }
    }
}

// A motive with an anacrusis is drawn as the end of one measure joined to the start of the next.
// `cut` is the part left out of the first measure, `secondX` the column where the second begins.
// In 2/4 with an eighth the motive starts at 240 - 60 = 180, so six sixteenths of 23 pixels, 138,
// are cut.
TEST_F(MotiveCanvasTest, AnacrusisAndBodyShareOneStrip)
{
    struct Case {
        TMeasure measure;
        short zatakt;
        int cut;
        int secondX;
    };
    const Case cases[] = {
        {TMeasure(2, 120), 60, 138, 66},   // 180 / 30 * 23; 203 - 138 + 1
        {TMeasure(3, 120), 120, 184, 112},  // 240 / 30 * 23; 295 - 184 + 1
        {TMeasure(3, 60), 60, 92, 66},      // 120 / 30 * 23; 157 - 92 + 1
    };
    for (const Case& c : cases) {
        const int length = c.measure.getLength();
        const int start = length - c.zatakt;
        TMotive motive(TKey(0, false), c.measure, c.zatakt);
        // An anacrusis eighth on the treble's lowest line, a quarter on the bar.
        motive.notes = {TNote(start, 22, 60), TNote(length, 24, 120)};
        TMotiveCanvas canvas(nullptr, &motive, nullptr);
        int cut = 0;
        int secondX = 0;
        canvas.getMeasureSplit(cut, secondX);
        EXPECT_EQ(cut, c.cut);
        EXPECT_EQ(secondX, c.secondX);

        canvas.paintToBuffer();
        // The anacrusis's first note lands where a first note at tick 0 would.
        const int y = pitchToY(22, 150) + 1;
        // The head is copied from 4 pixels left of and above its centre. The centre is x 20: tick
        // 180 lies at 19 + 138 in the uncut measure, less the cut of 138, plus 1 for the copy's
        // offset.
        EXPECT_EQ(glyphMismatches(20 - 4, y - 4, kStaff.headUpChordTone, withStaffRows(y - 4)), 0);
        // The second measure begins with its bar line; nothing of the first measure's.
        for (int row = 31; row <= 130; ++row)
            EXPECT_EQ(at(secondX, row), kBlack) << row;
        // White just left of the second bar line, on a row between two staff lines, shows that no
        // second line stands beside it.
        EXPECT_EQ(at(secondX - 1, 36), kWhite);
        EXPECT_EQ(at(1, 36), kWhite);
        // Its first note at timeToX(0) within the second measure's picture.
        const int y2 = pitchToY(24, 150) + 1;
        EXPECT_EQ(glyphMismatches(secondX + 19 - 4, y2 - 4, kStaff.headUpChordTone, withStaffRows(y2 - 4)), 0);
        // The strip ends cut + 18 columns after secondX.
        EXPECT_EQ(at(canvas.measureWidth + 18, 31), kBlack);
        EXPECT_EQ(at(canvas.measureWidth + 19, 31), kWhite);
    }
}

// The index is checked against the note list: 2 is one past the last of two notes, 7 is far beyond
// and -1 lies before the first. None of them may mark a note, and a valid index marks its own note
// only.
TEST_F(MotiveCanvasTest, SoundingMarkFollowsTheIndex)
{
    TMotive motive(TKey(0, false), TMeasure(2, 120));
    motive.notes = {TNote(0, 22, 120), TNote(120, 24, 120)};
    TMotiveCanvas canvas(nullptr, &motive, nullptr);
    for (const int index : {2, 7, -1})
        canvas.setNoteSounding(true, index);
    EXPECT_FALSE(motive.notes.front().sounding || motive.notes.back().sounding);
    canvas.setNoteSounding(true, 1);
    EXPECT_FALSE(motive.notes.front().sounding);
    EXPECT_TRUE(motive.notes.back().sounding);
    canvas.setNoteSounding(false, 1);
    EXPECT_FALSE(motive.notes.back().sounding);
}

TEST_F(MotiveCanvasTest, ClickPlaysAndPostedNoteOnsShowTheSoundingHead)
{
    // Must exist before the player, so that the player gets its timer from it and is destroyed
    // before it.
    testing_support::ScopedManualTimers timers;
    TPlayer output;  // no device: playback runs silently, listeners are told
    TInstrumentConf instruments;
    TMotivePlayer player(&output, &instruments);

    TMotive motive(TKey(0, false), TMeasure(2, 120));
    motive.historyId = 5;
    motive.notes = {TNote(0, 22, 120), TNote(120, 24, 120)};
    PostingCanvas canvas(nullptr, &motive, &player);
    EXPECT_EQ(canvas.cursor().shape(), programCursor(crPlay).shape());

    const QPointF point(30, 30);
    // The plain canvas plays on a right press as well; the event goes through Qt's dispatch, not
    // straight to a handler.
    QMouseEvent press(QEvent::MouseButtonPress, point, point, Qt::RightButton, Qt::RightButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&canvas, &press);
    ASSERT_TRUE(player.isPlaying());

    struct Head {
        int x;
        int position;
    };
    // Tick 120 is four sixteenths after tick 0, so its head stands 4 * 23 = 92 pixels further
    // right.
    const Head heads[2] = {{20, 22}, {20 + 92, 24}};  // canvas x of ticks 0 and 120
    auto headMatches = [&](int note, std::uint8_t style) {
        const int y = pitchToY(heads[note].position, 150) + 1;
        return glyphMismatches(heads[note].x - 4, y - 4, headUpGlyph(style), withStaffRows(y - 4)) == 0;
    };

    // One fire runs the player's step, but the canvas only posts, so the mark is still missing
    // until the event loop has run.
    timers.service().fire();  // tick 0: the first note starts
    EXPECT_FALSE(motive.notes.front().sounding) << "marked before the UI thread took the message";
    QCoreApplication::processEvents();
    EXPECT_TRUE(motive.notes.front().sounding);
    EXPECT_TRUE(headMatches(0, TNoteView::Sounding));
    EXPECT_TRUE(headMatches(1, TNoteView::ChordTone));

    // One fire stands for 15 ticks: eight of them reach tick 120, where the first note stops and
    // the second starts.
    for (int tick = 15; tick <= 120; tick += 15)
        timers.service().fire();
    QCoreApplication::processEvents();
    EXPECT_FALSE(motive.notes.front().sounding);
    EXPECT_TRUE(motive.notes.back().sounding);
    EXPECT_TRUE(headMatches(0, TNoteView::ChordTone));
    EXPECT_TRUE(headMatches(1, TNoteView::Sounding));

    // Stopping has to end the note that is still sounding, or its mark would stay in the motive;
    // the note-off is posted too and needs the event loop.
    player.stopPlaying();
    QCoreApplication::processEvents();
    EXPECT_FALSE(motive.notes.back().sounding);
}

// Without a player the canvas sets no cursor of its own, and a click reaches neither the hooks nor
// the painting.
TEST_F(MotiveCanvasTest, CanvasWithoutPlayerIgnoresClicks)
{
    TMotive motive;
    RecordingCanvas canvas(nullptr, &motive, nullptr);
    EXPECT_FALSE(canvas.testAttribute(Qt::WA_SetCursor));
    const QPointF point(30, 30);
    QMouseEvent press(QEvent::MouseButtonPress, point, point, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&canvas, &press);
    EXPECT_TRUE(canvas.events.empty());
    EXPECT_EQ(canvas.paints, 0);
}

TEST_F(MotiveCanvasTest, RepaintsWhenItsMotiveChanges)
{
    TMotive motive(TKey(0, false), TMeasure(2, 120));
    RecordingCanvas canvas(nullptr, &motive, nullptr);
    EXPECT_EQ(motive.listener, &canvas);

    // A note of 240 ticks is a half, so its head is hollow; at position 28 its stem goes down and
    // touches the head at y + 4.
    motive.notes = {TNote(0, 28, 240)};
    motive.notifyChanged();
    EXPECT_EQ(canvas.paints, 1);
    const int y = pitchToY(28, 150) + 1;
    EXPECT_EQ(glyphMismatches(20 - 4, y - 4, hollowHeadGlyph(0), withStaffRows(y + 4)), 0);

    TMotive replacement(TKey(0, false), TMeasure(2, 120));
    replacement.notes = {TNote(0, 16, 120), TNote(120, 18, 120)};
    // Takes over the content, not the object: the canvas stays the listener of the same motive, so
    // `replacement` may go out of scope afterwards.
    canvas.setMotive(replacement);
    EXPECT_EQ(canvas.paints, 2);
    EXPECT_EQ(motive.listener, &canvas);
    EXPECT_EQ(motive.notes.size(), 2u);
    const int y2 = pitchToY(18, 150) + 1;
    EXPECT_EQ(glyphMismatches(112 - 4, y2 - 4, headDownGlyph(0), withStaffRows(y2 + 4)), 0);
}

TEST_F(MotiveCanvasTest, ListenerCallsReachTheHooks)
{
    TMotive motive;
    motive.historyId = 3;
    RecordingCanvas canvas(nullptr, &motive, nullptr);
    RecordingPlayerListener owner;

    canvas.noteOn(3, 1);
    canvas.noteOff(3, 1);
    // Must do nothing while `playerListener` is null; the owner's list later starts with the
    // second call.
    canvas.playStarted();  // no player listener yet: nobody to tell
    canvas.playerListener = &owner;
    canvas.playStarted();
    canvas.playFinished();
    motive.notifyPositionChanged(120);
    motive.notifyBeforeEdit();

    EXPECT_EQ(canvas.events, (std::vector<std::string>{"on 3/1", "off 3/1", "position 120", "before edit"}));
    EXPECT_EQ(owner.events, (std::vector<std::string>{"started", "finished"}));
    EXPECT_EQ(canvas.paints, 0);
}

TEST_F(MotiveCanvasTest, NewestCanvasListensUntilItGoes)
{
    TMotive motive;
    auto first = std::make_unique<RecordingCanvas>(nullptr, &motive, nullptr);
    auto second = std::make_unique<RecordingCanvas>(nullptr, &motive, nullptr);
    EXPECT_EQ(motive.listener, second.get());
    // The first canvas is no longer the listener, so its end must leave the second one's
    // registration alone; clearing it regardless would stop the repaints of the canvas still on
    // screen.
    first.reset();
    EXPECT_EQ(motive.listener, second.get());
    motive.notifyChanged();
    EXPECT_EQ(second->paints, 1);
    // The canvas that is listening takes itself out as it goes, otherwise the motive would keep a
    // dangling pointer and the next notice would call it.
    second.reset();
    EXPECT_EQ(motive.listener, nullptr);
    motive.notifyChanged();  // tells nobody
}

TEST_F(MotiveCanvasTest, RefreshLayoutFollowsANewMeter)
{
    TMotive motive(TKey(0, false), TMeasure(2, 60));
    TMotiveCanvas canvas(nullptr, &motive, nullptr);
    EXPECT_EQ(canvas.width(), 132);
    // The meter is changed behind the canvas's back, without a notice; the sizes follow only when
    // `refreshLayout` is called, and the painter's width must follow along with the canvas's.
    motive.measure = TMeasure(3, 120);
    canvas.refreshLayout();
    EXPECT_EQ(canvas.width(), 316);
    EXPECT_EQ(canvas.measureWidth, 295);
    EXPECT_EQ(canvas.painter.width, 295);
}

}  // namespace
