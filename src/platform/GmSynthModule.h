#pragma once
// The built-in synthesizer's module: device 0's code (GmSynthPort, over FluidSynth
// and the sound server's client library) is a shared module of its own, which the
// first open of device 0 loads on its opening thread. The program itself links
// none of the libraries the synthesizer pulls in, nor pays for loading them at its
// start. The module lies in <prefix>/MOTIVO_MODULE_DIR (lib/motivo/modules) when
// installed, where the build tree names it otherwise.

#include <memory>
#include <string>

namespace platform {

class MidiOutPort;

// The module's one entry, exported with C linkage under kGmSynthOpenSymbol: device
// 0 open, or nullptr with `reason` set.
using GmSynthOpen = MidiOutPort* (*)(std::string& reason);
inline constexpr const char* kGmSynthOpenSymbol = "motivo_open_gm_synth";

// <prefix>/MOTIVO_MODULE_DIR/<the module's file> beside <prefix>/bin/<executable> when it is
// there (an installed or unpacked package, whatever its prefix) or when no build
// tree's module is given (then its absence is told with that path), otherwise the
// build tree's module.
std::string gmSynthModuleBeside(const std::string& executable, const std::string& buildTreeModule);
// The running program's module: beside /proc/self/exe, else the one its build tree
// names (BuildTree.h).
std::string ownGmSynthModule();

// The module's entry, the module loaded (it stays loaded); nullptr with `reason`
// set: "the built-in synthesizer's module <path> not found" when there is no such
// file, or why it does not load.
GmSynthOpen loadGmSynthModule(const std::string& path, std::string& reason);
// Device 0 opened through the module at `path`; nullptr with `reason` set.
std::unique_ptr<MidiOutPort> openGmSynthModule(const std::string& path, std::string& reason);

}  // namespace platform
