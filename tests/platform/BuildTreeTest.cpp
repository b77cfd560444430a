// A program run from its build tree finds the build folder's file of places (which
// CMake writes) in its own folder or up to two above it; one anywhere else finds
// none, and so falls back on nothing but its installed places.

#include "platform/BuildTree.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace {

namespace fs = std::filesystem;

constexpr const char* kPlaces = "assets=/src/motivo/assets/\ngm-synth-module=/b/src/platform/libmotivo_gm_synth.so\n";

TEST(BuildTree, ItsFileLiesInTheExecutablesFolderOrUpToTwoAbove)
{
    const fs::path build = fs::current_path() / "build-tree";
    fs::create_directories(build);
    std::ofstream(build / platform::kBuildTreeFile) << kPlaces;
    const struct {
        std::string executable;  // under the build folder
        bool found;
    } cases[] = {
        {"motivo", true},
        {"tests/motivo_platform_tests", true},
        {"src/app/motivo", true},
        {"a/b/c/motivo", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.executable);
        const auto places = platform::buildTreePlaces((build / c.executable).string());
        ASSERT_EQ(places.has_value(), c.found);
        if (c.found) {
            EXPECT_EQ(places->assets, "/src/motivo/assets/");
            EXPECT_EQ(places->gmSynthModule, "/b/src/platform/libmotivo_gm_synth.so");
        }
    }
    // Beside the build folder, not above it: none.
    EXPECT_FALSE(platform::buildTreePlaces((fs::current_path() / "usr" / "bin" / "motivo").string()).has_value());
}

TEST(BuildTree, ItsFileSaysEachPlaceOnALineOfItsOwn)
{
    const struct {
        std::string text;
        bool found;
        std::string assets;
        std::string module;
    } cases[] = {
        {kPlaces, true, "/src/motivo/assets/", "/b/src/platform/libmotivo_gm_synth.so"},
        {"# a note\ngm-synth-module=/m.so\nother=/x\n", true, "", "/m.so"},
        {"assets=/a=b/\n", true, "/a=b/", ""},
        {"assets /a/\n", false, "", ""},
        {"", false, "", ""},
    };
    const fs::path build = fs::current_path() / "lines";
    fs::create_directories(build);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        std::ofstream(build / platform::kBuildTreeFile) << c.text;
        const auto places = platform::buildTreePlaces((build / "motivo").string());
        ASSERT_EQ(places.has_value(), c.found);
        if (c.found) {
            EXPECT_EQ(places->assets, c.assets);
            EXPECT_EQ(places->gmSynthModule, c.module);
        }
    }
}

// The test program runs from this build tree: its file names the repository's
// assets and the module this build made.
TEST(BuildTree, ThisBuildTreeNamesTheRepositorysAssetsAndItsModule)
{
    const auto places = platform::buildTreePlaces(fs::read_symlink("/proc/self/exe").string());
    ASSERT_TRUE(places.has_value());
    EXPECT_EQ(places->assets, std::string(MOTIVO_SOURCE_DIR) + "/assets/");
    EXPECT_TRUE(fs::is_regular_file(fs::path(places->assets) / "glyphs.bmp")) << places->assets;
    EXPECT_EQ(fs::path(places->gmSynthModule).filename(), "libmotivo_gm_synth.so");
    EXPECT_TRUE(fs::is_regular_file(places->gmSynthModule)) << places->gmSynthModule;
}

}  // namespace
