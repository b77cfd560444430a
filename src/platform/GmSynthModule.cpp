/*
 * Finds the synthesizer's shared module, loads it and calls its entry for an open port.
 * ownGmSynthModule works out the path through gmSynthModuleBeside; openGmSynthModule takes a path
 * and gets the entry from loadGmSynthModule. Failed loading gives null and a sentence in `reason`.
 */
#include "platform/GmSynthModule.h"

#include "platform/BuildTree.h"
#include "platform/MidiOut.h"

#include <dlfcn.h>

#include <filesystem>
#include <optional>
#include <system_error>

namespace platform {

namespace {

std::string moduleTold(const std::string& path, const std::string& what)
{
    return "the built-in synthesizer's module " + path + " " + what;
}

}  // namespace

std::string gmSynthModuleBeside(const std::string& executable, const std::string& buildTreeModule)
{
    namespace fs = std::filesystem;
    // Two steps up drop the file name and its folder: /usr/bin/motivo gives /usr, under which the
    // module is sought.
    const fs::path installed = fs::path(executable).parent_path().parent_path() / MOTIVO_MODULE_DIR
        / MOTIVO_GM_SYNTH_MODULE_FILE;
    std::error_code error;
    if (buildTreeModule.empty() || fs::is_regular_file(installed, error))
        return installed.lexically_normal().string();
    return buildTreeModule;
}

std::string ownGmSynthModule()
{
    std::error_code error;
    const std::string executable = std::filesystem::read_symlink("/proc/self/exe", error).string();
    const std::optional<BuildTreePlaces> buildTree = buildTreePlaces(executable);
    return gmSynthModuleBeside(executable, buildTree ? buildTree->gmSynthModule : std::string());
}

GmSynthOpen loadGmSynthModule(const std::string& path, std::string& reason)
{
    std::error_code error;
    if (!std::filesystem::is_regular_file(path, error)) {
        reason = moduleTold(path, "not found");
        return nullptr;
    }
    // Never unloaded: the libraries it pulls in keep threads and handlers of their own.
    void* module = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    // RTLD_NOW binds every function at load, so a missing one is told here instead of ending the
    // program at its first call.
    if (module == nullptr) {
        // dlerror forgets its message once read, so it is called once and the pointer kept.
        const char* why = dlerror();
        reason = moduleTold(path, std::string("does not load: ") + (why != nullptr ? why : "no reason given"));
        return nullptr;
    }
    auto* open = reinterpret_cast<GmSynthOpen>(dlsym(module, kGmSynthOpenSymbol));
    if (open == nullptr)
        reason = moduleTold(path, std::string("has no entry ") + kGmSynthOpenSymbol);
    return open;
}

std::unique_ptr<MidiOutPort> openGmSynthModule(const std::string& path, std::string& reason)
{
    const GmSynthOpen open = loadGmSynthModule(path, reason);
    // The entry gives up a raw pointer; this unique_ptr owns it from here.
    return std::unique_ptr<MidiOutPort>(open != nullptr ? open(reason) : nullptr);
}

}  // namespace platform
