/*
 * Plays a scripted demonstration of the relative ways: a card is heard, dropped on a way chooser
 * and selected, a result is edited and dropped on the second card, and the first phrase is played.
 * Each step follows one pattern: set index, call a finder, test succeeded, then move to the
 * control the finder left in a shared member such as playPanel, dragSource or dragTarget. Help
 * pages and holds pace the steps, and most waits are followed by a test for cancelling that ends
 * the run.
 */
#include "app/DemoRelEffect.h"

#include "editor/Buttons.h"
#include "editor/PanelChooser.h"
#include "editor/PlayPanel.h"
#include "editor/UMotiveCanvas.h"

// Runs the script from top to bottom in one call. The order matters, as later steps use what
// earlier ones made: the edited result exists only after the drop on the chooser.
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
    if (isCancelled())
        return;
    page("helpRelEffect2.html");
    hold(200);
    if (isCancelled())
        return;

    // The first card plays.
    index = 0;
    findCardPlayPanel();
    if (failIfNot(succeeded))
        return;
    moveToControlCentre(playPanel);
    if (isCancelled())
        return;
    hold(100);
    if (isCancelled())
        return;
    pressPlayPanel();
    // No cancel test between press and release, so a pressed panel is released before the run can
    // end.
    hold(50);
    releasePlayPanel();
    waitForPlaybackEnd();
    page("helpRelEffect3.html");
    hold(200);
    if (isCancelled())
        return;

    // The first card is dragged onto "rel. sequence up".
    index = 0;
    findCardGrip();
    if (failIfNot(succeeded))
        return;
    moveToControlCentre(dragSource);
    if (isCancelled())
        return;
    hold(100);
    if (isCancelled())
        return;
    // The main window is enabled just for the carrying part of the drag. Nothing returns before it
    // is disabled again and the cursor reset, so a cancel during these holds takes effect only
    // after the drop.
    setMainWindowEnabled(true);
    setDragCursor();
    hold(100);
    // Here index selects a way chooser rather than a card, so it must go back to 0 before the next
    // card is looked up.
    index = 7;
    findWayChooser();
    moveToControlCentre(chooser);
    hold(50);
    resetCursor();
    setMainWindowEnabled(false);
    dropOnChooser();
    if (failIfNot(succeeded))
        return;
    page("helpRelEffect4.html");
    hold(300);
    if (isCancelled())
        return;
    page("helpRelEffect5.html");
    hold(300);
    if (isCancelled())
        return;

    // The first card is selected.
    index = 0;
    findCardSelectionStrip();
    if (failIfNot(succeeded))
        return;
    moveToControlCentre(selectionStrip);
    if (isCancelled())
        return;
    hold(100);
    if (isCancelled())
        return;
    pressSelectionStrip();
    page("helpRelEffect6.html");
    hold(200);
    if (isCancelled())
        return;
    page("helpRelEffect7.html");
    hold(200);
    if (isCancelled())
        return;

    // The first result is edited in two drags.
    fetchRelResultCanvas();
    // Held in a local because both drags start from this canvas, while dragTarget is shared and is
    // aimed at the second card later.
    TUMotiveCanvas* result = dragTarget;
    moveToControlCentre(result);
    if (isCancelled())
        return;
    hold(50);
    if (isCancelled())
        return;
    // drag() reports through its return value, so succeeded is not tested here.
    if (!drag("helpRelEffect1", 0, 0, false))
        return;
    page("helpRelEffect75.html");
    hold(200);
    if (isCancelled())
        return;
    // The first drag has moved the pointer, so the second one is brought back to the same starting
    // point.
    moveToControlCentre(result);
    if (isCancelled())
        return;
    hold(50);
    if (isCancelled())
        return;
    if (!drag("helpRelEffect", 0, 0, false))
        return;
    page("helpRelEffect8.html");
    hold(200);
    if (isCancelled())
        return;

    // The first result is dragged onto the second card.
    fetchRelResultGrip();
    moveToControlCentre(dragSource);
    if (isCancelled())
        return;
    hold(50);
    if (isCancelled())
        return;
    setMainWindowEnabled(true);
    setDragCursor();
    hold(100);
    if (isCancelled())
        return;
    // The source was fetched before; now the second card becomes the target. Both must be in place
    // before dropOnTarget().
    index = 1;
    findCardCanvas();
    if (failIfNot(succeeded))
        return;
    moveToControlCentre(dragTarget);
    if (isCancelled())
        return;
    hold(50);
    if (isCancelled())
        return;
    // Cursor and window state are restored before the drop, so a failed drop returns with both
    // already put back.
    resetCursor();
    setMainWindowEnabled(false);
    dropOnTarget();
    if (failIfNot(succeeded))
        return;
    page("helpRelEffect9.html");
    hold(200);
    if (isCancelled())
        return;

    // The first phrase plays.
    index = 0;
    findPhrasePlayPanel();
    if (failIfNot(succeeded))
        return;
    moveToControlCentre(playPanel);
    if (isCancelled())
        return;
    hold(100);
    if (isCancelled())
        return;
    pressPlayPanel();
    hold(20);
    releasePlayPanel();
    // Holds back endDemo() until the phrase has finished sounding.
    waitForPlaybackEnd();
    endDemo();
}
