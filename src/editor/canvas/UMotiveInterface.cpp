// TUMotiveInterface: the popup gesture that note entry and the chord modes share.

#include "editor/canvas/UMotiveInterface.h"

#include "editor/services/BaseService.h"
#include "editor/canvas/UMotiveCanvas.h"
#include "editor/variantview/ViewCompanions.h"
#include "sound/MotivePlayer.h"

#include <QPoint>

void TUMotiveInterface::stopPlayer()
{
    if (TMotivePlayer* player = canvas->getService()->getMotivePlayer())
        player->stopPlaying();
}

bool TUMotiveInterface::openPopup(TShiftState shift)
{
    // Looks at the buttons held, so a left press with the right one also down opens nothing
    // either; no snapshot is taken and active keeps its value.
    if (shift.buttons.testFlag(Qt::RightButton))
        return true;
    openEditor(false);
    return true;
}

void TUMotiveInterface::openStanding()
{
    openEditor(true);
}

// The snapshot comes before createModel, so it holds the state from before the mode's model
// exists.
void TUMotiveInterface::openEditor(bool standing)
{
    stopPlayer();
    canvas->takeSnapshot();
    // Set before the popup is looked up: without one, a press still leaves the mode active, and a
    // standing opening clears the flag.
    active = !standing;
    canvas->notifyCanvasSelected();
    std::unique_ptr<TVariantModel> model = createModel();
    int x = 0;
    int y = 0;
    canvas->popupOrigin(x, y);
    // Without an editor window (a canvas made before it) there is nothing to open.
    TColorPanelListener* popup = canvas->getPopup();
    // The model made above is destroyed on this return; otherwise the popup receives it by move.
    if (popup == nullptr)
        return;
    if (standing)
        popup->showStanding(canvas->getScheme(), std::move(model), x, y);
    else
        popup->showPopup(canvas->getScheme(), std::move(model), x, y);
}

void TUMotiveInterface::trackPopup(TShiftState shift, int x, int y)
{
    TColorPanelListener* popup = canvas->getPopup();
    if (popup == nullptr)
        return;
    // The popup gets screen pixels: with the canvas's corner at (300, 200), point (10, 5) becomes
    // (310, 205).
    const QPoint screen = canvas->mapToGlobal(QPoint(x, y));
    popup->trackMouse(shift.keys, screen.x(), screen.y());
}

bool TUMotiveInterface::closePopup()
{
    TColorPanelListener* popup = canvas->getPopup();
    // False covers both no popup and a popup that declined to hide.
    return popup != nullptr && popup->hidePopup();
}

void TUMotiveInterface::playMotive()
{
    canvas->getService()->playMotive(canvas->getMotive(), static_cast<TMotivePlayerListener*>(canvas));
}
