// Start-up of Motivo. The program folder is the current directory. Until the main
// window exists the program is a standing motive editor on one new motive.

#include "app/StandingEditor.h"
#include "model/Utilities.h"
#include "platform/Exception.h"
#include "platform/qt/PointerConfinement.h"
#include "platform/qt/QtMessageBox.h"

#include <QApplication>

#include <iostream>

int main(int argc, char** argv)
{
    // The pointer is confined by warping it, which needs X11: under Wayland the
    // program runs through XWayland. An explicit choice (offscreen for tests) stays.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        if (qEnvironmentVariableIsEmpty("DISPLAY")) {
            std::cerr << "Motivo needs an X11 display (or XWayland under Wayland): DISPLAY is not set.\n";
            return 1;
        }
        qputenv("QT_QPA_PLATFORM", "xcb");
    }
    programFolder();
    QApplication application(argc, argv);
    platform::installPointerConfinement(application);
    platform::installQtMessageBox();
    try {
        TStandingEditorHost host;
        host.open();
        return application.exec();
    } catch (const platform::Exception& error) {
        showMessage(error.what(), "Motivo");
        return 1;
    }
}
