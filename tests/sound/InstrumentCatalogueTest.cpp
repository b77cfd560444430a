#include "sound/InstrumentCatalogue.h"

#include "model/Utilities.h"

#include "support/LineMutations.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <vector>
#include <string>

namespace {

namespace fs = std::filesystem;

// Catalogue files live in a folder of their own under the program folder, named
// after the process so that parallel test processes do not meet.
class InstrumentCatalogueTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        fs::remove_all(programFolder() + subfolder);
        fs::create_directory(programFolder() + subfolder);
    }
    void TearDown() override { fs::remove_all(programFolder() + subfolder); }

    // Writes the file and returns the name TInstrumentSet::load takes.
    std::string put(const std::string& name, const std::string& content) const
    {
        std::ofstream(programFolder() + subfolder + name, std::ios::binary) << content;
        return subfolder + name;
    }

    std::string copyAsset(const std::string& name) const
    {
        const fs::path source = fs::path(MOTIVO_SOURCE_DIR) / "assets" / name;
        fs::copy_file(source, programFolder() + subfolder + name, fs::copy_options::overwrite_existing);
        return subfolder + name;
    }

    const std::string subfolder = "catalogue-test-" + std::to_string(::getpid()) + "/";
};

std::string pitch(const std::string& name, const std::string& index)
{
    return "<PITCH NAME=\"" + name + "\" INDEX=\"" + index + "\"/>";
}

// A category of entries named <prefix><n> for the numbers first..last.
std::string category(const std::string& name, const std::string& prefix, int first, int last)
{
    std::string text = "<CATEGORY NAME=\"" + name + "\">";
    for (int n = first; n <= last; ++n)
        text += pitch(prefix + std::to_string(n), std::to_string(n));
    return text + "</CATEGORY>";
}

TEST_F(InstrumentCatalogueTest, NamesFollowTheNumberingRule)
{
    const std::string file = put(
        "cat.xml",
        "<INSTRUMENTS>" + category("Low", "low", 0, 7) + category("High", "high", 16, 23) +
            "<CATEGORY NAME=\"Empty\"/>"
            "<CATEGORY COLOUR=\"red\" NAME=\"Shuffled\">" + pitch("forty", "40") + pitch("forty-two", "42") +
            "<NOTE NAME=\"ignored\" INDEX=\"41\"/>" + pitch("forty-one", "41") + "</CATEGORY>"
            "<GROUP NAME=\"ignored\">" + pitch("group", "30") + "</GROUP>" +
            category("Overlap", "late", 6, 9) + "</INSTRUMENTS>");
    TInstrumentSet set;
    set.load(file);

    ASSERT_EQ(set.categories.size(), 5u);
    const struct {
        const char* name;
        std::size_t entries;
        int firstNumber;
    } categories[] = {{"Low", 8, 0}, {"High", 8, 16}, {"Empty", 0, 0}, {"Shuffled", 3, 40}, {"Overlap", 4, 6}};
    for (std::size_t i = 0; i < std::size(categories); ++i) {
        EXPECT_EQ(set.categories[i].name, categories[i].name);
        EXPECT_EQ(set.categories[i].entries.size(), categories[i].entries) << categories[i].name;
        if (categories[i].entries > 0) {
            EXPECT_EQ(set.categories[i].firstNumber, categories[i].firstNumber) << categories[i].name;
        }
    }

    const struct {
        int number;
        const char* name;
    } cases[] = {
        {0, "low0"}, {5, "low5"}, {7, "low7"}, {16, "high16"}, {23, "high23"},
        {10, ""}, {24, ""}, {-1, ""}, {30, ""},
        {40, "forty"}, {41, "forty-two"}, {42, "forty-one"}, {43, ""},
        {6, "low6"}, {8, "late8"}, {9, "late9"},  // the earlier category wins the overlap
    };
    for (const auto& c : cases)
        EXPECT_EQ(set.nameOf(c.number), c.name) << c.number;
}

TEST_F(InstrumentCatalogueTest, AnUnreadableIndexEndsTheLoad)
{
    for (const char* index : {"abc", "4.5", "", "128", "-1", "99999999999"}) {
        const std::string file = put(
            "broken.xml", "<INSTRUMENTS>" + category("First", "a", 0, 2) + "<CATEGORY NAME=\"Second\">" +
                              pitch("b10", "10") + pitch("b11", "11") + pitch("bad", index) + pitch("b13", "13") +
                              "</CATEGORY>" + category("Third", "c", 20, 21) + "</INSTRUMENTS>");
        TInstrumentSet set;
        set.load(file);
        ASSERT_EQ(set.categories.size(), 2u) << index;
        EXPECT_EQ(set.categories[0].entries.size(), 3u) << index;
        EXPECT_EQ(set.categories[1].name, "Second") << index;
        EXPECT_EQ(set.categories[1].entries.size(), 2u) << index;
        EXPECT_EQ(set.categories[1].firstNumber, 10) << index;
        EXPECT_EQ(set.nameOf(11), "b11") << index;
        EXPECT_EQ(set.nameOf(12), "") << index;
        EXPECT_EQ(set.nameOf(20), "") << index;
    }
}

// Entry i of a category stands for the first entry's number + i, whatever its own
// INDEX says: a run that would pass 127 breaks the load at the entry standing for 128,
// as an unreadable INDEX does, so no category hands out a number beyond a data byte.
TEST_F(InstrumentCatalogueTest, ARunPastTheLastProgramEndsTheLoad)
{
    const struct {
        int first;          // INDEX of the first entry; the others repeat it
        int count;          // entries listed
        std::size_t kept;   // 128 - first at most
        bool loadEnds;      // the category after it is never read
    } cases[] = {
        {127, 1, 1, false}, {127, 2, 1, true},  {120, 8, 8, false},
        {120, 9, 8, true},  {0, 128, 128, false}, {0, 129, 128, true}, {0, 1000, 128, true},
    };
    for (const auto& c : cases) {
        std::string text = "<INSTRUMENTS><CATEGORY NAME=\"Run\">";
        for (int i = 0; i < c.count; ++i)
            text += pitch("r" + std::to_string(c.first + i), std::to_string(c.first));
        text += "</CATEGORY>" + category("After", "a", 0, 0) + "</INSTRUMENTS>";
        TInstrumentSet set;
        set.load(put("run.xml", text));
        const std::string label = std::to_string(c.first) + " x" + std::to_string(c.count);

        ASSERT_EQ(set.categories.size(), c.loadEnds ? 1u : 2u) << label;
        const TPitchCategory& run = set.categories.front();
        EXPECT_EQ(run.firstNumber, c.first) << label;
        ASSERT_EQ(run.entries.size(), c.kept) << label;
        // The largest number a chooser can take from the category is still a data byte.
        EXPECT_LE(run.firstNumber + static_cast<int>(run.entries.size()) - 1, 127) << label;
        EXPECT_EQ(set.nameOf(127), "r127") << label;  // every row reaches 127
        EXPECT_EQ(set.nameOf(128), "") << label;
    }
}

TEST_F(InstrumentCatalogueTest, LoadingReplacesTheCategories)
{
    const std::string good = put("good.xml", "<CATALOGUE>" + category("Only", "x", 3, 4) + "</CATALOGUE>");
    const std::string malformed = put("malformed.xml", "<INSTRUMENTS>" + category("Lost", "y", 0, 1));
    TInstrumentSet set;
    set.load(good);
    set.load(good);
    ASSERT_EQ(set.categories.size(), 1u);  // a root of another name reads the same
    EXPECT_EQ(set.categories[0].entries.size(), 2u);
    EXPECT_EQ(set.nameOf(4), "x4");

    for (const std::string& file : {malformed, subfolder + "missing.xml", std::string()}) {
        set.load(good);
        set.load(file);
        EXPECT_TRUE(set.categories.empty()) << file;
        EXPECT_EQ(set.nameOf(3), "") << file;
    }
}

TEST_F(InstrumentCatalogueTest, ShippedCataloguesCoverTheirRanges)
{
    const struct {
        const char* file;
        int first;
        int last;
        const char* firstName;
        const char* lastName;
    } cases[] = {
        {"instruments.xml", 0, 127, "Acoustic Grand Piano", "Gunshot"},
        {"drums.xml", 35, 81, "Acoustic Bass Drum", "Open Triangle"},
    };
    for (const auto& c : cases) {
        TInstrumentSet set;
        set.load(copyAsset(c.file));
        ASSERT_FALSE(set.categories.empty()) << c.file;
        int entries = 0;
        for (const TPitchCategory& category : set.categories) {
            EXPECT_FALSE(category.name.empty()) << c.file;
            ASSERT_FALSE(category.entries.empty()) << c.file << ' ' << category.name;
            // Listed numbers agree with the numbering rule, so every entry is reachable.
            for (std::size_t i = 0; i < category.entries.size(); ++i) {
                EXPECT_EQ(category.entries[i].number, category.firstNumber + static_cast<int>(i))
                    << c.file << ' ' << category.entries[i].name;
                EXPECT_FALSE(category.entries[i].name.empty()) << c.file;
            }
            entries += static_cast<int>(category.entries.size());
        }
        EXPECT_EQ(entries, c.last - c.first + 1) << c.file;
        for (int n = c.first; n <= c.last; ++n)
            EXPECT_NE(set.nameOf(n), "") << c.file << ' ' << n;
        EXPECT_EQ(set.nameOf(c.first - 1), "") << c.file;
        EXPECT_EQ(set.nameOf(c.last + 1), "") << c.file;
        EXPECT_EQ(set.nameOf(c.first), c.firstName) << c.file;
        EXPECT_EQ(set.nameOf(c.last), c.lastName) << c.file;
    }

    TInstrumentSet programs;
    programs.load(copyAsset("instruments.xml"));
    ASSERT_EQ(programs.categories.size(), 16u);
    for (const TPitchCategory& family : programs.categories)
        EXPECT_EQ(family.entries.size(), 8u) << family.name;
    EXPECT_EQ(programs.categories[5].name, "Strings");
    EXPECT_EQ(programs.nameOf(40), "Violin");
}

// Lines of the shipped catalogue moved, copied, dropped and given boundary numbers:
// loading never fails hard, and every name it gives is one the file holds.
TEST_F(InstrumentCatalogueTest, MutatedCataloguesGiveOnlyNamesOfTheFile)
{
    std::vector<std::string> lines;
    {
        std::ifstream in(fs::path(MOTIVO_SOURCE_DIR) / "assets" / "drums.xml");
        for (std::string line; std::getline(in, line);)
            lines.push_back(line);
    }
    ASSERT_GT(lines.size(), 10u);
    // Three edits a round; boundary numbers go into the entries' INDEX values.
    testing_support::LineMutations mutations({
        .seed = 15,
        .fewestEdits = 3,
        .mostEdits = 3,
        .value = testing_support::LineMutations::Value::ofAttribute,
        .attribute = "INDEX",
        .numbers = {"2147483647", "-1", "0", "127", "128", "99999999999", ""},
    });
    for (int round = 0; round < 150; ++round) {
        const std::string text = testing_support::joinedLines(mutations.next(lines));
        TInstrumentSet set;
        set.load(put("mutated.xml", text));
        for (int n = 0; n < 128; ++n) {
            const std::string name = set.nameOf(n);
            if (!name.empty()) {
                EXPECT_NE(text.find("NAME=\"" + name + "\""), std::string::npos) << "round " << round << ": " << n;
            }
        }
    }
}

// A catalogue past 128 categories costs no more. (A category past 128 entries
// passes 127: ARunPastTheLastProgramEndsTheLoad.)
TEST_F(InstrumentCatalogueTest, LongCataloguesAreCut)
{
    std::string text = "<INSTRUMENTS>" + category("Many", "p", 0, 127);
    for (int c = 0; c < 300; ++c)
        text += category("C" + std::to_string(c), "q", 5, 5);
    TInstrumentSet set;
    set.load(put("long.xml", text + "</INSTRUMENTS>"));
    ASSERT_EQ(set.categories.size(), 128u);
    EXPECT_EQ(set.categories.front().entries.size(), 128u);
    EXPECT_EQ(set.nameOf(127), "p127");
}

}  // namespace
