// TChordVariantStrategy's painting: what the chord half draws into the view's back
// buffer, and the push gauge it draws straight onto the view.

#include "editor/variantview/ChordVariantStrategy.h"

#include "editor/drawing/Bitmaps.h"
#include "editor/drawing/DrawingHelpers.h"
#include "editor/drawing/Glyphs.h"
#include "editor/variantview/VariantView.h"
#include "model/Utilities.h"
#include "platform/qt/QtColor.h"

#include <QPainter>
#include <QPoint>

#include <algorithm>
#include <array>

using namespace chordview;

namespace {

using viewgeometry::kCurrentFill;
using viewgeometry::kGrey;
using viewgeometry::kWhite;
constexpr COLORREF kBandFill = viewgeometry::kChordToneFill;
constexpr COLORREF kColumnLine = 0xC0C0C0;
constexpr COLORREF kPlainMarker = 0xC0C0C0;

// Dots and tick of each soprano motion on a cell's outer edge: (dot, dot, tick)
// for leap up, step up, same, step down, leap down.
constexpr std::array<std::array<int, 3>, 5> kMotionMarks{{{3, 9, 5}, {9, 14, 11}, {14, 16, 15}, {16, 21, 19}, {21, 27, 25}}};

// Filling a one-pixel rectangle leaves the painter's pen and brush as they are.
void pixel(QPainter& canvas, int x, int y, COLORREF color)
{
    canvas.fillRect(x, y, 1, 1, platform::toQColor(color));
}

}  // namespace

// Straight onto the view

void TChordVariantStrategy::redrawAfterEdge(int half)
{
    // While pushes go into the voicing clip only the gauge line changes, so the whole half need
    // not be painted again.
    if (clips().currentClip.id == kVoicingClip && selection.voicingChosen)
        redrawVoicingEdge(half);
    else
        view->drawHalf(half);
}

void TChordVariantStrategy::redrawVoicingEdge(int half)
{
    // The bass column is in half-local pixels and the view canvas is not, so half 1 is moved right
    // by kInnerEdge.
    const int viewX = voicingEdgeX(half) + (half == 1 ? kInnerEdge : 0);
    drawVoicingEdge(view->getViewCanvas(), viewX);
    const int top = selection.bassColumn.top;
    // Shows just the one-pixel line, from the top of the bass column to the bottom of the half.
    view->showViewCanvas(viewX, top, 1, kHalfHeight - top);
}

int TChordVariantStrategy::voicingEdgeX(int half) const
{
    // One pixel beside the box or on its right border, on the side toward the middle. In half 1 a
    // column starting at 37 has its edge at 36.
    return half == 0 ? selection.bassColumn.right : selection.bassColumn.left - 1;
}

// Into the back buffer

void TChordVariantStrategy::paintHalf(int half)
{
    QPainter& canvas = view->getBackCanvas();
    const bool current = half == view->getCurrentHalf();
    // Covers the whole half first, so nothing of the previous picture remains. Later steps paint
    // over earlier ones, and their order decides what stays visible.
    drawBorderedRectangle(canvas, 0, 0, kHalfWidth, kHalfHeight, kGrey, current ? kCurrentFill : kWhite);
    // Beneath everything else: the chord's column and markers may run over it.
    if (current)
        menu.drawAtOrigin(canvas);
    if (!candidates.empty())
        drawCells(canvas, half);
    // After the cells and before the column, so the bands cross the lanes but the selected chord
    // and its markers stay on top of them.
    drawVoiceBands(canvas);
    if (selection.selectedChord != nullptr) {
        drawColumn(canvas, half);
        drawMarkers(canvas, half);
    }
    if (selection.voicingChosen)
        drawBassChoice(canvas, half);
    if (!candidates.empty())
        drawStrip(canvas, half);
}

void TChordVariantStrategy::drawCells(QPainter& canvas, int half) const
{
    const int count = static_cast<int>(candidates.size());
    const int rows = gridRows(count);
    const QImage& sheet = *getGlyphSheet();

    // Column lines run from the lowest row down: below the grid they are the lanes
    // in which the pointer browses chords.
    const int lines = std::min(count, kCellsPerRow) + (rows > 1 ? 1 : 0);
    for (int i = 0; i < lines; ++i) {
        // With 10 candidates there are 8 lines. The last stands at 87 in half 0 and at 152 in half
        // 1, the outer side of candidate 7, because row 1 begins one column further out than row 0
        // ends.
        const int x = half == 0 ? 220 - kCellWidth * i : kCellWidth + kCellWidth * i;
        drawLineTo(canvas, x, rowTop(0, count), x, kHalfHeight, kColumnLine);
    }

    for (int i = 0; i < count; ++i) {
        const TChord& chord = candidates[static_cast<std::size_t>(i)];
        const int left = cellLeft(i, half);
        const int top = rowTop(i / kCellsPerRow, count);
        // Pen and fill are the same colour, so the cell shows no border of its own; the grey grid
        // lines are drawn afterwards.
        drawBorderedRectangle(canvas, left + 1, top + 1, left + kCellWidth, top + kCellHeight, chord.color,
                             chord.color);
        const TRect& function = chord.functionGlyph;
        const TRect& figure = chord.figureGlyph;
        // Centres the glyph in the 18 pixels inside the cell: a glyph 8 wide starts 5 pixels in,
        // at left + 6.
        drawGlyphMasked(canvas, left + 1 + (kCellWidth - 1 - (function.right - function.left)) / 2, top + 2,
                        function, sheet);
        // Placed by the height of the function glyph, so the figure follows it at a constant
        // distance whatever that height is.
        drawGlyphMasked(canvas, left + 1 + (kCellWidth - 1 - (figure.right - figure.left)) / 2,
                        top + rectHeight(function) + 4, figure, sheet);

        // The soprano motions the chord allows from the previous one.
        const int outer = half == 0 ? left : left + kCellWidth;
        // The ticks point into the cell, to the right in half 0 and to the left in half 1.
        const int inward = half == 0 ? 1 : -1;
        // The grey edge comes first because the dots below are set into it.
        drawLineTo(canvas, outer, top, outer, top + 31, kGrey);
        for (std::size_t motion = 0; motion < kMotionMarks.size(); ++motion) {
            if (!chord.sopranoMotion[motion])
                continue;
            // The dots take the chord's colour and so break the grey edge on either side of the
            // tick. For an unchanged soprano they lie at top + 14 and top + 16, with the tick
            // between them at top + 15.
            const auto& [dot1, dot2, tick] = kMotionMarks[motion];
            pixel(canvas, outer, top + dot1, chord.color);
            pixel(canvas, outer, top + dot2, chord.color);
            drawLineTo(canvas, outer + inward, top + tick, outer + 4 * inward, top + tick, kGrey);
        }
        // The sixth flag has no entry in kMotionMarks. It is shown only for degree 1, as a short
        // upright stroke beside the middle marks.
        if (chord.degree == 1 && chord.sopranoMotion[5])
            drawLineTo(canvas, outer + 2 * inward, top + 14, outer + 2 * inward, top + 17, kGrey);
    }

    for (int row = 0; row < rows; ++row) {
        const int first = kCellsPerRow * row;
        // The top row may be incomplete, so its last cell is limited by the count.
        const int last = std::min(first + kCellsPerRow - 1, count - 1);
        const int a = cellLeft(first, half);
        const int b = cellLeft(last, half);
        // The first cell of a row can be its left or its right end, depending on half and row. In
        // half 0 with 10 candidates, row 1 runs from 87 to 125, so its lines go from 87 to 144,
        // and it closes at 144, the inner edge of candidate 9.
        const int left = std::min(a, b);
        const int right = std::max(a, b) + kCellWidth;
        const int top = rowTop(row, count);
        drawLineTo(canvas, left, top, right, top, kGrey);
        drawLineTo(canvas, left, top + kCellHeight, right, top + kCellHeight, kGrey);
        // The row closes where its path ends: outward for rows 0 and 2, inward for row 1.
        const int end = row == 1 ? innerEdge(last, half) : (half == 0 ? b : b + kCellWidth);
        drawLineTo(canvas, end, top, end, top + kCellHeight + 1, kGrey);
    }
}

void TChordVariantStrategy::drawVoiceBands(QPainter& canvas) const
{
    // Entries of -1 draw nothing, so a half with neither a chosen bass nor an earlier chord has no
    // bands.
    std::array<int, 4> voices{-1, -1, -1, -1};
    // A chosen voicing replaces the chord before it. chosenBass is tested because it is also the
    // index into the bass array.
    if (selection.chosenBass >= 0) {
        const TChordArrangement& v = selection.chosenVoicing;
        voices = {v.soprano, v.alto, v.tenor, v.bass[static_cast<std::size_t>(selection.chosenBass)]};
    } else if (currentChord.hasVoicing()) {
        voices = currentChord.voices;
    }
    for (const int p : voices)
        if (p >= 0)
            drawBorderedRectangle(canvas, 0, positionY(p), kHalfWidth, positionY(p) + 11, kGrey, kBandFill);
}

void TChordVariantStrategy::drawColumn(QPainter& canvas, int half) const
{
    const TChord& chord = *selection.selectedChord;
    const TRectWithCheck& upper = selection.columnUpper;
    const TRectWithCheck& lower = selection.columnLower;
    // Without a hover gap this rectangle is the whole column, down to the bottom of the half.
    drawBorderedRectangle(canvas, upper.left, upper.top, upper.right, upper.bottom, kGrey, chord.color);
    if (upper != lower) {
        drawBorderedRectangle(canvas, lower.left, lower.top, lower.right, lower.bottom, kGrey, chord.color);
        // Hatches the space between the two parts, so the gap still reads as belonging to the
        // chord.
        canvas.fillRect(QRect(upper.left, upper.bottom, upper.right - upper.left, lower.top - upper.bottom),
                        QBrush(platform::toQColor(darkenColor(chord.color, 50)), Qt::DiagCrossPattern));
    }
    const int inner = innerEdge(selection.index, half);
    const int cellTop = rowTop(selection.row, static_cast<int>(candidates.size()));
    // Paints over the grey lines on the inner side, joining the cell to its column.
    drawLineTo(canvas, inner, cellTop, inner, upper.top, chord.color);
    // Drawn last on that side, so the clip's edge colour stays visible while the chord clip takes
    // the pushes.
    if (clips().currentClip.id == kChordClip)
        drawLineTo(canvas, inner, upper.top, inner, kHalfHeight, clips().getFirstEdgeColor());
}

void TChordVariantStrategy::drawMarkers(QPainter& canvas, int half) const
{
    const TChord& chord = *selection.selectedChord;
    // During browsing below the grid the markers take a darker shade of the chord's colour instead
    // of grey.
    const COLORREF fill = selection.hoverHeight != 0 ? darkenColor(chord.color, 100) : kPlainMarker;
    const int outward = half == 0 ? -1 : 1;
    auto drawMarker = [&](const TRectWithCheck& rect, const TChordArrangement& voicing, COLORREF pen, COLORREF brush) {
        // The height shows the spacing: 9 for 1, 6 for 2 and 4 for the others. The hit rectangle
        // stays 10 high in each case, so flat markers are as easy to reach.
        const int height = voicing.spacing == 1 ? 9 : voicing.spacing == 2 ? 6 : 4;
        drawBorderedRectangle(canvas, rect.left, rect.top, rect.right, rect.top + height, pen, brush);
        // A small diamond on the outer side.
        const int cx = outward < 0 ? rect.left - 4 : rect.right + 3;
        // For a marker at top 239 and height 9 the middle is 243. The rows of the diamond widen
        // toward it and narrow again, inside the 8 pixels that hoverMarkerNear tests.
        const int cy = rect.top + height / 2;
        pixel(canvas, cx, cy - 2, kGrey);
        drawLineTo(canvas, cx - 1, cy - 1, cx + 2, cy - 1, kGrey);
        drawLineTo(canvas, cx - 2, cy, cx + 3, cy, kGrey);
        drawLineTo(canvas, cx - 1, cy + 1, cx + 2, cy + 1, kGrey);
        pixel(canvas, cx, cy + 2, kGrey);
    };
    for (const auto& [rect, voicing] : selection.markers)
        drawMarker(rect, voicing, kWhite, fill);
    // The hovered marker is drawn again after the others, so neighbours cannot cover it, with a
    // line leading from it to the middle.
    if (selection.hoveredMarker != TRectWithCheck()) {
        const TRectWithCheck& rect = selection.hoveredMarker;
        const int y = rect.top + 2;
        if (half == 0)
            drawLineTo(canvas, rect.right, y, kInnerEdge, y, kGrey);
        else
            drawLineTo(canvas, 0, y, rect.left, y, kGrey);
        drawMarker(rect, selection.hoveredVoicing, kGrey, darkenColor(chord.color, 100));
    }
}

void TChordVariantStrategy::drawBassChoice(QPainter& canvas, int half) const
{
    const TChord& chord = *selection.selectedChord;
    const TRectWithCheck& box = selection.bassColumn;
    drawBorderedRectangle(canvas, box.left, box.top, box.right, box.bottom, kGrey, kWhite);
    const TChordArrangement& voicing = selection.chosenVoicing;
    canvas.setRenderHint(QPainter::Antialiasing, false);
    // A disabled alternative leaves its place empty instead of closing the gap. Alternative 2 in a
    // box at 100 fills y 121 to 128, and chooseBassAt divides these heights back to 2.
    for (int i = 0; i < voicing.bassCount; ++i) {
        if (!voicing.bassEnabled[static_cast<std::size_t>(i)])
            continue;
        const int x = box.left;
        const int y = box.top + kBassStep * i + 1;
        const QPoint octagon[] = {{x + 2, y},     {x + 5, y},     {x + 7, y + 2}, {x + 7, y + 5},
                                  {x + 5, y + 7}, {x + 2, y + 7}, {x, y + 5},     {x, y + 2}};
        // The chosen bass has swapped colours, white with a rim in the chord's colour.
        const bool chosen = i == selection.chosenBass;
        canvas.setPen(platform::toQColor(chosen ? chord.color : kWhite));
        canvas.setBrush(platform::toQColor(chosen ? kWhite : darkenColor(chord.color, 100)));
        canvas.drawPolygon(octagon, 8);
    }
    // Keeps the last octagon's brush from filling shapes drawn later on this canvas.
    canvas.setBrush(Qt::NoBrush);
    drawVoicingEdge(canvas, voicingEdgeX(half));
}

void TChordVariantStrategy::drawVoicingEdge(QPainter& canvas, int x) const
{
    // The caller passes x because this line is drawn in half-local pixels for the back buffer and
    // in view pixels for the direct redraw. The edge colour shows only while the voicing clip is
    // current; otherwise the line is grey.
    const COLORREF color = clips().currentClip.id == kVoicingClip ? clips().getFirstEdgeColor() : kGrey;
    drawLineTo(canvas, x, selection.bassColumn.top, x, kHalfHeight, color);
}

void TChordVariantStrategy::drawStrip(QPainter& canvas, int half) const
{
    const TVariantStripGlyphs& strips = glyphRects.variantStripGlyphs;
    // The waiting glyph is used only when this half is not current and the other one still has
    // candidates.
    const bool plain = half == view->getCurrentHalf() || view->isHalfEmpty(1 - half);
    const TRect& glyph = half == 0 ? (plain ? strips.chordLeft : strips.chordLeftWaiting)
                                   : (plain ? strips.chordRight : strips.chordRightWaiting);
    drawGlyph(canvas, 0, kStripTop, glyph, *getGlyphSheet());
}
