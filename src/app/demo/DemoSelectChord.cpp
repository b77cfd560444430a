#include "app/demo/DemoSelectChord.h"

#include "editor/canvas/UMotiveCanvas.h"

void TDHSelectChord::Execute()
{
    // The pointer goes into the chord row of card `card`. False when the
    // demonstration ended.
    auto approachChordRow = [this](int card) {
        index = card;
        findCardCanvas();
        if (failIfNot(succeeded))
            return false;
        moveToControlOffset(dragTarget, 111, 166);
        if (isCancelled())
            return false;
        hold(100);
        return !isCancelled();
    };

    beginDemo();
    text = "helpSelectChord";
    swapInDocument();
    if (failIfNot(succeeded))
        return;
    if (!pageAndRest("helpSelectChord1.html", 300))
        return;
    // The press at (0, 166) lies in the chord row, so the view offers chords.
    if (!approachChordRow(1))
        return;
    if (!drag("helpSelectChord", 0, 166, false) || isCancelled())
        return;
    if (!approachChordRow(0))
        return;
    if (!drag("helpSelectChord1", 0, 166, false))
        return;
    endDemo();
}
