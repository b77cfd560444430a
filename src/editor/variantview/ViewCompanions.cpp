/*
 * Carries out the close, mode, play and help buttons, reaching everything through the view each
 * listener points to. The mode button does the most: it swaps the model and both strategies for
 * the other kind while the motive stays the same. Play and help work from the view's current model
 * and do nothing without one.
 */
#include "editor/variantview/ViewCompanions.h"

#include "editor/services/BaseService.h"
#include "editor/variantview/VariantStrategy.h"
#include "editor/variantview/VariantView.h"
#include "engine/Scheme.h"
#include "engine/VariantModels.h"
#include "sound/MotivePlayer.h"
#include "sound/Timer.h"

void TCloseButtonListener::buttonPressed(QWidget*)
{
    view->closeEditor();
}

void TModeButtonListener::buttonPressed(QWidget*)
{
    TBaseService* service = view->getBaseService();
    if (TMotivePlayer* player = service->getMotivePlayer())
        player->stopPlaying();
    TVariantModel* current = view->getModel();
    if (!current)
        return;
    TMotive* motive = current->getMotive();
    // The service positions the new model as a press on the motive's canvas would.
    std::unique_ptr<TVariantModel> created =
        current->isNoteModel() ? service->getChordVariantModel(motive) : service->getNoteVariantModel(motive);
    // When the service returns no model, the old model and strategies stay in use; only the
    // playing has been stopped by then.
    if (!created)
        return;
    TVariantModel* next = created.get();

    // The clips were laid out for the old strategies: none may outlive them.
    view->getClipMaker().clearClips();
    view->deleteStrategies();
    // current must not be used after this; next stays usable because the view takes over the
    // object that created held.
    view->deleteModel();
    view->setModel(std::move(created));
    view->updateModeButton();
    view->createStrategies();

    TVariantStrategy* strategy = view->getCurrentStrategy();
    // The tick period belongs to the strategy, so the timer takes over the new one's.
    view->getTimer().setInterval(static_cast<std::uint32_t>(strategy->getTimerPeriod()));
    strategy->mouseUp(view->getCurrentHalf());
    strategy->menuHover(-1, -1);
    if (TScheme* scheme = view->getScheme(); scheme && next->getMotive())
        scheme->rhythmSchemeFromMotive(*next->getMotive(), next->getPosition(), next->getStartPosition());
    view->refreshHalves();
    next->notifyPosition();
}

void TSGIPlayButtonListener::buttonPressed(QWidget*)
{
    TVariantModel* model = view->getModel();
    if (!model || !model->getMotive())
        return;
    // Held previews would otherwise go on sounding under the motive.
    view->getPreview().stopAll();
    TBaseService* service = view->getBaseService();
    if (TMotivePlayer* player = service->getMotivePlayer())
        player->playMotive(*model->getMotive(), service->getPlayerListenerOf(model->getMotive()));
}

void THelpButtonListener::buttonPressed(QWidget*)
{
    TVariantModel* model = view->getModel();
    if (!model || !view->getActionInterface())
        return;
    view->getActionInterface()->showHelpChapter(model->isNoteModel() ? "motive_editor" : "chord_editor");
}
