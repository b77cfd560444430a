// The main of the test programs of the user interface (QtTestProgram.h).

#include "support/QtTestProgram.h"

int main(int argc, char** argv)
{
    return testing_support::runQtTestProgram(argc, argv);
}
