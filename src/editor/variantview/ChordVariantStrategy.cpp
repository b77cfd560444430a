#include "editor/variantview/ChordVariantStrategy.h"

#include "editor/services/BaseService.h"
#include "editor/drawing/Bitmaps.h"
#include "editor/drawing/DrawingHelpers.h"
#include "editor/drawing/Glyphs.h"
#include "editor/variantview/VariantView.h"
#include "engine/Scheme.h"
#include "engine/VariantModels.h"
#include "model/Utilities.h"
#include "platform/qt/QtColor.h"

#include <QPainter>
#include <QPoint>

#include <algorithm>
#include <array>
#include <iterator>

using namespace chordview;

namespace {

using viewgeometry::kCurrentFill;
using viewgeometry::kGrey;
using viewgeometry::kWhite;
constexpr COLORREF kBandFill = viewgeometry::kChordToneFill;
constexpr COLORREF kColumnLine = 0xC0C0C0;
constexpr COLORREF kPlainMarker = 0xC0C0C0;
constexpr int kBassStep = 10;

// Dots and tick of each soprano motion on a cell's outer edge: (dot, dot, tick)
// for leap up, step up, same, step down, leap down.
constexpr std::array<std::array<int, 3>, 5> kMotionMarks{{{3, 9, 5}, {9, 14, 11}, {14, 16, 15}, {16, 21, 19}, {21, 27, 25}}};

void pixel(QPainter& canvas, int x, int y, COLORREF color)
{
    canvas.fillRect(x, y, 1, 1, platform::toQColor(color));
}


}  // namespace

// Geometry

TRectWithCheck chordview::cellRect(int index, int count, int half)
{
    const int left = cellLeft(index, half);
    const int top = rowTop(index / kCellsPerRow, count);
    return {left, top, left + kCellWidth, top + kCellHeight};
}

int chordview::cellAt(int x, int y, int count, int half)
{
    for (int i = 0; i < count; ++i)
        if (cellRect(i, count, half).contains(x, y))
            return i;
    return -1;
}

std::pair<int, int> chordview::candidateBelowGrid(int viewX, int row, int count, int half)
{
    const int column = columnUnder(viewX, half);
    for (const int r : {row, row + 1}) {
        const int index = candidateInRow(r, column);
        const int first = kCellsPerRow * r;
        const int last = std::min(first + kCellsPerRow - 1, count - 1);
        if (index >= first && index <= last)
            return {index, r};
    }
    return {-1, row};
}

void TSelectedChord::clear()
{
    voicingChosen = false;
    index = -1;
    row = 0;
    columnUpper = columnLower = {0, 0, 0, 0};
    markers.clear();
    chosenMarker = {0, 0, 0, 0};
    bassColumn = {0, 0, 0, 0};
    hoverHeight = 0;
    chosenBass = -1;
    selectedChord = nullptr;
    chordPicked = false;
    lastHit = {0, 0, 0, 0};
    hoveredMarker = {0, 0, 0, 0};
}

TChordVariantStrategy::TChordVariantStrategy(TVariantView* view) : view(view), menu(view)
{
    currentChord.clearVoices();
}

TChordVariantStrategy::~TChordVariantStrategy() = default;

TVariantModel& TChordVariantStrategy::model() const
{
    return *view->getModel();
}

TClipMaker& TChordVariantStrategy::clips() const
{
    return view->getClipMaker();
}

// Candidates

bool TChordVariantStrategy::computeVariants(int position)
{
    // The selection points into the list about to be rebuilt.
    selection.clear();
    const TScheme* scheme = view->getScheme();
    if (scheme == nullptr) {
        candidates.clear();
        return false;
    }
    return scheme->getChordVariants(model(), position, candidates);
}

void TChordVariantStrategy::clearVariants()
{
    candidates.clear();
    selection.clear();
    currentChord.clearVoices();
}

void TChordVariantStrategy::loadCurrentChord()
{
    const TChordList& chords = model().getDisplayChords();
    const auto next = firstChordFrom(chords, model().getPosition());
    if (next != chords.begin())
        currentChord = *std::prev(next);
    else
        currentChord.clearVoices();
}

// Halves

void TChordVariantStrategy::activateHalf(int half)
{
    setUpHalfClip(half);
    loadCurrentChord();
}

void TChordVariantStrategy::deactivateHalf(int half)
{
    if (selection.chordPicked) {
        TVariantModel& m = model();
        const TMeasure measure = m.getMeasure();
        m.setPosition(measure.floorToBar(m.getPosition()) + measure.getLength());
        currentChord.clearVoices();
    }
    selection.clear();
    candidates.clear();
    view->drawHalf(half);
    menu.clearItems();
}

void TChordVariantStrategy::setUpClips()
{
    view->addViewClip();
    clips().activateClip(kBandClip);
}

// Clips

void TChordVariantStrategy::addViewBandClip(int id, int left, int right,
                                            const std::vector<TClipMaker::TDirection>& directions)
{
    int x = 0;
    int y = 0;
    view->getScreenOrigin(x, y);
    clips().addClipWithDirections(id, x + left, y, x + right, y + kHalfHeight, directions);
}

void TChordVariantStrategy::setUpHalfClip(int half)
{
    // With nothing to choose the half would shrink to the middle line and hold the
    // pointer there; the whole view leaves it free instead.
    if (candidates.empty()) {
        setUpClips();
        return;
    }
    const int w = bandWidth(static_cast<int>(candidates.size()));
    if (half == 0)
        addViewBandClip(kBandClip, kInnerEdge - w, kInnerEdge + 1, {});
    else
        addViewBandClip(kBandClip, kInnerEdge, kInnerEdge + 1 + w, {});
    clips().activateClip(kBandClip);
}

TClipMaker::TDirection TChordVariantStrategy::pushTowardMiddle(int half) const
{
    TBaseService* service = view->getBaseService();
    const int step = service != nullptr ? service->getCursorDelay() : 0;
    return {half == 0 ? TClipMaker::kRightEdge : TClipMaker::kLeftEdge, kPushStart, step, false};
}

void TChordVariantStrategy::setUpChordClip(int half)
{
    if (selection.selectedChord == nullptr)
        return;
    const int band = bandWidth(static_cast<int>(candidates.size()));
    const int inner = innerEdge(selection.index, half);
    const int width = columnWidth(selection.selectedChord->getColumnCount());
    if (half == 0)
        addViewBandClip(kChordClip, std::min(kInnerEdge - band, inner - width), inner + 1, {pushTowardMiddle(half)});
    else
        addViewBandClip(kChordClip, kInnerEdge + inner, kInnerEdge + std::max(band, inner + width),
                        {pushTowardMiddle(half)});
}

void TChordVariantStrategy::setUpVoicingClip(int half)
{
    const TRectWithCheck& marker = selection.chosenMarker;
    if (half == 0)
        addViewBandClip(kVoicingClip, 0, marker.right + 1, {pushTowardMiddle(half)});
    else
        addViewBandClip(kVoicingClip, marker.left + kInnerEdge - 1, TVariantView::kViewWidth - 1,
                        {pushTowardMiddle(half)});
}

void TChordVariantStrategy::edgePushed(int clipId, int /*directionKey*/, bool /*sameRowOnly*/)
{
    if (clipId == kVoicingClip) {
        if (selection.selectedChord == nullptr)
            return;
        if (!view->isHalfEmpty(view->otherHalf())) {
            view->addViewClip();
            clips().activateClip(kBandClip);
        } else {
            setUpHalfClip(view->getCurrentHalf());
        }
        applyChord();
        currentChord = *selection.selectedChord;
        candidates.clear();
        selection.clear();
        // Leaving the half now moves the model on to the next bar.
        selection.chordPicked = true;
    } else if (clipId == kChordClip) {
        clips().activateClip(kBandClip);
    }
}

// Selection

void TChordVariantStrategy::selectChord(int index, int row, int half)
{
    if (index != selection.index)
        selection.selectedChord = &candidates[static_cast<std::size_t>(index)];
    selection.index = index;
    selection.row = row;
    selection.voicingChosen = false;
    selection.chosenBass = -1;
    selection.hoverHeight = 0;
    layOutMarkers(half);
    layOutColumn(half);
    setUpChordClip(half);
}

void TChordVariantStrategy::selectBelowGrid(int viewX, int y, int half)
{
    const int count = static_cast<int>(candidates.size());
    const auto [index, row] = candidateBelowGrid(viewX, selection.index < 0 ? 0 : selection.row, count, half);
    // Only a new chord is selected: the pointer resting in the gap of the chord it
    // slid onto keeps that gap open, so sliding on sideways goes on browsing.
    if (index < 0 || index == selection.index)
        return;
    selectChord(index, row, half);
    const int bottom = gridBottom(count);
    const bool nearEdge = y - bottom <= 2 || y >= kHalfHeight - 3;
    selection.hoverHeight = nearEdge ? 0 : y;
    layOutColumn(half);
}

void TChordVariantStrategy::layOutColumn(int half)
{
    if (selection.selectedChord == nullptr)
        return;
    const int count = static_cast<int>(candidates.size());
    const int inner = innerEdge(selection.index, half);
    const int width = columnWidth(selection.selectedChord->getColumnCount());
    const int top = rowTop(selection.row, count) + kCellHeight;
    const int left = half == 0 ? inner - width : inner;
    const int right = half == 0 ? inner + 1 : inner + width;
    if (selection.hoverHeight == 0) {
        selection.columnUpper = selection.columnLower = {left, top, right, kHalfHeight};
        return;
    }
    const int upperEnd = std::max(selection.hoverHeight - 10, top + 3);
    const int lowerStart = std::min(selection.hoverHeight + 10, kHalfHeight - 3);
    selection.columnUpper = {left, top, right, upperEnd};
    selection.columnLower = {left, lowerStart, right, kHalfHeight};
}

void TChordVariantStrategy::layOutMarkers(int half)
{
    selection.markers.clear();
    const TChord* chord = selection.selectedChord;
    if (chord == nullptr)
        return;
    const int inner = innerEdge(selection.index, half);
    int block = 0;
    for (std::size_t d = 0; d < chord->arrangements.size(); ++d) {
        const TChordArrangementMap& map = chord->arrangements[d];
        for (int p = kLowestMelodyPitch; p <= kHighestMelodyPitch; ++p) {
            int column = block;
            const auto [first, last] = map.equal_range(p);
            for (auto it = first; it != last; ++it) {
                if (!it->second.hasEnabledBass())
                    continue;
                const int left = half == 0 ? inner - kMarkerStep * (column + 1) : inner + 7 + kMarkerStep * column;
                const int top = positionY(p);
                selection.markers.emplace_back(TRectWithCheck(left, top, left + kMarkerWidth, top + kMarkerHitHeight),
                                               it->second);
                ++column;
            }
        }
        block += d < chord->columnCounts.size() ? chord->columnCounts[d] : 0;
    }
}

void TChordVariantStrategy::chooseVoicing(const TRectWithCheck& marker, const TChordArrangement& voicing, int half)
{
    selection.chosenVoicing = voicing;
    selection.chosenMarker = marker;
    selection.voicingChosen = true;
    selection.bassColumn = {marker.left, marker.top + 11, marker.right, marker.top + 41};
    setUpVoicingClip(half);
    clips().activateClip(kVoicingClip);
    selection.chosenBass = selection.selectedChord->chooseBass(voicing);
    pickChord();
}

void TChordVariantStrategy::chooseBassAt(int y)
{
    const int alternative = (y - selection.bassColumn.top) / kBassStep;
    const TChordArrangement& voicing = selection.chosenVoicing;
    const bool exists = alternative >= 0 && alternative < voicing.bassCount
        && voicing.bassEnabled[static_cast<std::size_t>(alternative)];
    const bool fresh = selection.lastHit != selection.bassColumn || selection.chosenBass != alternative;
    if (exists && fresh) {
        selection.chosenBass = alternative;
        pickChord();
    }
}

bool TChordVariantStrategy::hoverMarkerNear(int x, int y, int half)
{
    const int shift = half == 0 ? -kMarkerWidth : kMarkerWidth;
    for (const auto& [rect, voicing] : selection.markers) {
        const TRectWithCheck moved(rect.left + shift, rect.top, rect.right + shift, rect.bottom);
        if (moved.contains(x, y)) {
            selection.hoveredVoicing = voicing;
            selection.hoveredMarker = rect;
            return true;
        }
    }
    selection.hoveredMarker = {0, 0, 0, 0};
    return false;
}

void TChordVariantStrategy::rememberPoint(int x, int y)
{
    selection.lastX = x;
    selection.lastY = y;
}

// Entering the chord

void TChordVariantStrategy::pickChord()
{
    selection.chordPicked = true;
    applyChord();
    TVariantModel& m = model();
    if (TVariantStrategy* waiting = view->getOtherStrategy()) {
        const TMeasure measure = m.getMeasure();
        waiting->computeVariants(measure.floorToBar(m.getPosition()) + measure.getLength());
        view->drawHalf(view->otherHalf());
    }
    view->getPreview().previewChord(*selection.selectedChord);
}

void TChordVariantStrategy::applyChord()
{
    TChord& chord = *selection.selectedChord;
    TVariantModel& m = model();
    const TMeasure measure = m.getMeasure();
    chord.time = measure.floorToBar(m.getPosition());
    chord.duration = static_cast<short>(measure.getLength());
    const TChordArrangement& voicing = selection.chosenVoicing;
    const int bass = selection.chosenBass >= 0 ? selection.chosenBass : chord.chooseBass(voicing);
    chord.setVoices(TChord::Voices{voicing.soprano, voicing.alto, voicing.tenor,
                                   voicing.bass[static_cast<std::size_t>(bass)]});
    m.addChord(chord);
}

// Pointer

void TChordVariantStrategy::mouseMoveWithButton(Qt::KeyboardModifiers /*shift*/, int x, int y, int half)
{
    const int localX = half == 1 ? x - kInnerEdge : x;
    if (!view->isDemoMode()) {
        bool atEdge = false;
        if (clips().trackCursor(atEdge, false)) {
            rememberPoint(x, y);
            if (atEdge)
                redrawAfterEdge(half);
            return;
        }
    } else {
        int originX = 0;
        int originY = 0;
        view->getScreenOrigin(originX, originY);
        if (clips().passIfAtEdge(originX + x, originY + y)) {
            rememberPoint(x, y);
            view->drawHalf(half);
            return;
        }
    }
    if (candidates.empty()) {
        rememberPoint(x, y);
        return;
    }

    const int count = static_cast<int>(candidates.size());
    const bool inColumn = selection.selectedChord != nullptr
        && (selection.columnUpper.contains(localX, y) || selection.columnLower.contains(localX, y));
    if (!inColumn) {
        clips().activateClip(kBandClip);
        selection.hoveredMarker = {0, 0, 0, 0};
        if (y < gridBottom(count)) {
            const int cell = cellAt(localX, y, count, half);
            if (cell >= 0)
                selectChord(cell, cell / kCellsPerRow, half);
        } else {
            selectBelowGrid(x, y, half);
        }
        selection.lastHit = {0, 0, 0, 0};
    } else if (selection.hoverHeight != 0) {
        // The pointer left the gap it slid in by: the column closes and offers its voicings.
        selection.hoverHeight = 0;
        layOutColumn(half);
        view->drawHalf(half);
        rememberPoint(x, y);
        return;
    } else if (selection.voicingChosen && selection.bassColumn.contains(localX, y)) {
        chooseBassAt(y);
        clips().activateClip(kVoicingClip);
        selection.lastHit = selection.bassColumn;
    } else if (selection.hoveredMarker != TRectWithCheck() && selection.hoveredMarker.contains(localX, y)) {
        // Moving on inside the marker just entered changes nothing; entering it again does.
        if (selection.hoveredMarker != selection.lastHit) {
            if (selection.voicingChosen && selection.hoveredMarker == selection.chosenMarker) {
                selection.voicingChosen = false;
                selection.chosenBass = -1;
            } else {
                chooseVoicing(selection.hoveredMarker, selection.hoveredVoicing, half);
            }
            selection.lastHit = selection.hoveredMarker;
        }
    } else {
        hoverMarkerNear(localX, y, half);
        selection.lastHit = selection.columnUpper;
        clips().activateClip(kChordClip);
    }
    view->drawHalf(half);
    rememberPoint(x, y);
}

bool TChordVariantStrategy::mouseDown(int x, int y, int half, bool switched)
{
    const int localX = half == 1 ? x - kInnerEdge : x;
    const int count = static_cast<int>(candidates.size());
    selection.hoveredMarker = {0, 0, 0, 0};

    // The menu is tried before any pick, also where the chord's column or markers
    // are drawn over it.
    if (menu.clickAt(localX, y)) {
        view->drawHalf(half);
        return false;
    }

    const int cell = cellAt(localX, y, count, half);
    const bool onBass = selection.voicingChosen && selection.bassColumn.contains(localX, y);
    const bool inColumn = selection.selectedChord != nullptr
        && (selection.columnUpper.contains(localX, y) || selection.columnLower.contains(localX, y));

    model().notifyBeforeEdit();
    if (switched)
        loadCurrentChord();
    setUpHalfClip(half);
    if (candidates.empty()) {
        setUpClips();
        return true;
    }

    if (cell >= 0) {
        selectChord(cell, cell / kCellsPerRow, half);
        clips().activateClip(kChordClip);
        view->drawHalf(half);
    } else if (onBass) {
        chooseBassAt(y);
        clips().activateClip(kVoicingClip);
        selection.lastHit = selection.bassColumn;
    } else if (inColumn) {
        if (selection.hoverHeight != 0) {
            selection.hoverHeight = 0;
            layOutColumn(half);
            view->drawHalf(half);
        }
        const auto hit = std::find_if(selection.markers.begin(), selection.markers.end(),
                                      [&](const auto& marker) { return marker.first.contains(localX, y); });
        if (hit != selection.markers.end()) {
            const auto [rect, voicing] = *hit;
            chooseVoicing(rect, voicing, half);
            selection.hoveredVoicing = voicing;
            selection.hoveredMarker = rect;
            // A move after the click must not take it for touching the marker again.
            selection.lastHit = rect;
            view->drawHalf(half);
        } else if (hoverMarkerNear(localX, y, half)) {
            view->drawHalf(half);
        }
    } else {
        int originX = 0;
        int originY = 0;
        view->getScreenOrigin(originX, originY);
        const TRect band = clips().getCurrentRect();
        const int screenX = originX + x;
        if (screenX < band.left || screenX >= band.right) {
            view->nudgeCursor();
        } else {
            selectBelowGrid(x, y, half);
            selection.lastHit = {0, 0, 0, 0};
            view->drawHalf(half);
        }
    }
    rememberPoint(x, y);
    return true;
}

void TChordVariantStrategy::mouseUp(int /*half*/)
{
    menu.clearHighlight();
}

void TChordVariantStrategy::menuHover(int x, int y)
{
    menu.hoverAt(x, y);
}

void TChordVariantStrategy::timerTick()
{
    bool atEdge = false;
    if (clips().trackCursor(atEdge, true) && atEdge)
        redrawAfterEdge(view->getCurrentHalf());
}

void TChordVariantStrategy::redrawAfterEdge(int half)
{
    if (clips().currentClip.id == kVoicingClip && selection.voicingChosen)
        redrawVoicingEdge(half);
    else
        view->drawHalf(half);
}

void TChordVariantStrategy::redrawVoicingEdge(int half)
{
    const int viewX = voicingEdgeX(half) + (half == 1 ? kInnerEdge : 0);
    drawVoicingEdge(view->getViewCanvas(), viewX);
    const int top = selection.bassColumn.top;
    view->showViewCanvas(viewX, top, 1, kHalfHeight - top);
}

int TChordVariantStrategy::voicingEdgeX(int half) const
{
    return half == 0 ? selection.bassColumn.right : selection.bassColumn.left - 1;
}

// Drawing

void TChordVariantStrategy::paintHalf(int half)
{
    QPainter& canvas = view->getBackCanvas();
    const bool current = half == view->getCurrentHalf();
    drawBorderedRectangle(canvas, 0, 0, kHalfWidth, kHalfHeight, kGrey, current ? kCurrentFill : kWhite);
    // Beneath everything else: the chord's column and markers may run over it.
    if (current)
        menu.drawAtOrigin(canvas);
    if (!candidates.empty())
        drawCells(canvas, half);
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
        const int x = half == 0 ? 220 - kCellWidth * i : kCellWidth + kCellWidth * i;
        drawLineTo(canvas, x, rowTop(0, count), x, kHalfHeight, kColumnLine);
    }

    for (int i = 0; i < count; ++i) {
        const TChord& chord = candidates[static_cast<std::size_t>(i)];
        const int left = cellLeft(i, half);
        const int top = rowTop(i / kCellsPerRow, count);
        drawBorderedRectangle(canvas, left + 1, top + 1, left + kCellWidth, top + kCellHeight, chord.color,
                             chord.color);
        const TRect& function = chord.functionGlyph;
        const TRect& figure = chord.figureGlyph;
        drawGlyphMasked(canvas, left + 1 + (kCellWidth - 1 - (function.right - function.left)) / 2, top + 2,
                        function, sheet);
        drawGlyphMasked(canvas, left + 1 + (kCellWidth - 1 - (figure.right - figure.left)) / 2,
                        top + rectHeight(function) + 4, figure, sheet);

        // The soprano motions the chord allows from the previous one.
        const int outer = half == 0 ? left : left + kCellWidth;
        const int inward = half == 0 ? 1 : -1;
        drawLineTo(canvas, outer, top, outer, top + 31, kGrey);
        for (std::size_t motion = 0; motion < kMotionMarks.size(); ++motion) {
            if (!chord.sopranoMotion[motion])
                continue;
            const auto& [dot1, dot2, tick] = kMotionMarks[motion];
            pixel(canvas, outer, top + dot1, chord.color);
            pixel(canvas, outer, top + dot2, chord.color);
            drawLineTo(canvas, outer + inward, top + tick, outer + 4 * inward, top + tick, kGrey);
        }
        if (chord.degree == 1 && chord.sopranoMotion[5])
            drawLineTo(canvas, outer + 2 * inward, top + 14, outer + 2 * inward, top + 17, kGrey);
    }

    for (int row = 0; row < rows; ++row) {
        const int first = kCellsPerRow * row;
        const int last = std::min(first + kCellsPerRow - 1, count - 1);
        const int a = cellLeft(first, half);
        const int b = cellLeft(last, half);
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
    std::array<int, 4> voices{-1, -1, -1, -1};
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
    drawBorderedRectangle(canvas, upper.left, upper.top, upper.right, upper.bottom, kGrey, chord.color);
    if (upper != lower) {
        drawBorderedRectangle(canvas, lower.left, lower.top, lower.right, lower.bottom, kGrey, chord.color);
        canvas.fillRect(QRect(upper.left, upper.bottom, upper.right - upper.left, lower.top - upper.bottom),
                        QBrush(platform::toQColor(darkenColor(chord.color, 50)), Qt::DiagCrossPattern));
    }
    const int inner = innerEdge(selection.index, half);
    const int cellTop = rowTop(selection.row, static_cast<int>(candidates.size()));
    drawLineTo(canvas, inner, cellTop, inner, upper.top, chord.color);
    if (clips().currentClip.id == kChordClip)
        drawLineTo(canvas, inner, upper.top, inner, kHalfHeight, clips().getFirstEdgeColor());
}

void TChordVariantStrategy::drawMarkers(QPainter& canvas, int half) const
{
    const TChord& chord = *selection.selectedChord;
    const COLORREF fill = selection.hoverHeight != 0 ? darkenColor(chord.color, 100) : kPlainMarker;
    const int outward = half == 0 ? -1 : 1;
    auto drawMarker = [&](const TRectWithCheck& rect, const TChordArrangement& voicing, COLORREF pen, COLORREF brush) {
        const int height = voicing.spacing == 1 ? 9 : voicing.spacing == 2 ? 6 : 4;
        drawBorderedRectangle(canvas, rect.left, rect.top, rect.right, rect.top + height, pen, brush);
        // A small diamond on the outer side.
        const int cx = outward < 0 ? rect.left - 4 : rect.right + 3;
        const int cy = rect.top + height / 2;
        pixel(canvas, cx, cy - 2, kGrey);
        drawLineTo(canvas, cx - 1, cy - 1, cx + 2, cy - 1, kGrey);
        drawLineTo(canvas, cx - 2, cy, cx + 3, cy, kGrey);
        drawLineTo(canvas, cx - 1, cy + 1, cx + 2, cy + 1, kGrey);
        pixel(canvas, cx, cy + 2, kGrey);
    };
    for (const auto& [rect, voicing] : selection.markers)
        drawMarker(rect, voicing, kWhite, fill);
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
    for (int i = 0; i < voicing.bassCount; ++i) {
        if (!voicing.bassEnabled[static_cast<std::size_t>(i)])
            continue;
        const int x = box.left;
        const int y = box.top + kBassStep * i + 1;
        const QPoint octagon[] = {{x + 2, y},     {x + 5, y},     {x + 7, y + 2}, {x + 7, y + 5},
                                  {x + 5, y + 7}, {x + 2, y + 7}, {x, y + 5},     {x, y + 2}};
        const bool chosen = i == selection.chosenBass;
        canvas.setPen(platform::toQColor(chosen ? chord.color : kWhite));
        canvas.setBrush(platform::toQColor(chosen ? kWhite : darkenColor(chord.color, 100)));
        canvas.drawPolygon(octagon, 8);
    }
    canvas.setBrush(Qt::NoBrush);
    drawVoicingEdge(canvas, voicingEdgeX(half));
}

void TChordVariantStrategy::drawVoicingEdge(QPainter& canvas, int x) const
{
    const COLORREF color = clips().currentClip.id == kVoicingClip ? clips().getFirstEdgeColor() : kGrey;
    drawLineTo(canvas, x, selection.bassColumn.top, x, kHalfHeight, color);
}

void TChordVariantStrategy::drawStrip(QPainter& canvas, int half) const
{
    const TVariantStripGlyphs& strips = glyphRects.variantStripGlyphs;
    const bool plain = half == view->getCurrentHalf() || view->isHalfEmpty(1 - half);
    const TRect& glyph = half == 0 ? (plain ? strips.chordLeft : strips.chordLeftWaiting)
                                   : (plain ? strips.chordRight : strips.chordRightWaiting);
    drawGlyph(canvas, 0, kStripTop, glyph, *getGlyphSheet());
}
