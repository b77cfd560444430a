#pragma once
// What the widget benchmarks need: an application object. The glyph sheet is in
// the program folder already: the benchmarks' main puts it there.

#include <QApplication>

#include <cstdlib>  // setenv

inline void ensureApplication()
{
    if (QApplication::instance() != nullptr)
        return;
    setenv("QT_QPA_PLATFORM", "offscreen", 0);  // unless the caller chose a platform
    static int argc = 1;
    static char name[] = "motivo_bench";
    static char* argv[] = {name, nullptr};
    new QApplication(argc, argv);  // kept to the end of the process
}
