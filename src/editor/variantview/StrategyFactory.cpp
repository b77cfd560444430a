// The strategy factories of the variant view.

#include "editor/variantview/ChordVariantStrategy.h"
#include "editor/variantview/NoteVariantStrategy.h"
#include "editor/variantview/VariantView.h"
#include "model/Utilities.h"

// The caller owns the result; createStrategies calls this twice, once per half. Any version class
// other than 0 and 1 gets TXPNoteVariantStrategy.
std::unique_ptr<TVariantStrategy> createNoteVariantStrategy(TVariantView* view)
{
    switch (windowsVersionClass()) {
    case 0:
        return std::make_unique<TWindowsNoteVariantStrategy>(view);
    case 1:
        return std::make_unique<TNTNoteVariantStrategy>(view);
    default:
        return std::make_unique<TXPNoteVariantStrategy>(view);
    }
}

// Chords use one class whatever windowsVersionClass returns, again with a separate object per
// half.
std::unique_ptr<TVariantStrategy> createChordVariantStrategy(TVariantView* view)
{
    return std::make_unique<TChordVariantStrategy>(view);
}
