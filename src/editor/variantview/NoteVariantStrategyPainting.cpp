// TNoteVariantStrategy's painting: what the note half draws into the view's back
// buffer, and the few marks it draws straight onto the view.

#include "editor/variantview/NoteVariantStrategy.h"

#include "editor/drawing/Bitmaps.h"
#include "editor/drawing/DrawingHelpers.h"
#include "editor/drawing/Glyphs.h"
#include "editor/variantview/VariantView.h"
#include "engine/VariantModels.h"
#include "platform/qt/QtColor.h"

#include <QPainter>

#include <algorithm>
#include <cstdint>
#include <utility>

using namespace noteview;

namespace {

using viewgeometry::kChordToneFill;
using viewgeometry::kCurrentFill;
using viewgeometry::kGrey;
using viewgeometry::kWhite;
// Fill for candidate rows, and for the entered note, whose tone does not belong to the chord.
constexpr COLORREF kOtherToneFill = 0xDBBCFC;
constexpr COLORREF kRowMark = 0x00FF00;

// An unfilled rectangle whose pen covers x1..x2 and y1..y2.
void drawFrame(QPainter& canvas, int x1, int y1, int x2, int y2, COLORREF color)
{
    canvas.setPen(platform::toQColor(color));
    canvas.setBrush(Qt::NoBrush);
    // A one-pixel outline reaches one pixel past the width and height Qt is given, so the plain
    // differences make x2 and y2 inclusive: 3 to 26 passes width 23 and paints 24 columns.
    canvas.drawRect(x1, y1, x2 - x1, y2 - y1);
}

bool onlyRests(const TScVariant& candidate)
{
    // True for an empty list as well, so a candidate without durations gets no degree glyph
    // either.
    return std::all_of(candidate.durations.begin(), candidate.durations.end(), [](short d) { return d < 0; });
}

bool isRestOnly(const TScVariant& candidate)
{
    // The size is tested first, which keeps front() off an empty list.
    return candidate.durations.size() == 1 && candidate.durations.front() < 0;
}

// The span of a box from the half's origin to x, as (left, right exclusive).
std::pair<int, int> spanFromOrigin(int x, int half)
{
    // The origin's own pixel belongs to the box. With x 123 in half 0 the span is (123, 240), with
    // x 116 in half 1 it is (0, 117); both are 117 pixels wide.
    const int origin = originX(half);
    return {std::min(origin, x), std::max(origin, x) + 1};
}

}  // namespace

int noteview::pushArrowLength(int remainingPercent)
{
    // A push barely begun shows the whole arrow.
    if (remainingPercent >= 99)
        return 24;
    // The fraction is cut off: 98 gives 23, 60 gives 14, 10 gives 2, and drawPushArrow draws
    // nothing for 2 or less.
    return static_cast<int>(remainingPercent * 0.24);
}

void TNoteVariantStrategy::repaintHalf(int half)
{
    // chooseRowByKey calls this before highlightRow, because the row mark goes straight onto the
    // view canvas and has to come after the repaint.
    view->drawHalf(half);
}

// Marks the row on the view canvas without touching the back buffer, then shows just that
// rectangle. The x is a view coordinate: both halves' columns include the middle line at 239.
void TNoteVariantStrategy::highlightRow(int half, int pitch)
{
    const int x = half == 1 ? kInnerEdge : kInnerEdge - kColumnWidth + 1;
    const int top = pitchRowTop(pitch);
    drawBorderedRectangle(view->getViewCanvas(), x, top, x + kColumnWidth, top + kRowHeight, kGrey, kRowMark);
    view->showViewCanvas(x, top, kColumnWidth, kRowHeight);
}

void TNoteVariantStrategy::paintHalf(int half)
{
    paintHalfInto(view->getBackCanvas(), half, true);
}

// Prepares the two column images delayedRedraw composes from, so that a pointer move need not
// paint the whole half again. The half is painted without its waiting column, since the frames are
// added here between the two copies.
void TNoteVariantStrategy::paintInactiveHalf(int half)
{
    QPainter& back = view->getBackCanvas();
    paintHalfInto(back, half, false);
    const TRect column{columnX(half), 0, columnX(half) + kColumnWidth, TVariantView::getColumnHeight()};
    // This copy has to be taken before the frames are drawn: it supplies the frameless background
    // for the hovered row.
    copyBitmapRect(view->getFirstLineOffscreen().canvas(), view->getBackBuffer(), column, 0, 0);
    // Frames go on all candidate rows here, the hovered one too; delayedRedraw replaces that row
    // later.
    drawRowFrames(back, columnX(half), false);
    copyBitmapRect(view->getPianoOffScreen().canvas(), view->getBackBuffer(), column, 0, 0);
}

// Brings the waiting column up to date on the view alone. Copying the framed column first wipes
// the previous arrow and hovered row, then the hovered row is laid over it without its frame and
// with the arrow.
void TNoteVariantStrategy::delayedRedraw(int half)
{
    if (candidates.empty())
        return;
    const int height = TVariantView::getColumnHeight();
    const int viewX = columnViewX(half);
    QPainter& canvas = view->getViewCanvas();
    copyBitmapRect(canvas, view->getPianoOffScreen(), TRect{0, 0, kColumnWidth, height}, viewX, 0);
    if (candidateAt(hoveredRow) != nullptr) {
        const int top = pitchRowTop(hoveredRow);
        copyBitmapRect(canvas, view->getFirstLineOffscreen(), TRect{0, top, kColumnWidth, top + kRowHeight}, viewX,
                       top);
        drawPushArrow(canvas, viewX, top, half);
    }
    // The copied column covers view x 239 in either half, so the middle line must be drawn again
    // after it, in the colour of the current push.
    const COLORREF edge = noteClipCurrent() ? view->getClipMaker().getEdgeColor(passKey()) : kGrey;
    drawLineTo(canvas, kInnerEdge, kHeaderBottom, kInnerEdge, kStripTop, edge);
    view->showViewCanvas(viewX, 0, kColumnWidth, height);
}

void TNoteVariantStrategy::drawRowFrames(QPainter& canvas, int columnLeft, bool skipHovered)
{
    for (const TScVariant& candidate : candidates) {
        // The hovered row shows the push arrow in place of its frame.
        if (skipHovered && candidate.pitch == hoveredRow)
            continue;
        const int top = pitchRowTop(candidate.pitch);
        drawFrame(canvas, columnLeft + 3, top + 3, columnLeft + 26, top + 16, kWhite);
    }
}

// The arrow shrinks toward the middle line as the remaining push percentage falls. At the full
// length of 24 its box in half 1 runs from columnLeft + 3 to columnLeft + 26, exactly where
// drawRowFrames puts a row's frame.
void TNoteVariantStrategy::drawPushArrow(QPainter& canvas, int columnLeft, int rowTop, int half)
{
    const int length = pushArrowLength(view->getClipMaker().remainingPushPercent(passKey()));
    // Too short for a recognisable box, so the row stays bare.
    if (length <= 2)
        return;
    // From the middle line into the waiting half.
    const int direction = growth(half);
    const int base = half == 1 ? columnLeft + 3 : columnLeft + kColumnWidth - 4;
    const int tip = base + direction * (length - 1);
    drawFrame(canvas, std::min(base, tip), rowTop + 3, std::max(base, tip), rowTop + 16, kWhite);
    const QColor grey = platform::toQColor(kGrey);
    if (length < 5)
        return;
    // Lengths 5 to 8 have no room for a head and get a short upright stroke at the tip instead.
    if (length < 9) {
        drawLineTo(canvas, tip, rowTop + 8, tip, rowTop + 13, kGrey);
        return;
    }
    canvas.setPen(grey);
    canvas.drawLine(tip - direction * 5, rowTop + 5, tip, rowTop + 10);
    canvas.drawLine(tip - direction * 5, rowTop + 15, tip, rowTop + 10);
    // Dots of 2 x 2 pixels, three apart, stop before the head. With length 24 in half 1 they start
    // at column offsets 4, 7, 10, 13, 16 and 19, as the head begins at 21. Growing leftwards, each
    // dot starts one pixel earlier so that the pattern is mirrored.
    for (int x = base + direction; direction * (tip - direction * 5 - x) > 0; x += 3 * direction)
        canvas.fillRect(direction > 0 ? x : x - 1, rowTop + 9, 2, 2, grey);
}

// Redraws one line instead of the half while the pointer pushes, as the edge colour changes with
// the push.
void TNoteVariantStrategy::drawDurationLineOnView()
{
    if (enteredLength <= 0)
        return;
    const int half = view->getCurrentHalf();
    // Half 0 lies at view x 0, half 1 at 239. A length of 120 is 116 pixels, so the line stands at
    // 123 or at 355.
    const int x = (half == 1 ? kInnerEdge : 0) + durationX(enteredLength, half);
    const COLORREF color = noteClipCurrent() ? view->getClipMaker().getEdgeColor(lengtheningKey(half)) : kGrey;
    drawLineTo(view->getViewCanvas(), x, kHeaderBottom, x, kRowsBottom, color);
    view->showViewCanvas(x, kHeaderBottom, 1, kRowsBottom - kHeaderBottom);
}

void TNoteVariantStrategy::drawWaitingColumn(QPainter& canvas, int half, int columnLeft)
{
    drawRowFrames(canvas, columnLeft, true);
    if (candidateAt(hoveredRow) != nullptr)
        drawPushArrow(canvas, columnLeft, pitchRowTop(hoveredRow), half);
}

// Paints in layers, and the order matters because later ones cover earlier ones: background,
// header, candidate rows, contrast motive, entered note, length line, menu, waiting column and
// degree glyphs, middle line, strip. Which half is current is asked from the view, so the same
// strategy paints itself differently before and after a pass.
void TNoteVariantStrategy::paintHalfInto(QPainter& canvas, int half, bool withWaitingColumn)
{
    const bool current = half == view->getCurrentHalf();
    const bool hasCandidates = !candidates.empty();
    const QImage& sheet = *getGlyphSheet();
    TVariantModel* m = model();

    drawBorderedRectangle(canvas, 0, 0, kHalfWidth, kHalfHeight, kGrey, current ? kCurrentFill : kWhite);
    if (hasCandidates) {
        // Header: the durations the candidates offer.
        drawBorderedRectangle(canvas, 1, 1, kInnerEdge, kHeaderBottom, kWhite, kWhite);
        // The header takes its columns from the first candidate alone; the other candidates show
        // their durations as lines in their own rows.
        for (short duration : candidates.begin()->durations) {
            const int x = durationX(duration, half);
            drawLineTo(canvas, x, 0, x, kHeaderBottom, kGrey);
            const TRect glyph = durationGlyphRect(duration);
            // A duration with an empty glyph rectangle keeps its line but gets no symbol.
            // Otherwise the symbol stands on the origin's side of the line, inside the column it
            // names.
            if (glyph.right > glyph.left)
                drawGlyphMasked(canvas, half == 0 ? x + 2 : x - (glyph.right - glyph.left) - 1, 2, glyph, sheet);
        }
        drawLineTo(canvas, 0, kHeaderBottom, kHalfWidth, kHeaderBottom, kGrey);

        for (const TScVariant& candidate : candidates) {
            if (candidate.durations.empty())
                continue;
            const int top = pitchRowTop(candidate.pitch);
            // The box ends at the last listed duration, so its width depends on the order of the
            // list, not on a search for the longest.
            const auto [left, right] = spanFromOrigin(durationX(candidate.durations.back(), half), half);
            const COLORREF fill = isRestOnly(candidate) ? kWhite : candidate.chordTone ? kChordToneFill : kOtherToneFill;
            drawBorderedRectangle(canvas, left, top, right, top + kRowHeight, kGrey, fill);
            for (short duration : candidate.durations) {
                const int x = durationX(duration, half);
                drawLineTo(canvas, x, top, x, top + kRowHeight, kGrey);
            }
        }
    }

    // The contrast motive behind the rows, over the next half note's span.
    TScheme* scheme = view->getScheme();
    if (m != nullptr && scheme != nullptr && m->showsContrastMotive() && candidatesPosition != -1) {
        const int start = candidatesPosition;
        const int end = start + 8 * kTicksPerColumn;
        const QColor grey = platform::toQColor(kGrey);
        for (const TNote& note : scheme->contrastMotive.notes) {
            // Pitches outside 13 to 34 have no row to be drawn in.
            if (note.pitch < kLowestPitch || note.pitch > kHighestPitch || note.isRest())
                continue;
            // Cuts the note to the visible span. With start 120, a note at 60 lasting 120 keeps
            // 120 to 180 and is drawn from the origin 58 pixels wide.
            const int from = std::max(note.time, start);
            const int to = std::min(note.time + note.duration, end);
            // Nothing is left of a note that lies wholly before or after the span.
            if (from >= to)
                continue;
            const int top = pitchRowTop(note.pitch);
            const int x1 = originX(half) + growth(half) * durationWidth(from - start);
            const int x2 = originX(half) + growth(half) * durationWidth(to - start);
            const int left = std::min(x1, x2);
            const int right = std::max(x1, x2) + 1;
            canvas.fillRect(QRect(left, top, right - left, kRowHeight), QBrush(grey, Qt::BDiagPattern));
            // drawFrame takes inclusive corners while right is exclusive, hence the minus one.
            drawFrame(canvas, left, top, right - 1, top + kRowHeight - 1, kGrey);
            const int d = growth(half);
            // A grey and a white line just inside x1 mark the end where the note begins: the right
            // one in half 0, the left one in half 1.
            drawLineTo(canvas, x1 + 2 * d, top + 1, x1 + 2 * d, top + kRowHeight, kGrey);
            drawLineTo(canvas, x1 + d, top + 1, x1 + d, top + kRowHeight, kWhite);
        }
    }

    if (current && enteredNote.pitch != NO_PITCH && enteredNote.duration != 0 && m != nullptr) {
        const int top = pitchRowTop(enteredNote.pitch);
        const auto [left, right] = spanFromOrigin(durationX(enteredNote.duration, half), half);
        if (enteredNote.isRest()) {
            // An entered rest is a thin line through its row, with the candidate's box left
            // visible behind it.
            drawLineTo(canvas, left + 4, top + 9, right - 4, top + 9, kGrey);
        } else {
            drawBorderedRectangle(canvas, left, top, right, top + kRowHeight, kGrey,
                                 chosen.chordTone ? kChordToneFill : kOtherToneFill);
            // The outer box keeps the chord tone colour as a border, the inner one shows the
            // degree of the pitch in the model's key.
            drawBorderedRectangle(canvas, left + 3, top + 3, right - 3, top + kRowHeight - 3, kWhite,
                                 degreeColor(enteredNote.pitch, m->getKey()));
        }
    }

    if (current && enteredLength > 0) {
        // The length line can stand apart from the note's end. Pushed to 150 with 120 and 240
        // allowed, the line is at 145 pixels while the note already takes 240 and ends at 232.
        const int x = durationX(enteredLength, half);
        const COLORREF color = noteClipCurrent() ? view->getClipMaker().getEdgeColor(lengtheningKey(half)) : kGrey;
        drawLineTo(canvas, x, kHeaderBottom, x, kRowsBottom, color);
    }

    // The menu stays hidden during a press; mouseUp gives it its new place.
    if (current && !view->isPressing())
        menu.drawAtOrigin(canvas);

    // What follows belongs to the waiting half; a current half has neither column nor degree
    // glyphs.
    if (!current && hasCandidates) {
        if (withWaitingColumn)
            drawWaitingColumn(canvas, half, columnX(half));
        const bool onlyRest = candidates.size() == 1 && onlyRests(*candidates.begin());
        if (!onlyRest && m != nullptr) {
            const TKey key = m->getKey();
            for (const TScVariant& candidate : candidates) {
                if (onlyRests(candidate))
                    continue;
                drawGlyphMasked(canvas, half == 0 ? 159 : 65, pitchRowTop(candidate.pitch) + 3,
                                degreeGlyphRect(static_cast<std::int8_t>(key.degreeOf(candidate.pitch))), sheet);
            }
        }
    }

    if (hasCandidates) {
        const int x = half == 0 ? kInnerEdge : 0;
        // Drawn after the rows, whose borders run over the origin column.
        const COLORREF color = noteClipCurrent() ? view->getClipMaker().getEdgeColor(passKey()) : kGrey;
        drawLineTo(canvas, x, kHeaderBottom, x, kStripTop, color);

        // The lowest row (position 13) lies where the strip goes: the strip is laid
        // over it with a mask, so the row shows through the white keys.
        const TVariantStripGlyphs& strip = glyphRects.variantStripGlyphs;
        // The waiting version of the strip appears only in a waiting half whose neighbour has
        // candidates.
        const bool plainStrip = current || view->isHalfEmpty(1 - half);
        const TRect& stripGlyph = half == 0 ? (plainStrip ? strip.noteLeft : strip.noteLeftWaiting)
                                            : (plainStrip ? strip.noteRight : strip.noteRightWaiting);
        drawGlyphMasked(canvas, 0, kStripTop, stripGlyph, sheet);
    }
}
