/*
 * Gives way panels their background and a fixed sequence for taking a motive: copy, stop the
 * player, then the subclass's takeMotive.
 */
#include "editor/ways/MotivePanelBase.h"

#include "editor/services/BaseService.h"
#include "model/Motives.h"
#include "platform/qt/QtColor.h"
#include "sound/MotivePlayer.h"

#include <QPalette>

TMotivePanelBase::TMotivePanelBase(QWidget* owner, TScheme* scheme, TBaseService* service)
    : QWidget(owner), scheme(scheme), service(service)
{
    QPalette face = palette();
    face.setColor(QPalette::Window, platform::toQColor(kPanelColour));
    setPalette(face);
    setAutoFillBackground(true);
}

TMotivePanelBase::~TMotivePanelBase() = default;

void TMotivePanelBase::acceptMotive(const TMotive& source)
{
    TMotive copy(source);
    if (TMotivePlayer* player = service->getMotivePlayer())
        player->stopPlaying();
    // The copy lives only for this call, so a way must move or copy what it keeps.
    takeMotive(copy);
}
