#pragma once
// What the main of every test program of the user interface does: one
// QApplication for the whole run, offscreen unless QT_QPA_PLATFORM names another
// platform (xcb for the tests that need a real X server), the system's MIDI
// outputs in place as in the program, then the run of every test program
// (TestProgram.h).

#include "platform/SystemMidiDriver.h"
#include "support/TestProgram.h"

#include <QApplication>

#include <memory>

namespace testing_support {

inline int runQtTestProgram(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    const QApplication application(argc, argv);
    platform::replaceMidiOutDriver(std::make_unique<platform::SystemMidiDriver>());
    return runTestProgram(argc, argv);
}

}  // namespace testing_support
