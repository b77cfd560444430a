/*
 * Draws the three-item menu of the chord half and turns clicks and keys into navigation through
 * the view's motives. The glyph and hint tables and the switches all follow the order of the Item
 * enum, so a new or moved item has to change in each of them together with kItemCount.
 */
#include "editor/variantview/ChordMenuController.h"

#include "editor/drawing/Glyphs.h"
#include "editor/variantview/VariantView.h"

#include <array>

namespace {

constexpr const TMenuItemGlyphs& kGlyphs = glyphRects.menuItemGlyphs;

constexpr std::array<TRect, TChordMenuController::kItemCount> kChordGlyphs{
    kGlyphs.previousMotive, kGlyphs.motiveStart, kGlyphs.nextMotive};
constexpr std::array<TRect, TChordMenuController::kItemCount> kChordHighlightedGlyphs{
    kGlyphs.previousMotiveHighlighted, kGlyphs.motiveStartHighlighted, kGlyphs.nextMotiveHighlighted};
constexpr std::array<const char*, TChordMenuController::kItemCount> kChordHints{
    "to the previous motive", "to the start of motive", "to the next motive"};

}  // namespace

TChordMenuController::TChordMenuController(TVariantView* view) : TMenuController(view) {}

TChordMenuController::~TChordMenuController() = default;

void TChordMenuController::draw(QPainter& canvas, int, int)
{
    // The place depends on the current half alone: x is 181 for half 1 and 0 for half 0, with the
    // top at 316.
    const int x = view->getCurrentHalf() == 1 ? kRightHalfX : kLeftHalfX;
    drawItems(canvas, x, kTop, kChordGlyphs, kChordHighlightedGlyphs, kItemCount);
}

void TChordMenuController::doAction(int item)
{
    switch (item) {
    case kPreviousMotive: navigate(TNavigation::PreviousMotive); break;
    case kMotiveStart: navigate(TNavigation::MotiveStart); break;
    case kNextMotive: navigate(TNavigation::NextMotive); break;
    default: break;
    }
}

int TChordMenuController::itemForKey(int key) const
{
    // A key outside these three gives -1, which doAction would ignore through its default branch.
    switch (key) {
    case Qt::Key_Home: return kMotiveStart;
    case Qt::Key_PageUp: return kPreviousMotive;
    case Qt::Key_PageDown: return kNextMotive;
    default: return -1;
    }
}

void TChordMenuController::showHint(int item)
{
    showItemHint(item, "chord editor", kChordHints);
}
