// The benchmarks' main: they run in a temporary program folder of their own
// (tests/support/TemporaryProgramFolder.h), which gets the shipped glyph sheet.

#include "support/TemporaryProgramFolder.h"

#include <benchmark/benchmark.h>

#include <filesystem>

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    const testing_support::TemporaryProgramFolder folder;
    std::filesystem::copy_file(MOTIVO_SOURCE_DIR "/assets/glyphs.bmp", folder.path() / "glyphs.bmp");
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
