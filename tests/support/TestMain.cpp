// The main of the test programs without a user interface.

#include "support/TestProgram.h"

int main(int argc, char** argv)
{
    return testing_support::runTestProgram(argc, argv);
}
