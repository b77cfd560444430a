#include "editor/variantview/NoteVariantStrategy.h"

#include "editor/services/BaseService.h"
#include "editor/drawing/Bitmaps.h"
#include "editor/drawing/DrawingHelpers.h"
#include "editor/drawing/Glyphs.h"
#include "editor/variantview/VariantView.h"
#include "engine/VariantModels.h"
#include "model/Utilities.h"
#include "platform/qt/PointerConfinement.h"
#include "platform/qt/QtColor.h"

#include <QPainter>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <utility>
#include <vector>

using namespace noteview;

namespace {

using viewgeometry::kChordToneFill;
using viewgeometry::kCurrentFill;
using viewgeometry::kGrey;
using viewgeometry::kWhite;
constexpr COLORREF kOtherToneFill = 0xDBBCFC;
constexpr COLORREF kRowMark = 0x00FF00;

int absolute(int value)
{
    return value < 0 ? -value : value;
}

// An unfilled rectangle whose pen covers x1..x2 and y1..y2.
void drawFrame(QPainter& canvas, int x1, int y1, int x2, int y2, COLORREF color)
{
    canvas.setPen(platform::toQColor(color));
    canvas.setBrush(Qt::NoBrush);
    canvas.drawRect(x1, y1, x2 - x1, y2 - y1);
}

bool onlyRests(const TScVariant& candidate)
{
    return std::all_of(candidate.durations.begin(), candidate.durations.end(), [](short d) { return d < 0; });
}

bool isRestOnly(const TScVariant& candidate)
{
    return candidate.durations.size() == 1 && candidate.durations.front() < 0;
}

// The span of a box from the half's origin to x, as (left, right exclusive).
std::pair<int, int> spanFromOrigin(int x, int half)
{
    const int origin = originX(half);
    return {std::min(origin, x), std::max(origin, x) + 1};
}

}  // namespace

// Geometry and choices.

int noteview::rhythmStep(const TRhythmList& scheme)
{
    std::vector<int> values;
    values.reserve(scheme.size());
    for (short value : scheme)
        if (value != 0)
            values.push_back(absolute(value));
    if (values.empty())
        return kTicksPerColumn;
    return gcdOfArray(values.data(), static_cast<int>(values.size()));
}

int noteview::longestDuration(const variant_set& candidates)
{
    int longest = 0;
    for (const TScVariant& candidate : candidates)
        for (short duration : candidate.durations)
            longest = std::max(longest, absolute(duration));
    return longest;
}

short noteview::durationForLength(const TRhythmList& allowed, int length)
{
    if (allowed.empty())
        return 0;
    if (allowed.size() == 1)
        return allowed.front();
    const short* reaching = nullptr;
    const short* largest = nullptr;
    for (const short& duration : allowed) {
        const int size = absolute(duration);
        if (size >= length && (reaching == nullptr || size < absolute(*reaching)))
            reaching = &duration;
        if (largest == nullptr || size > absolute(*largest))
            largest = &duration;
    }
    return reaching != nullptr ? *reaching : *largest;
}

short noteview::durationAtX(const TRhythmList& allowed, int x, int half)
{
    if (allowed.empty())
        return 0;
    if (allowed.size() == 1)
        return allowed.front();
    const int fromOrigin = half == 1 ? x : kInnerEdge - x;
    const int wanted = fromOrigin / kPixelsPerColumn * kTicksPerColumn + kTicksPerColumn;
    const short* above = nullptr;
    for (const short& duration : allowed) {
        const int size = absolute(duration);
        if (size == wanted)
            return duration;
        if (size > wanted && (above == nullptr || size < absolute(*above)))
            above = &duration;
    }
    return above != nullptr ? *above : allowed.back();
}

int noteview::pushArrowLength(int remainingPercent)
{
    // A push barely begun shows the whole arrow.
    if (remainingPercent >= 99)
        return 24;
    return static_cast<int>(remainingPercent * 0.24);
}

// The strategy.

TNoteVariantStrategy::TNoteVariantStrategy(TVariantView* view) : view(view), menu(view)
{
    enteredNote.duration = 0;
}

TNoteVariantStrategy::~TNoteVariantStrategy() = default;

TVariantModel* TNoteVariantStrategy::model() const
{
    return view->getModel();
}

const TScVariant* TNoteVariantStrategy::candidateAt(int pitch) const
{
    if (pitch == NO_PITCH)
        return nullptr;
    TScVariant probe;
    probe.pitch = pitch;
    const auto found = candidates.find(probe);
    return found == candidates.end() ? nullptr : &*found;
}

int TNoteVariantStrategy::lengtheningKey(int half)
{
    return half == 0 ? TClipMaker::kLeftEdge : TClipMaker::kRightEdge;
}

int TNoteVariantStrategy::passKey() const
{
    return view->getCurrentHalf() == 0 ? TClipMaker::kRightEdge : TClipMaker::kLeftEdge;
}

bool TNoteVariantStrategy::noteClipCurrent() const
{
    return view->getClipMaker().currentClip.id == kNoteClip;
}

bool TNoteVariantStrategy::computeVariants(int position)
{
    TVariantModel* m = model();
    TScheme* scheme = view->getScheme();
    // Past the end as at the end: nothing may be entered there.
    if (m == nullptr || scheme == nullptr || position >= m->getEndPosition()) {
        candidates.clear();
        candidatesPosition = -1;
        hoveredRow = -1;
        return false;
    }
    candidatesPosition = position;
    const TMeasure measure = m->getMeasure();
    const TKey key = m->getKey();
    const int length = measure.getLength();
    const int bar = length > 0 ? position / length * length : 0;
    const int limit = std::min(m->getEndPosition(), bar + length);

    static const TChord noChord;
    // One call: each call rebuilds the list a continuing motive shows, and the
    // iterator found in the old one would dangle.
    const TChordList& displayChords = m->getDisplayChords();
    const auto found = findChordAt(displayChords, bar);
    const TChord* chord = found == displayChords.end() ? &noChord : &*found;
    const int flags = view->getLookAheadFlags();
    scheme->getNoteVariants(&m->getNotes(), *chord, (flags & TVariantView::kLookAheadTurn) != 0,
                            (flags & TVariantView::kLookAheadDuration) != 0, measure.isBarStart(position), candidates,
                            &measure, &key, position, limit);
    hoveredRow = -1;
    return true;
}

void TNoteVariantStrategy::clearVariants()
{
    candidates.clear();
    // What was entered belongs to the position the view just left.
    enteredNote.pitch = NO_PITCH;
    enteredNote.duration = 0;
    chosen = TScVariant();
    enteredLength = 0;
    hoveredRow = -1;
    lastWaitingRow = -1;
}

void TNoteVariantStrategy::lookAhead()
{
    TVariantModel* m = model();
    if (m == nullptr)
        return;
    const int next = m->getPosition() + absolute(enteredNote.duration);
    int flags = 0;
    if (chosen.turnIndex >= 0 || m->getMeasure().isBarStart(next))
        flags |= TVariantView::kLookAheadTurn;
    if (chosen.rhythmIndex >= 0)
        flags |= TVariantView::kLookAheadDuration;
    view->setLookAheadFlags(flags);
    lastWaitingRow = -1;
    TVariantStrategy* waiting = view->getOtherStrategy();
    if (waiting == nullptr)
        return;
    const int other = view->otherHalf();
    waiting->computeVariants(next);
    waiting->paintInactiveHalf(other);
    view->drawHalf(other);
}

void TNoteVariantStrategy::deactivateHalf(int half)
{
    TVariantModel* m = model();
    if (!candidates.empty() && m != nullptr) {
        m->setPosition(m->getPosition() + absolute(enteredNote.duration));
        view->drawHalf(half);
        if (TScheme* scheme = view->getScheme()) {
            if (chosen.turnIndex >= 0)
                scheme->nextTurn();
            if (chosen.rhythmIndex >= 0)
                scheme->nextDuration();
        }
        view->setLookAheadFlags(0);
        enteredNote.pitch = NO_PITCH;
        enteredNote.duration = 0;
        // A later pass without a pick must not advance the scheme cursors again.
        chosen = TScVariant();
        hoveredRow = -1;
        lastWaitingRow = -1;
        enteredLength = 0;
        candidates.clear();
    }
    menu.clearItems();
}

void TNoteVariantStrategy::activateHalf(int half)
{
    int length = kTicksPerColumn;
    if (TScheme* scheme = view->getScheme())
        length = rhythmStep(scheme->getRhythmScheme());
    if (!candidates.empty())
        length = std::min(length, longestDuration(candidates));
    enteredLength = static_cast<short>(length);
    setUpNoteClip(enteredLength, half, true);
    view->getClipMaker().activateClip(kNoteClip);
    if (TVariantModel* m = model())
        view->getPreview().playClick(m->getMeasure().isBarStart(m->getPosition()));
}

void TNoteVariantStrategy::setUpClips()
{
    const int half = view->getCurrentHalf();
    setUpNoteClip(8 * kTicksPerColumn, half, true);
    view->getClipMaker().activateClip(kNoteClip);
}

void TNoteVariantStrategy::setUpNoteClip(int length, int half, bool withPassEdge)
{
    const int width = length / kTicksPerColumn * kPixelsPerColumn;
    TBaseService* service = view->getBaseService();
    const int delay = service != nullptr ? service->getCursorDelay() : 0;
    const int longest = longestDuration(candidates);
    const bool mayGrow = length < longest;
    int originX = 0;
    int originY = 0;
    view->getScreenOrigin(originX, originY);

    using TDirection = TClipMaker::TDirection;
    std::vector<TDirection> directions;
    const TDirection pass(half == 0 ? TClipMaker::kRightEdge : TClipMaker::kLeftEdge, getForwardPushStart(), delay,
                          true);
    const TDirection grow(lengtheningKey(half), getBackwardPushStart(), delay - getPushStepMargin(), false);
    int left = 0;
    int right = 0;
    if (half == 0) {
        left = originX + kInnerEdge - width;
        right = originX + kInnerEdge + 1;
        if (mayGrow)
            directions.push_back(grow);
        if (withPassEdge)
            directions.push_back(pass);
    } else {
        left = originX + kInnerEdge;
        right = originX + kInnerEdge + 1 + width;
        if (withPassEdge)
            directions.push_back(pass);
        if (mayGrow)
            directions.push_back(grow);
    }
    view->getClipMaker().addClipWithDirections(kNoteClip, left, originY, right, originY + kHalfHeight, directions);
}

int TNoteVariantStrategy::rowAt(int y)
{
    const int row = rowUnder(y);
    if (row != hoveredRow)
        hoveredRow = candidateAt(row) != nullptr ? row : -1;
    return hoveredRow;
}

void TNoteVariantStrategy::enterCandidate(const TScVariant& candidate, short duration)
{
    TVariantModel* m = model();
    chosen = candidate;
    enteredNote.pitch = candidate.pitch;
    enteredNote.duration = duration;
    enteredNote.time = m->getPosition();
    enteredNote.chording = candidate.chordTone;
    enteredNote.sign = candidate.raisedSeventh ? 1 : 0;
    // A rest is no note of the motive: the model only hears that something changed.
    if (enteredNote.isRest())
        m->notifyChanged();
    else
        m->addNote(enteredNote);
}

void TNoteVariantStrategy::applySelection()
{
    const TScVariant* candidate = candidateAt(hoveredRow);
    if (candidate == nullptr || candidate->durations.empty() || model() == nullptr)
        return;
    enterCandidate(*candidate, candidate->durations.front());
    view->drawHalf(view->getCurrentHalf());
    view->getPreview().previewNote(enteredNote);
    lookAhead();
}

bool TNoteVariantStrategy::pickAt(int x, int y, int half)
{
    if (candidates.empty() || model() == nullptr)
        return false;
    const TScVariant* picked = nullptr;
    for (const TScVariant& candidate : candidates) {
        const int top = pitchRowTop(candidate.pitch);
        if (top <= y && y <= top + kRowStep) {
            picked = &candidate;
            break;
        }
    }
    if (picked == nullptr) {
        int nearest = 1000;
        for (const TScVariant& candidate : candidates) {
            const int top = pitchRowTop(candidate.pitch);
            const int distance = y < top ? top - y : y - (top + kRowStep);
            if (distance < nearest) {
                nearest = distance;
                picked = &candidate;
            }
        }
    }
    if (picked == nullptr || picked->durations.empty())
        return false;
    enterCandidate(*picked, durationAtX(picked->durations, x, half));
    return true;
}

void TNoteVariantStrategy::pickRowDirectly(int y)
{
    const int row = rowUnder(y);
    if (row == enteredNote.pitch)
        return;
    const TScVariant* candidate = candidateAt(row);
    TVariantModel* m = model();
    if (candidate == nullptr || enteredNote.duration == 0 || m == nullptr)
        return;
    chosen = *candidate;
    enteredNote.pitch = row;
    enteredNote.time = m->getPosition();
    enteredNote.chording = candidate->chordTone;
    enteredNote.sign = candidate->raisedSeventh ? 1 : 0;
    if (!enteredNote.isRest())
        m->addNote(enteredNote);
    view->getPreview().previewNote(enteredNote);
    view->drawHalf(view->getCurrentHalf());
    lookAhead();
    previewStepper.restart();
}

void TNoteVariantStrategy::activateForPress(int half)
{
    enteredLength = static_cast<short>(candidates.empty() ? 8 * kTicksPerColumn : absolute(enteredNote.duration));
    setUpNoteClip(enteredLength, half, true);
    view->getClipMaker().activateClip(kNoteClip);
    if (TVariantModel* m = model())
        view->getPreview().playClick(m->getMeasure().isBarStart(m->getPosition()));
}

void TNoteVariantStrategy::edgePushed(int clipId, int /*directionKey*/, bool sameRowOnly)
{
    if (clipId != kNoteClip)
        return;
    if (sameRowOnly) {
        // Through the middle: the waiting half takes over and enters its hovered row.
        view->raisePassCount();
        view->switchHalf();
        if (TVariantStrategy* current = view->getCurrentStrategy())
            current->applySelection();
        return;
    }
    // Outward: the entered note grows by one rhythm step.
    int step = kTicksPerColumn;
    if (TScheme* scheme = view->getScheme())
        step = rhythmStep(scheme->getRhythmScheme());
    const int longest = longestDuration(candidates);
    if (enteredLength < longest) {
        enteredLength = static_cast<short>(std::min(enteredLength + step, longest));
        view->getPreview().playClick(false);
    }
    const int half = view->getCurrentHalf();
    setUpNoteClip(enteredLength, half, !view->isHalfEmpty(view->otherHalf()));
    view->getClipMaker().activateClip(kNoteClip);
    TVariantModel* m = model();
    if (enteredNote.pitch != NO_PITCH && !chosen.durations.empty() && m != nullptr) {
        const short duration = durationForLength(chosen.durations, enteredLength);
        if (duration != enteredNote.duration) {
            enteredNote.duration = duration;
            if (!enteredNote.isRest())
                m->addNote(enteredNote);
            lookAhead();
        }
    }
    view->drawHalf(half);
}

// Pointer tracking.

void TNoteVariantStrategy::mouseMoveWithButton(Qt::KeyboardModifiers shift, int x, int y, int /*half*/)
{
    previewStepper.setActive(shift.testFlag(Qt::ControlModifier) && !candidates.empty());
    if (previewStepper.isActive()) {
        pickRowDirectly(y);
        return;
    }
    trackPointer(x, y);
}

void TNoteVariantStrategy::timerTick()
{
    if (previewStepper.isActive())
        previewStepper.tick();
    int originX = 0;
    int originY = 0;
    view->getScreenOrigin(originX, originY);
    const platform::ScreenPoint pointer = platform::cursorPos();
    const int y = pointer.y - originY;
    if (previewStepper.isActive()) {
        pickRowDirectly(y);
        return;
    }
    trackPointer(pointer.x - originX, y);
}

void TNoteVariantStrategy::trackPointer(int viewX, int viewY)
{
    TClipMaker& clip = view->getClipMaker();
    bool redrawWaiting = false;
    {
        // Every call is a real move: the warps of bounces make no moves of their own.
        const int row = view->otherHalfRowAt(viewY);
        if (row != lastWaitingRow || row == -1) {
            // A pass counts only on one row: moving to another starts the push over.
            if (clip.resetSameRowCounters()) {
                lastWaitingRow = row;
                if (TVariantStrategy* waiting = view->getOtherStrategy())
                    waiting->delayedRedraw(view->otherHalf());
                return;
            }
            redrawWaiting = row != lastWaitingRow;
        }
        lastWaitingRow = row;
    }

    if (view->isDemoMode()) {
        int originX = 0;
        int originY = 0;
        view->getScreenOrigin(originX, originY);
        if (clip.passIfAtEdge(originX + viewX, originY + viewY)) {
            view->drawHalves();
            return;
        }
    } else {
        bool atEdge = false;
        clip.trackCursor(atEdge, false);
        // A pass may have switched the halves: whatever is drawn now belongs to
        // the half that is current after the call.
        if (atEdge) {
            if (clip.currentClip.id == kNoteClip) {
                if (TVariantStrategy* waiting = view->getOtherStrategy())
                    waiting->delayedRedraw(view->otherHalf());
                if (auto* current = dynamic_cast<TNoteVariantStrategy*>(view->getCurrentStrategy()))
                    current->drawDurationLineOnView();
            } else {
                view->drawHalf(view->getCurrentHalf());
            }
        }
    }
    if (redrawWaiting)
        if (TVariantStrategy* waiting = view->getOtherStrategy())
            waiting->delayedRedraw(view->otherHalf());
}

bool TNoteVariantStrategy::mouseDown(int x, int y, int half, bool /*switched*/)
{
    const int localX = half == 1 ? x - kInnerEdge : x;
    if (menu.clickAt(localX, y)) {
        view->drawHalf(half);
        return false;
    }
    TVariantModel* m = model();
    if (m != nullptr)
        m->notifyBeforeEdit();
    const bool picked = pickAt(localX, y, half);
    activateForPress(half);
    if (picked) {
        view->getPreview().previewNote(enteredNote);
        lookAhead();
        view->nudgeCursor();
    }
    return true;
}

void TNoteVariantStrategy::mouseUp(int half)
{
    if (menu.clearHighlight())
        return;
    if (candidates.empty()) {
        menu.setOrigin(TNoteMenuController::getDefaultOrigin());
        return;
    }
    const int row = enteredNote.pitch != NO_PITCH ? enteredNote.pitch : kRestRow;
    menu.setOrigin(TNoteMenuController::getOriginNearNote(row, absolute(enteredNote.duration), half));
}

void TNoteVariantStrategy::menuHover(int x, int y)
{
    menu.hoverAt(x, y);
}

void TNoteVariantStrategy::repaintHalf(int half)
{
    view->drawHalf(half);
}

void TNoteVariantStrategy::highlightRow(int half, int pitch)
{
    const int x = half == 1 ? kInnerEdge : kInnerEdge - kColumnWidth + 1;
    const int top = pitchRowTop(pitch);
    drawBorderedRectangle(view->getViewCanvas(), x, top, x + kColumnWidth, top + kRowHeight, kGrey, kRowMark);
    view->showViewCanvas(x, top, kColumnWidth, kRowHeight);
}

// Drawing.

void TNoteVariantStrategy::paintHalf(int half)
{
    paintHalfInto(view->getBackCanvas(), half, true);
}

void TNoteVariantStrategy::paintInactiveHalf(int half)
{
    QPainter& back = view->getBackCanvas();
    paintHalfInto(back, half, false);
    const TRect column{columnX(half), 0, columnX(half) + kColumnWidth, TVariantView::getColumnHeight()};
    copyBitmapRect(view->getFirstLineOffscreen().canvas(), view->getBackBuffer(), column, 0, 0);
    drawRowFrames(back, columnX(half), false);
    copyBitmapRect(view->getPianoOffScreen().canvas(), view->getBackBuffer(), column, 0, 0);
}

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
    const COLORREF edge = noteClipCurrent() ? view->getClipMaker().getEdgeColor(passKey()) : kGrey;
    drawLineTo(canvas, kInnerEdge, kHeaderBottom, kInnerEdge, kStripTop, edge);
    view->showViewCanvas(viewX, 0, kColumnWidth, height);
}

void TNoteVariantStrategy::drawRowFrames(QPainter& canvas, int columnLeft, bool skipHovered)
{
    for (const TScVariant& candidate : candidates) {
        if (skipHovered && candidate.pitch == hoveredRow)
            continue;
        const int top = pitchRowTop(candidate.pitch);
        drawFrame(canvas, columnLeft + 3, top + 3, columnLeft + 26, top + 16, kWhite);
    }
}

void TNoteVariantStrategy::drawPushArrow(QPainter& canvas, int columnLeft, int rowTop, int half)
{
    const int length = pushArrowLength(view->getClipMaker().remainingPushPercent(passKey()));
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
    if (length < 9) {
        drawLineTo(canvas, tip, rowTop + 8, tip, rowTop + 13, kGrey);
        return;
    }
    canvas.setPen(grey);
    canvas.drawLine(tip - direction * 5, rowTop + 5, tip, rowTop + 10);
    canvas.drawLine(tip - direction * 5, rowTop + 15, tip, rowTop + 10);
    for (int x = base + direction; direction * (tip - direction * 5 - x) > 0; x += 3 * direction)
        canvas.fillRect(direction > 0 ? x : x - 1, rowTop + 9, 2, 2, grey);
}

void TNoteVariantStrategy::drawDurationLineOnView()
{
    if (enteredLength <= 0)
        return;
    const int half = view->getCurrentHalf();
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
        for (short duration : candidates.begin()->durations) {
            const int x = durationX(duration, half);
            drawLineTo(canvas, x, 0, x, kHeaderBottom, kGrey);
            const TRect glyph = durationGlyphRect(duration);
            if (glyph.right > glyph.left)
                drawGlyphMasked(canvas, half == 0 ? x + 2 : x - (glyph.right - glyph.left) - 1, 2, glyph, sheet);
        }
        drawLineTo(canvas, 0, kHeaderBottom, kHalfWidth, kHeaderBottom, kGrey);

        for (const TScVariant& candidate : candidates) {
            if (candidate.durations.empty())
                continue;
            const int top = pitchRowTop(candidate.pitch);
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
            if (note.pitch < kLowestPitch || note.pitch > kHighestPitch || note.isRest())
                continue;
            const int from = std::max(note.time, start);
            const int to = std::min(note.time + note.duration, end);
            if (from >= to)
                continue;
            const int top = pitchRowTop(note.pitch);
            const int x1 = originX(half) + growth(half) * durationWidth(from - start);
            const int x2 = originX(half) + growth(half) * durationWidth(to - start);
            const int left = std::min(x1, x2);
            const int right = std::max(x1, x2) + 1;
            canvas.fillRect(QRect(left, top, right - left, kRowHeight), QBrush(grey, Qt::BDiagPattern));
            drawFrame(canvas, left, top, right - 1, top + kRowHeight - 1, kGrey);
            const int d = growth(half);
            drawLineTo(canvas, x1 + 2 * d, top + 1, x1 + 2 * d, top + kRowHeight, kGrey);
            drawLineTo(canvas, x1 + d, top + 1, x1 + d, top + kRowHeight, kWhite);
        }
    }

    if (current && enteredNote.pitch != NO_PITCH && enteredNote.duration != 0 && m != nullptr) {
        const int top = pitchRowTop(enteredNote.pitch);
        const auto [left, right] = spanFromOrigin(durationX(enteredNote.duration, half), half);
        if (enteredNote.isRest()) {
            drawLineTo(canvas, left + 4, top + 9, right - 4, top + 9, kGrey);
        } else {
            drawBorderedRectangle(canvas, left, top, right, top + kRowHeight, kGrey,
                                 chosen.chordTone ? kChordToneFill : kOtherToneFill);
            drawBorderedRectangle(canvas, left + 3, top + 3, right - 3, top + kRowHeight - 3, kWhite,
                                 degreeColor(enteredNote.pitch, m->getKey()));
        }
    }

    if (current && enteredLength > 0) {
        const int x = durationX(enteredLength, half);
        const COLORREF color = noteClipCurrent() ? view->getClipMaker().getEdgeColor(lengtheningKey(half)) : kGrey;
        drawLineTo(canvas, x, kHeaderBottom, x, kRowsBottom, color);
    }

    if (current && !view->isPressing())
        menu.drawAtOrigin(canvas);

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
        const COLORREF color = noteClipCurrent() ? view->getClipMaker().getEdgeColor(passKey()) : kGrey;
        drawLineTo(canvas, x, kHeaderBottom, x, kStripTop, color);

        // The lowest row (position 13) lies where the strip goes: the strip is laid
        // over it with a mask, so the row shows through the white keys.
        const TVariantStripGlyphs& strip = glyphRects.variantStripGlyphs;
        const bool plainStrip = current || view->isHalfEmpty(1 - half);
        const TRect& stripGlyph = half == 0 ? (plainStrip ? strip.noteLeft : strip.noteLeftWaiting)
                                            : (plainStrip ? strip.noteRight : strip.noteRightWaiting);
        drawGlyphMasked(canvas, 0, kStripTop, stripGlyph, sheet);
    }
}
