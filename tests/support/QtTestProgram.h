#pragma once
// What the main of every test program of the user interface does: one
// QApplication for the whole run, offscreen unless QT_QPA_PLATFORM names another
// platform (xcb for the tests that need a real X server), the system's MIDI
// outputs in place as in the program, then the run of every test program
// (TestProgram.h). A run without XDG_RUNTIME_DIR (a root shell, a fresh machine)
// gets a runtime folder of its own, removed after it: Qt would make
// $TMPDIR/runtime-<user> and leave it there.

#include "platform/SystemMidiDriver.h"
#include "support/TestProgram.h"

#include <QApplication>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

namespace testing_support {

inline int runQtTestProgram(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    std::string runtime;
    if (qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR")) {
        std::error_code error;
        runtime = (std::filesystem::temp_directory_path(error) / "motivo-runtime-XXXXXX").string();
        if (error || ::mkdtemp(runtime.data()) == nullptr)
            runtime.clear();
        else
            qputenv("XDG_RUNTIME_DIR", QByteArray::fromStdString(runtime));
    }
    int status = 0;
    {
        const QApplication application(argc, argv);
        platform::replaceMidiOutDriver(std::make_unique<platform::SystemMidiDriver>());
        status = runTestProgram(argc, argv);
    }
    if (!runtime.empty()) {
        std::error_code error;
        std::filesystem::remove_all(runtime, error);
    }
    return status;
}

}  // namespace testing_support
