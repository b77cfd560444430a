#include "editor/ChordMenuController.h"

#include "editor/Glyphs.h"
#include "engine/Variantmodels.h"

TChordMenuController::TChordMenuController(TVariantView* view) : TMenuController(view)
{
    const TMenuItemGlyphs& g = glyphRects.menuItemGlyphs;
    setItems(
        {
            {g.previousMotive, g.previousMotiveHighlighted, "to the previous motive"},
            {g.motiveStart, g.motiveStartHighlighted, "to the start of motive"},
            {g.nextMotive, g.nextMotiveHighlighted, "to the next motive"},
        },
        "chord editor");
}

TChordMenuController::~TChordMenuController() = default;

void TChordMenuController::doAction(int item)
{
    TVariantModel* m = model();
    if (m == nullptr)
        return;
    switch (item) {
    case kPreviousMotive:
        reloadViewIf(m->toPreviousMotive());
        break;
    case kMotiveStart:
        m->toMotiveStart();
        reloadView();
        break;
    case kNextMotive:
        reloadViewIf(m->toNextMotive());
        break;
    default:
        break;
    }
}
