// The main of the test programs of the user interface: one QApplication for the
// whole run, offscreen unless QT_QPA_PLATFORM names another platform (xcb for the
// tests that need a real X server).

#include "support/TestProgram.h"

#include <QApplication>

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    const QApplication application(argc, argv);
    return testing_support::runTestProgram(argc, argv);
}
