// The benchmarks' main: they run in a temporary program folder of their own
// (tests/support/TemporaryProgramFolder.h), which gets the shipped glyph sheet,
// with one QApplication, offscreen unless QT_QPA_PLATFORM names another platform,
// and the system's MIDI outputs in place as in the program.

#include "platform/SystemMidiDriver.h"
#include "support/TemporaryProgramFolder.h"

#include <benchmark/benchmark.h>

#include <QApplication>

#include <filesystem>

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    const QApplication application(argc, argv);
    platform::replaceMidiOutDriver(std::make_unique<platform::SystemMidiDriver>());
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    const testing_support::TemporaryProgramFolder folder;
    std::filesystem::copy_file(MOTIVO_SOURCE_DIR "/assets/glyphs.bmp", folder.path() / "glyphs.bmp");
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
