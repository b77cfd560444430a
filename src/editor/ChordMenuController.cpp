/*
 * Fills the inherited menu with three moves between and within motives. The base class draws them
 * and runs their clicks, and their order must match the indices in the Item enum.
 */
#include "editor/ChordMenuController.h"

#include "editor/Glyphs.h"

TChordMenuController::TChordMenuController(TVariantView* view) : TMenuController(view)
{
    const TMenuItemGlyphs& g = glyphRects.menuItemGlyphs;
    setItems(
        {
            {g.previousMotive, g.previousMotiveHighlighted, "to the previous motive", TNavigation::PreviousMotive},
            {g.motiveStart, g.motiveStartHighlighted, "to the start of motive", TNavigation::MotiveStart},
            {g.nextMotive, g.nextMotiveHighlighted, "to the next motive", TNavigation::NextMotive},
        },
        "chord editor");
}

TChordMenuController::~TChordMenuController() = default;

