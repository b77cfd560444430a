#include "editor/ways/MotivePanelBase.h"

#include "platform/qt/QtColor.h"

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
