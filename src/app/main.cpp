// Start-up of Motivo. The program folder is the current directory. The program
// is its main window; the run ends when the window closes.

#include "app/demo/DragRecorder.h"
#include "app/selftest/TestMenu.h"
#include "app/window/MainWindow.h"
#include "model/Utilities.h"
#include "platform/SystemMidiDriver.h"
#include "platform/qt/PointerConfinement.h"
#include "platform/qt/QtMessageBox.h"

#include <QApplication>
#include <QFont>

#include <exception>
#include <iostream>
#include <memory>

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
    // The sound font loads and the audio connects while the window is being built.
    platform::prepareBuiltInSynthesizer();
    QApplication application(argc, argv);
    // The windows are laid out for a narrow sans serif of 11 pixels; where that
    // face is missing, the nearest narrow faces keep the labels clear of their controls.
    QFont::insertSubstitutions(QStringLiteral("MS Sans Serif"),
                               {QStringLiteral("Nimbus Sans"), QStringLiteral("Liberation Sans"),
                                QStringLiteral("Arial"), QStringLiteral("Helvetica")});
    platform::installPointerConfinement(application);
    platform::installQtMessageBox();
    // A failure while the window is built (a missing glyph sheet) is shown and
    // ends the run; once the loop runs, every handler catches its own.
    try {
        TMainWindow window;
        installSelfTests(window);
        window.show();
        // The demonstrations' drag scripts are recorded by hand with this switch.
        std::unique_ptr<TDragRecorder> recorder;
        if (!qEnvironmentVariableIsEmpty("MOTIVO_RECORD_DRAGS"))
            recorder = std::make_unique<TDragRecorder>(&window);
        return application.exec();
    } catch (const std::exception& error) {
        showMessage(error.what(), "Motivo");
        return 1;
    } catch (...) {
        showMessage("", "Motivo");
        return 1;
    }
}
