/*
 * Draws a motive in two stages: the note painter renders one measure at a time into a bitmap that
 * all motive canvases share, and pieces of it are then copied into the panel's buffer, where the
 * chord boxes are added. Nothing shows until that buffer is flushed. Changes to the motive come
 * back through the listener calls and end in paintToBuffer, which is virtual, so a subclass can
 * draw its own additions. Playback events are passed to empty hooks, or to playerListener for
 * start and finish.
 */
#include "editor/canvas/MotiveCanvas.h"

#include "editor/widgets/Buttons.h"

#include "editor/drawing/Bitmaps.h"
#include "editor/drawing/Cursors.h"
#include "editor/drawing/DrawingHelpers.h"
#include "editor/drawing/Glyphs.h"
#include "model/Chords.h"
#include "model/Utilities.h"
#include "platform/qt/QtColor.h"

#include <QMouseEvent>
#include <QPainter>

namespace {

constexpr COLORREF kChordFrameColor = 0x808080;
constexpr COLORREF kWhite = 0xFFFFFF;

}  // namespace

std::unique_ptr<TCustomBitmap> TMotiveCanvas::s_motiveBuffer;

TBaseMotiveCanvas::TBaseMotiveCanvas(QWidget* owner) : TCommonBufferedPanel(owner) {}

// ---------------------------------------------------------------------------

TMotiveCanvas::TMotiveCanvas(QWidget* owner, TMotive* motive, TMotivePlayer* player)
    : TBaseMotiveCanvas(owner), player(player), motive(motive)
{
    motive->listener = this;
    measureWidth = motive->measure.getWidth();
    setUpPainter();
    setFixedSize(getPreferredWidth(), kCanvasHeight);
    if (player != nullptr)
        setCursor(programCursor(crPlay));
}

TMotiveCanvas::~TMotiveCanvas()
{
    // A motive must never notify a destroyed canvas. A newer canvas that took the
    // motive over keeps its registration.
    if (motive != nullptr && motive->listener == this)
        motive->listener = nullptr;
}

// Replacing the bitmap leaves the painters of existing canvases pointing at the old one until
// their next setUpPainter, which drawMotive calls first.
void TMotiveCanvas::createSharedBuffer(const TMeasure& measure)
{
    freeSharedBuffer();
    s_motiveBuffer = std::make_unique<TCustomBitmap>(measure.getWidth(), kMeasureHeight, "TMotiveCanvas");
}

void TMotiveCanvas::freeSharedBuffer()
{
    s_motiveBuffer.reset();
}

void TMotiveCanvas::setUpPainter()
{
    // The widest meter offered (3/4) when the owner has not made the buffer yet.
    if (s_motiveBuffer == nullptr)
        createSharedBuffer(TMeasure(3, 120));
    painter.canvas = &s_motiveBuffer->canvas();
    // The width is this canvas's own measure, not the bitmap's, since canvases of different meters
    // share the bitmap.
    painter.width = measureWidth;
    painter.height = s_motiveBuffer->height();
}

int TMotiveCanvas::getPreferredWidth() const
{
    return motive->measure.getWidth() + 21;
}

void TMotiveCanvas::refreshLayout()
{
    setFixedWidth(getPreferredWidth());
    // getPreferredWidth reads the meter directly, but the painter and getMeasureSplit use this
    // cached width, so it must be renewed before setUpPainter.
    measureWidth = motive->measure.getWidth();
    setUpPainter();
}

void TMotiveCanvas::formatChanged()
{
    refreshLayout();
    paintToBuffer();
}

void TMotiveCanvas::setMotive(const TMotive& other)
{
    *motive = other;
    motive->notifyChanged();
}

void TMotiveCanvas::setNoteSounding(bool sounding, int noteIndex)
{
    // Playback marks reach the UI thread later than they were sent, so the index may no longer fit
    // the list.
    if (noteIndex < 0 || noteIndex >= static_cast<int>(motive->notes.size()))
        return;
    std::next(motive->notes.begin(), noteIndex)->sounding = sounding;
}

void TMotiveCanvas::getMeasureSplit(int& cut, int& secondX) const
{
    // A sixteenth is 30 ticks and 23 px wide. With a measure of 360 ticks and an anacrusis of 120,
    // cut is 240 / 30 * 23 = 184. The first picture starts at x 1 and is measureWidth - 184 wide,
    // so the second starts right after it.
    cut = (motive->measure.getLength() - motive->zatakt) / 30 * 23;
    secondX = measureWidth - cut + 1;
}

void TMotiveCanvas::paintToBuffer()
{
    // drawMotive does not flush, so a caller can add to the picture first, as the edit mode does
    // with its edit line.
    drawMotive(*motive);
    flushBuffer();
}

void TMotiveCanvas::copyFromMotiveBuffer(int left, int right, int x)
{
    QPainter& target = bufferCanvas();
    target.save();
    // Source mode replaces the target pixels instead of blending; save and restore keep it from
    // affecting later drawing.
    target.setCompositionMode(QPainter::CompositionMode_Source);
    target.drawImage(QPoint(x, 1), *s_motiveBuffer, QRect(left, 0, right - left, kMeasureHeight));
    target.restore();
}

void TMotiveCanvas::drawMotive(const TMotive& m)
{
    // The motive buffer may have been made anew since this canvas was built.
    setUpPainter();
    QPainter& target = bufferCanvas();
    drawRaisedBox(target, kWhite, getPreferredWidth(), kCanvasHeight - 27);

    const int length = m.measure.getLength();
    const TNoteList& notes = m.notes;
    if (m.getMeasureCount() == 1) {
        painter.paintMeasure(firstNoteFrom(notes, 0), firstNoteFrom(notes, length), m.measure, 0, 0, length, m.key);
        copyFromMotiveBuffer(0, measureWidth, 1);
    } else {
        int cut = 0;
        int secondX = 0;
        getMeasureSplit(cut, secondX);
        painter.paintMeasure(firstNoteFrom(notes, 0), firstNoteFrom(notes, length), m.measure, 0, m.getStartTime(),
                             length, m.key);
        // Both measures use the same bitmap, so the first must be copied out before the second is
        // painted.
        copyFromMotiveBuffer(cut, measureWidth, 1);
        // The second measure is filled with rests only up to the motive's end.
        painter.paintMeasure(firstNoteFrom(notes, length), firstNoteFrom(notes, 2 * length), m.measure, length, 0,
                             m.getStartTime() + length, m.key);
        // The 18 px past the cut bring the picture to x measureWidth + 20, just inside the
        // preferred width of measureWidth + 21.
        copyFromMotiveBuffer(0, cut + 18, secondX);
    }

    // The chord row.
    target.fillRect(0, kChordRowTop, kSharedWidth, kCanvasHeight - kChordRowTop, platform::toQColor(kFaceColor));
    // The row is cleared before this return, so boxes drawn earlier vanish when the motive has no
    // chords.
    if (m.chords.empty())
        return;
    drawChordBox(m.chords.front(), 0, kChordBoxTop);
    // A one-measure motive shows just its first chord; a second box needs a second measure to
    // stand under.
    if (m.getMeasureCount() == 2 && m.chords.size() >= 2) {
        int cut = 0;
        int secondX = 0;
        getMeasureSplit(cut, secondX);
        drawChordBox(*std::next(m.chords.begin()), secondX, kChordBoxTop);
    }
}

void TMotiveCanvas::drawChordBox(const TChord& chord, int x, int y)
{
    QPainter& target = bufferCanvas();
    const int w = chordSymbolWidth(chord);
    const int h = rectHeight(chord.functionGlyph);
    drawBorderedRectangle(target, x, y, x + w + 3, y + h + 3, kChordFrameColor, chord.color);
    drawGlyphPair(target, *glyphSheet, chord.functionGlyph, chord.figureGlyph, x + w / 2 + 2, y + 2);
}

void TMotiveCanvas::mousePressEvent(QMouseEvent* event)
{
    if (player == nullptr) {
        TBaseMotiveCanvas::mousePressEvent(event);
        return;
    }
    // Any button plays; the player appends to what already plays.
    player->playMotive(*motive, this);
    event->accept();
}

// ---------------------------------------------------------------------------
// Hooks and listeners

void TMotiveCanvas::onNoteOn(int, int) {}
void TMotiveCanvas::onNoteOff(int, int) {}
void TMotiveCanvas::onPosition(int) {}
void TMotiveCanvas::onBeforeEdit() {}

void TMotiveCanvas::noteOn(int motiveId, int noteIndex)
{
    onNoteOn(motiveId, noteIndex);
}

void TMotiveCanvas::noteOff(int motiveId, int noteIndex)
{
    onNoteOff(motiveId, noteIndex);
}

void TMotiveCanvas::playStarted()
{
    if (playerListener != nullptr)
        playerListener->playStarted();
}

void TMotiveCanvas::playFinished()
{
    if (playerListener != nullptr)
        playerListener->playFinished();
}

void TMotiveCanvas::motiveChanged()
{
    paintToBuffer();
}

void TMotiveCanvas::positionChanged(int tick)
{
    onPosition(tick);
}

void TMotiveCanvas::beforeEdit()
{
    onBeforeEdit();
}
