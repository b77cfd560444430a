#pragma once
// Where a program run from its build tree finds what an installed one finds beside
// its executable (its data folder, the built-in synthesizer's module): the build
// folder holds kBuildTreeFile, which CMake writes and nothing installs, naming
// both. No path of the build folder is compiled in, so two builds of one commit in
// different folders make the same program.

#include <optional>
#include <string>

namespace platform {

inline constexpr const char* kBuildTreeFile = "motivo-build-tree.txt";

struct BuildTreePlaces {
    std::string assets;         // the repository's assets/ folder
    std::string gmSynthModule;  // the built module's file
};

// The places kBuildTreeFile names ("assets=<folder>" and "gm-synth-module=<file>",
// a line each) when it lies in the executable's folder or in one of the two above
// it (the program is <build>/src/app/motivo, a test program <build>/tests/<name>);
// nothing otherwise, or when it names neither.
std::optional<BuildTreePlaces> buildTreePlaces(const std::string& executable);

}  // namespace platform
