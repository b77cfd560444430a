/*
 * Draws the in-view menu as a column of glyph pictures, finds the item under the pointer and runs
 * it as a move of the variant model's position. A draw rebuilds the hit rectangles that hovering
 * and clicking then search, so both work on what was last painted. Clicks and keys meet in
 * doAction, which the note menu maps to navigate; that moves the model and has the view refresh
 * its halves. Hints leave as text keys through the view's caption.
 */
#include "editor/variantview/MenuControllers.h"

#include "editor/drawing/Bitmaps.h"
#include "editor/drawing/DrawingHelpers.h"
#include "editor/drawing/Glyphs.h"
#include "editor/variantview/NoteVariantStrategy.h"
#include "editor/variantview/VariantView.h"
#include "engine/VariantModels.h"
#include "model/Utilities.h"

#include <algorithm>
#include <array>

// The base.

TMenuController::TMenuController(TVariantView* view) : view(view) {}

TMenuController::~TMenuController() = default;

// With no rectangles left, itemAt finds nothing, so clicks are refused until the next draw fills
// them again.
void TMenuController::clearItems()
{
    items.clear();
    highlighted = -1;
    origin = {};
}

void TMenuController::drawItems(QPainter& canvas, int x, int y, std::span<const TRect> normalGlyphs,
                                std::span<const TRect> highlightedGlyphs, int count)
{
    // The old rectangles go first: the menu may stand elsewhere now, and a rectangle's index must
    // equal the item number that doAction takes.
    items.clear();
    const QImage& sheet = *getGlyphSheet();
    for (int i = 0; i < count; ++i) {
        const std::size_t at = static_cast<std::size_t>(i);
        const TRect& glyph = i == highlighted ? highlightedGlyphs[at] : normalGlyphs[at];
        drawGlyph(canvas, x, y, glyph, sheet);
        const int height = rectHeight(glyph);
        items.emplace_back(x, y, x + rectWidth(glyph), y + height);
        // The next item starts two pixels up into this one: from y 100, pictures 40 high start at
        // 100, 138 and 176.
        y += height - kItemOverlap;
    }
}

int TMenuController::itemAt(int x, int y) const
{
    // Where two neighbours overlap both can match; the search runs in drawing order, so the upper
    // item wins.
    const auto hit = std::find_if(items.begin(), items.end(), [&](const TRectWithCheck& r) { return r.contains(x, y); });
    return hit == items.end() ? -1 : static_cast<int>(hit - items.begin());
}

void TMenuController::hoverAt(int x, int y)
{
    showHint(itemAt(x, y));
}

bool TMenuController::clickAt(int x, int y)
{
    const int item = itemAt(x, y);
    if (item < 0)
        return false;
    // Set before the action runs, so that a redraw it causes already takes the highlighted
    // picture. It stays set even when the move fails.
    highlighted = item;
    doAction(item);
    return true;
}

// Nothing is redrawn here; the result tells the caller whether the painted menu is out of date.
bool TMenuController::clearHighlight()
{
    if (highlighted == -1)
        return false;
    highlighted = -1;
    return true;
}

void TMenuController::showHintKey(const std::string& hintKey)
{
    view->showEditorCaption(hintKey);
}

void TMenuController::showItemHint(int item, const std::string& menuHintKey,
                                   std::span<const char* const> itemHintKeys)
{
    if (item == -1)
        showHintKey(menuHintKey);
    else if (item >= 0 && static_cast<std::size_t>(item) < itemHintKeys.size())
        showHintKey(itemHintKeys[static_cast<std::size_t>(item)]);
    else
        showHintKey("");
}

// A key leaves the highlight alone, and true means only that the key has an item, not that the
// position moved.
bool TMenuController::keyMove(int key)
{
    const int item = itemForKey(key);
    if (item < 0)
        return false;
    doAction(item);
    return true;
}

void TMenuController::navigate(TNavigation navigation)
{
    TVariantModel* m = view->getModel();
    if (m == nullptr)
        return;
    bool moved = true;
    switch (navigation) {
    case TNavigation::PreviousMotive: moved = m->toPreviousMotive(); break;
    case TNavigation::MotiveStart: m->toMotiveStart(); break;
    case TNavigation::MeasureStart: m->toMeasureStart(); break;
    case TNavigation::PreviousNote: moved = m->toPreviousNote(); break;
    case TNavigation::NextNote: moved = m->toNextNote(); break;
    case TNavigation::NextMotive: moved = m->toNextMotive(); break;
    }
    if (moved)
        view->refreshHalves();
}

// The note menu.

namespace {

constexpr const TMenuItemGlyphs& kGlyphs = glyphRects.menuItemGlyphs;

// Indexed by item number, so the order must follow the Item enum; the same holds for the two
// tables below.
constexpr std::array<TRect, TNoteMenuController::kItemCount> kNoteGlyphs{
    kGlyphs.previousMotive, kGlyphs.motiveStart, kGlyphs.measureStart,
    kGlyphs.previousNote,   kGlyphs.nextNote,    kGlyphs.nextMotive,
};
constexpr std::array<TRect, TNoteMenuController::kItemCount> kNoteHighlightedGlyphs{
    kGlyphs.previousMotiveHighlighted, kGlyphs.motiveStartHighlighted, kGlyphs.measureStartHighlighted,
    kGlyphs.previousNoteHighlighted,   kGlyphs.nextNoteHighlighted,    kGlyphs.nextMotiveHighlighted,
};
// A list shorter than kItemCount would still compile and leave null pointers, from which no hint
// string can be built.
constexpr std::array<const char*, TNoteMenuController::kItemCount> kNoteHints{
    "to the previous motive", "to the start of motive", "to the start of takt/motive",
    "to the previous note",   "to the next note",       "to the next motive",
};

}  // namespace

TNoteMenuController::TNoteMenuController(TVariantView* view) : TMenuController(view) {}

TNoteMenuController::~TNoteMenuController() = default;

void TNoteMenuController::draw(QPainter& canvas, int x, int y)
{
    drawItems(canvas, x, y, kNoteGlyphs, kNoteHighlightedGlyphs, kItemCount);
}

void TNoteMenuController::doAction(int item)
{
    switch (item) {
    case kPreviousMotive: navigate(TNavigation::PreviousMotive); break;
    case kMotiveStart: navigate(TNavigation::MotiveStart); break;
    case kMeasureStart: navigate(TNavigation::MeasureStart); break;
    case kPreviousNote: navigate(TNavigation::PreviousNote); break;
    case kNextNote: navigate(TNavigation::NextNote); break;
    case kNextMotive: navigate(TNavigation::NextMotive); break;
    default: break;
    }
}

// No key maps to kMeasureStart; Home goes to the motive's start instead.
int TNoteMenuController::itemForKey(int key) const
{
    switch (key) {
    case Qt::Key_Left: return kPreviousNote;
    case Qt::Key_Right: return kNextNote;
    case Qt::Key_Home: return kMotiveStart;
    case Qt::Key_PageUp: return kPreviousMotive;
    case Qt::Key_PageDown: return kNextMotive;
    default: return -1;
    }
}

void TNoteMenuController::showHint(int item)
{
    showItemHint(item, "motive editor", kNoteHints);
}

TMenuPoint TNoteMenuController::getOriginNearNote(int position, int absoluteDuration, int half)
{
    // The position is a pitch here, not a time. Low notes share one lowest menu row: 10 + 6 gives
    // 16, which is raised to 25.
    const int row = std::clamp(position + 6, 25, noteview::kHighestPitch);
    int n = absoluteDuration / noteview::kTicksPerColumn;
    // n becomes the menu's distance in columns from the half's origin. A short note has the menu
    // beyond its end: 4 columns become 6 in half 1 and 8 in the other. A longer one pulls it back:
    // 8 become 5 or 7. The other half gets two columns more because x is the menu's left edge
    // while the distance there runs leftward from kInnerEdge.
    if (n <= 4)
        n += half == 1 ? 2 : 4;
    else
        n -= half == 1 ? 3 : 1;
    const int x = half == 1 ? noteview::kPixelsPerColumn * n : noteview::kInnerEdge - noteview::kPixelsPerColumn * n;
    // Beyond about ten sixteenths the outer side of the note lies past the half's
    // edge: the menu then stands at that edge, over the note's far end.
    return {std::clamp(x, 0, kRightmostX), noteview::pitchRowTop(row)};
}
