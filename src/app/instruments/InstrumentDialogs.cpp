// The face colour of the instrument-set dialogs.

#include "app/instruments/InstrumentDialogs.h"

#include "platform/qt/QtColor.h"

void paintFormFace(QWidget& form)
{
    QPalette colours = form.palette();
    colours.setColor(QPalette::Window, platform::toQColor(0xC8D0D4));
    form.setPalette(colours);
    form.setAutoFillBackground(true);
}
