#include "app/demo/DemoRelEffect.h"

#include "editor/widgets/Buttons.h"
#include "editor/ways/PanelChooser.h"
#include "editor/period/PlayPanel.h"
#include "editor/canvas/UMotiveCanvas.h"

void TDHRelEffect::Execute()
{
    beginDemo();
    placeHelpWindowRight();
    page("helpRelEffect1.html");
    text = "helpRelEffect";
    swapInDocument();
    if (failIfNot(succeeded))
        return;
    hold(200);
    if (isCancelled() || !pageAndRest("helpRelEffect2.html", 200))
        return;

    // The first card plays, then goes onto "rel. sequence up".
    if (!playCard(0) || !pageAndRest("helpRelEffect3.html", 200))
        return;
    if (!dragCardOntoWay(0, 7) || !pageAndRest("helpRelEffect4.html", 300) ||
        !pageAndRest("helpRelEffect5.html", 300))
        return;

    // The first card is selected; the first result is edited in two drags.
    if (!selectCard(0) || !pageAndRest("helpRelEffect6.html", 200) || !pageAndRest("helpRelEffect7.html", 200))
        return;
    fetchRelResultCanvas();
    TUMotiveCanvas* result = dragTarget;
    if (!glideAndRest(result, 50) || !drag("helpRelEffect1", 0, 0, false))
        return;
    if (!pageAndRest("helpRelEffect75.html", 200))
        return;
    if (!glideAndRest(result, 50) || !drag("helpRelEffect", 0, 0, false))
        return;
    if (!pageAndRest("helpRelEffect8.html", 200))
        return;

    // The first result goes onto the second card, and the first phrase plays.
    fetchRelResultGrip();
    if (!carryDragSourceToCard(1) || !pageAndRest("helpRelEffect9.html", 200))
        return;
    if (!playPhrase(0))
        return;
    endDemo();
}
