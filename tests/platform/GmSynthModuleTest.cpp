// The built-in synthesizer's module: where the program finds it, that the build
// made it with its entry, and what an open of device 0 says when it is missing or
// broken. Nothing here opens a sound device.

#include "platform/GmSynthModule.h"

#include "platform/SystemMidiDriver.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <mutex>

namespace {

namespace fs = std::filesystem;

// An installed layout in the test's folder: <prefix>/bin/motivo, with the module
// in <prefix>/lib/motivo/modules when `withModule`.
fs::path installedPrefix(const std::string& name, bool withModule)
{
    const fs::path prefix = fs::current_path() / name;
    fs::create_directories(prefix / "bin");
    std::ofstream(prefix / "bin" / "motivo") << "";
    if (withModule) {
        fs::create_directories(prefix / "lib" / "motivo" / "modules");
        std::ofstream(prefix / "lib" / "motivo" / "modules" / "libmotivo_gm_synth.so") << "";
    }
    return prefix;
}

TEST(GmSynthModule, IsFoundBesideAnInstalledProgramElseInTheBuildTree)
{
    const std::string buildTree = "/build/src/platform/libmotivo_gm_synth.so";
    const fs::path installed = installedPrefix("installed", true);
    const fs::path bare = installedPrefix("bare", false);
    EXPECT_EQ(platform::gmSynthModuleBeside((installed / "bin" / "motivo").string(), buildTree),
              (installed / "lib" / "motivo" / "modules" / "libmotivo_gm_synth.so").string());
    EXPECT_EQ(platform::gmSynthModuleBeside((bare / "bin" / "motivo").string(), buildTree), buildTree);
    // Neither: the installed place, which the failure to load then names.
    EXPECT_EQ(platform::gmSynthModuleBeside((bare / "bin" / "motivo").string(), ""),
              (bare / "lib" / "motivo" / "modules" / "libmotivo_gm_synth.so").string());
}

TEST(GmSynthModule, TheBuildTreesModuleIsThereWithItsEntry)
{
    // The test program runs from the build tree: no lib/motivo/modules beside it.
    const std::string own = platform::ownGmSynthModule();
    EXPECT_EQ(fs::path(own).filename(), "libmotivo_gm_synth.so");
    ASSERT_TRUE(fs::is_regular_file(own)) << own;
    std::string reason;
    EXPECT_NE(platform::loadGmSynthModule(own, reason), nullptr) << reason;
    EXPECT_EQ(reason, "");
}

TEST(GmSynthModule, AMissingOrBrokenModuleSaysSo)
{
    const fs::path broken = installedPrefix("broken", true) / "lib" / "motivo" / "modules" / "libmotivo_gm_synth.so";
    const struct {
        std::string path;
        std::string reason;  // its start
    } cases[] = {
        {"/nowhere/libmotivo_gm_synth.so", "the built-in synthesizer's module /nowhere/libmotivo_gm_synth.so not found"},
        {broken.string(), "the built-in synthesizer's module " + broken.string() + " does not load: "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        std::string reason;
        EXPECT_EQ(platform::loadGmSynthModule(c.path, reason), nullptr);
        EXPECT_EQ(reason.rfind(c.reason, 0), 0u) << reason;
        std::string openReason;
        EXPECT_EQ(platform::openGmSynthModule(c.path, openReason), nullptr);
        EXPECT_EQ(openReason, reason);
    }
}

// Device 0 opens in the background: its port comes at once, and a missing module
// is its failure, told later with that reason.
TEST(GmSynthModule, DeviceZeroWithoutItsModuleFailsLaterWithTheReason)
{
    platform::SystemMidiDriver driver("/nowhere/libmotivo_gm_synth.so");
    std::string reason;
    auto port = driver.open(0, reason);
    ASSERT_NE(port, nullptr);
    EXPECT_EQ(reason, "");

    std::mutex mutex;
    std::condition_variable told;
    bool failed = false;
    port->whenFailed([&] {
        std::lock_guard lock(mutex);
        failed = true;
        told.notify_all();
    });
    std::unique_lock lock(mutex);
    ASSERT_TRUE(told.wait_for(lock, std::chrono::seconds(30), [&] { return failed; }));
    EXPECT_EQ(port->failure(), "the built-in synthesizer's module /nowhere/libmotivo_gm_synth.so not found");
}

}  // namespace
