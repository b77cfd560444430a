#include "app/demo/DemoSimpleEffect.h"

#include "editor/widgets/Buttons.h"
#include "editor/ways/PanelChooser.h"
#include "editor/period/PlayPanel.h"
#include "editor/canvas/UMotiveCanvas.h"

void TDHSimpleEffect::Execute()
{
    beginDemo();
    placeHelpWindowRight();
    page("helpSimpleEffect1.html");
    text = "helpSimpleEffect";
    swapInDocument();
    if (failIfNot(succeeded))
        return;
    hold(200);
    if (isCancelled() || !pageAndRest("helpSimpleEffect2.html", 200))
        return;

    // The first card plays, then goes onto "sequence up".
    if (!playCard(0) || !pageAndRest("helpSimpleEffect3.html", 200))
        return;
    if (!dragCardOntoWay(0, 0) || !pageAndRest("helpSimpleEffect4.html", 200))
        return;

    // The first result plays.
    fetchSimpleWayButton();
    if (!glideAndRest(button, 100))
        return;
    pressButton();
    hold(20);
    releaseButton();
    waitForPlaybackEnd();
    if (!pageAndRest("helpSimpleEffect5.html", 300) || !pageAndRest("helpSimpleEffect6.html", 300))
        return;

    // The first card is selected; the first result is edited.
    if (!selectCard(0) || !pageAndRest("helpSimpleEffect7.html", 200))
        return;
    fetchSimpleResultCanvas();
    if (!glideAndRest(dragTarget, 50) || !drag("helpSimpleEffect", 0, 0, false))
        return;
    if (!pageAndRest("helpSimpleEffect8.html", 200))
        return;

    // The first result goes onto the second card, and the first phrase plays.
    fetchSimpleResultGrip();
    if (!carryDragSourceToCard(1) || !pageAndRest("helpSimpleEffect9.html", 200))
        return;
    if (!playPhrase(0))
        return;
    endDemo();
}
