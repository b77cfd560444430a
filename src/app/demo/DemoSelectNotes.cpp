#include "app/demo/DemoSelectNotes.h"

#include "editor/canvas/UMotiveCanvas.h"

void TDHSelectNotes::Execute()
{
    // The pointer goes to the first card at dx, whose edit line is put at `tick`,
    // where the next press opens the candidate view. False when the demonstration ended.
    auto approachFirstCard = [this](int dx, int tick) {
        index = 0;
        findCardCanvas();
        if (failIfNot(succeeded))
            return false;
        moveToControlLeft(dragTarget, dx);
        editTime = tick;
        setCardEditTime();
        if (isCancelled())
            return false;
        hold(100);
        return !isCancelled();
    };

    beginDemo();
    text = "helpSelectNotes";
    swapInDocument();
    if (failIfNot(succeeded))
        return;
    if (!pageAndRest("helpSelectNotes1.html", 300))
        return;
    if (!approachFirstCard(19, 180))
        return;
    if (!drag("helpSelectNotes", 0, 0, false) || isCancelled())
        return;
    if (!pageAndRest("helpSelectNotes2.html", 400))
        return;
    if (!pageAndRest("helpSelectNotes3.html", 200))
        return;
    if (!approachFirstCard(19, 180))
        return;
    if (!drag("helpSelectNotes1", 0, 0, false) || isCancelled())
        return;
    page("helpSelectNotes4.html");
    hold(200);
    if (!approachFirstCard(131, 300))
        return;
    if (!drag("helpSelectNotes2", 0, 0, false))
        return;
    if (!pageAndRest("helpSelectNotes5.html", 200))
        return;
    if (!approachFirstCard(19, 180))
        return;
    if (!drag("helpSelectNotes3", 0, 0, true) || isCancelled())
        return;
    endDemo();
}
