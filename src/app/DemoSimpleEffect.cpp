/*
 * Plays a fixed demonstration from top to bottom: it opens a prepared document, plays a card,
 * drags it, selects it, edits a result and plays a phrase. Steps pass data through shared fields:
 * index picks an item, a find or fetch call stores the widget, moveToControlCentre brings the
 * pointer to it, and a press or drop acts on it. When failIfNot or isCancelled returns true, the
 * demonstration has already been ended, so the body simply returns.
 */
#include "app/DemoSimpleEffect.h"

#include "editor/Buttons.h"
#include "editor/PanelChooser.h"
#include "editor/PlayPanel.h"
#include "editor/UMotiveCanvas.h"

void TDHSimpleEffect::Execute()
{
    beginDemo();
    placeHelpWindowRight();
    page("helpSimpleEffect1.html");
    // Must follow page, which stores the page name in the same field. swapInDocument adds the
    // extension and opens helpSimpleEffect.mvo.
    text = "helpSimpleEffect";
    swapInDocument();
    if (failIfNot(succeeded))
        return;
    hold(200);
    if (isCancelled())
        return;
    page("helpSimpleEffect2.html");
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
    hold(50);
    releasePlayPanel();
    waitForPlaybackEnd();
    page("helpSimpleEffect3.html");
    if (isCancelled())
        return;
    hold(200);
    if (isCancelled())
        return;

    // The first card is dragged onto "sequence up".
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
    // The early returns between here and resetCursor need no cleanup, because endDemo resets the
    // cursor and enables the windows again.
    setMainWindowEnabled(true);
    setDragCursor();
    hold(100);
    index = 0;
    // A missing chooser is caught at the drop: the pointer stays where it is for a null control,
    // and dropOnChooser then clears succeeded.
    findWayChooser();
    moveToControlCentre(chooser);
    if (isCancelled())
        return;
    hold(50);
    if (isCancelled())
        return;
    resetCursor();
    setMainWindowEnabled(false);
    dropOnChooser();
    if (failIfNot(succeeded))
        return;
    page("helpSimpleEffect4.html");
    hold(200);
    if (isCancelled())
        return;

    // The first result plays.
    fetchSimpleWayButton();
    moveToControlCentre(button);
    if (isCancelled())
        return;
    hold(100);
    if (isCancelled())
        return;
    pressButton();
    hold(20);
    releaseButton();
    waitForPlaybackEnd();
    page("helpSimpleEffect5.html");
    hold(300);
    page("helpSimpleEffect6.html");
    hold(300);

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
    page("helpSimpleEffect7.html");
    hold(200);
    if (isCancelled())
        return;

    // The first result is edited.
    fetchSimpleResultCanvas();
    moveToControlCentre(dragTarget);
    if (isCancelled())
        return;
    hold(50);
    if (isCancelled())
        return;
    // Replays helpSimpleEffect.xml on the result canvas, pressing at its corner. On false, drag
    // has already reported the failure and ended the demonstration.
    if (!drag("helpSimpleEffect", 0, 0, false))
        return;
    page("helpSimpleEffect8.html");
    hold(200);
    if (isCancelled())
        return;

    // The first result is dragged onto the second card.
    fetchSimpleResultGrip();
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
    index = 1;
    // Replaces the result canvas in dragTarget with the second card's canvas, while dragSource
    // still holds the result's grip for the drop.
    findCardCanvas();
    if (failIfNot(succeeded))
        return;
    moveToControlCentre(dragTarget);
    if (isCancelled())
        return;
    hold(50);
    if (isCancelled())
        return;
    resetCursor();
    setMainWindowEnabled(false);
    dropOnTarget();
    if (failIfNot(succeeded))
        return;
    page("helpSimpleEffect9.html");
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
    waitForPlaybackEnd();
    endDemo();
}
