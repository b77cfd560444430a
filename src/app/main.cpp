// Start-up of Motivo. The program's own files are read from its data folder beside
// the executable (the build tree's assets when it runs from there); the user's files
// go to the user's folder, made at the first start. The program is its main
// window, on a new piece or on the piece named on the command line; the run ends
// when the window closes. Its unsaved piece is kept safe meanwhile, also through a
// kill, and what an earlier run left unsaved is offered once the window is there.

#include "app/demo/DragRecorder.h"
#include "app/documents/SessionEnd.h"
#include "app/selftest/TestMenu.h"
#include "app/window/AfterDialogs.h"
#include "app/window/AfterFirstPaint.h"
#include "app/window/CommandLine.h"
#include "app/window/MainWindow.h"
#include "app/window/WindowSystemChoice.h"
#include "editor/drawing/Bitmaps.h"
#include "model/ProgramFolders.h"
#include "model/Utilities.h"
#include "platform/BackgroundMidiPort.h"
#include "platform/BuildTree.h"
#include "platform/HomeFolder.h"
#include "platform/SystemMidiDriver.h"
#include "platform/qt/PointerConfinement.h"
#include "platform/qt/QtMessageBox.h"
#include "platform/wayland/WaylandPointerHold.h"
#include "platform/wayland/WaylandCompositor.h"

#include <QApplication>
#include <QDir>
#include <QFont>
#include <QIcon>
#include <QTimer>

#include <algorithm>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <iostream>
#include <memory>

namespace {

QIcon programIcon()
{
    QIcon icon;
    const QDir folder(QString::fromStdString(dataFolder() + kIconFolder));
    for (const QString& picture : folder.entryList({QStringLiteral("motivo-*.png")}, QDir::Files))
        icon.addFile(folder.filePath(picture));
    return icon;
}

}  // namespace

int main(int argc, char** argv)
{
    // An explicit choice (offscreen for tests) stays: the compositor is not asked.
    const std::string explicitPlatform = qEnvironmentVariable("QT_QPA_PLATFORM").toStdString();
    TWindowSystemChoice windowSystem = chooseWindowSystem(
        explicitPlatform, explicitPlatform.empty() ? platform::askWaylandCompositor() : platform::WaylandCompositorOffer{},
        !qEnvironmentVariableIsEmpty("DISPLAY"));
    if (!windowSystem.desktop) {
        std::cerr << "Motivo needs a desktop: neither a Wayland compositor (WAYLAND_DISPLAY) nor an X display "
                     "(DISPLAY) was found.\n";
        return 1;
    }
    if (!windowSystem.platform.empty())
        qputenv("QT_QPA_PLATFORM", QByteArray::fromStdString(windowSystem.platform));
    {
        std::error_code error;
        const std::string executable = std::filesystem::read_symlink("/proc/self/exe", error).string();
        const auto buildTree = platform::buildTreePlaces(executable);
        fixProgramFolders(platform::homeFolder(), executable, buildTree ? buildTree->assets : std::string());
    }
    // Every picture of the window is cut from the glyph sheet: read while the
    // application starts up.
    readGlyphSheetAhead();
    // Device 0, the built-in synthesizer, opens in the background; its loading waits
    // for the window's first paint.
    auto synthesizerHold = std::make_unique<platform::BackgroundMidiPort::Hold>();
    platform::replaceMidiOutDriver(std::make_unique<platform::SystemMidiDriver>());
    QApplication application(argc, argv);
    // What Qt left of the arguments: a piece to open, or nothing. (A current folder
    // that was deleted leaves only absolute names meaningful.)
    std::error_code noFolder;
    const TCommandLine commandLine = readCommandLine({argv + std::min(argc, 1), argv + argc},
                                                     std::filesystem::current_path(noFolder).string());
    if (!commandLine.complaint.empty())
        std::cerr << commandLine.complaint << "\n";
    // Desktops match the window to its menu entry (org.motivo.Motivo.desktop) by this name.
    QGuiApplication::setDesktopFileName(QStringLiteral("org.motivo.Motivo"));
    // The windows are laid out for a narrow sans serif of 11 pixels; where that
    // face is missing, the nearest narrow faces keep the labels clear of their controls.
    QFont::insertSubstitutions(QStringLiteral("MS Sans Serif"),
                               {QStringLiteral("Nimbus Sans"), QStringLiteral("Liberation Sans"),
                                QStringLiteral("Arial"), QStringLiteral("Helvetica")});
    platform::installPointerConfinement(application);
    if (QGuiApplication::platformName() == QLatin1String("wayland"))
        if (const std::string reason = platform::installWaylandPointer(application); !reason.empty())
            windowSystem.message = noPointerHoldMessage(false, reason);
    platform::installQtMessageBox();
    // A failure while the window is built (a missing glyph sheet) is shown and
    // ends the run; once the loop runs, every handler catches its own.
    try {
        TMainWindow window;
        installSelfTests(window);
        // A kill or the session's end keeps the unsaved piece first.
        const TSessionEnd sessionEnd([&window] { window.getRecovery().keepBeforeEnd(); });
        window.show();
        // The icon only shows in the window manager's frame and the task bar.
        runAfterFirstPaint(window, [&synthesizerHold, &window] {
            synthesizerHold.reset();
            QApplication::setWindowIcon(programIcon());
            runAfterDialogs(window, [&window] { window.getRecovery().offerLeftPieces(); });
        });
        if (!windowSystem.message.empty())
            QTimer::singleShot(0, &window, [text = windowSystem.message] { showMessage(text, "Motivo"); });
        openFromCommandLine(window, commandLine);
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
