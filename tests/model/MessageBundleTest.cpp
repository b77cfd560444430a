/*
 * Checks the English message table and the TEngMessageBundle that looks it up. Single texts come
 * from getText and ordered lists from getGroup, and a name known to one is not thereby known to
 * the other: the missing side answers with an empty string or an empty list. Callers pick list
 * entries by index, so order and size are pinned as well.
 */
#include "model/MessageBundle.h"

#include <gtest/gtest.h>

#include <set>

namespace {

// Two pairs repeat a key that is already there, so adding or removing a message changes both
// counts.
TEST(TEngMessageBundle, TableHolds247PairsOf245Keys)
{
    const auto table = englishMessageTable();
    EXPECT_EQ(table.size(), 247u);
    std::set<std::string> keys;
    for (const auto& pair : table)
        keys.insert(pair.key);
    EXPECT_EQ(keys.size(), 245u);
    // With no empty text in the table, an empty answer from getText means that the key has no
    // entry.
    for (const auto& pair : table)
        EXPECT_NE(std::string(pair.text), "") << pair.key;
}

TEST(TEngMessageBundle, TextsByKey)
{
    const TEngMessageBundle bundle;
    // Keys are case-sensitive, so "error" has a text and "Error" has none. "major group" names a
    // group, hence its empty text here.
    const struct {
        const char* key;
        const char* text;
    } cases[] = {
        {"error", "Error"},
        {"Error", ""},
        {"sentence", "Sentence"},
        {"warning", "Warning"},
        {"piece", "Parts"},
        {"technical reason", "Details: "},
        {"program name", "The Motivo 1.0 - "},
        {"instr file extension", ".xml"},
        {"chapter_2", "new_dialog.html"},
        {"PRESS", "DOWN"},
        {"PRESS_PLAY", "PRESS_PLAY"},
        {"INSTRUMENT_CONF", "INSTRUMENT_CONF"},
        {"RELEASE", ""},
        {"TO_ATTRIBUTE", "=\""},
        {"CLOSE_BRACKET_WITH_END", "/>"},
        {"scheme", "Scheme"},
        {"small dur gen", "Generate the rhythm scheme from short durations"},
        {"demo1", "How to select the notes for the motive"},
        {"clear turn scheme", "Delete all turns from the pitch scheme"},
        {"instr set exists", "The Set of Instruments with such name already exists. \nDo you want to replace?"},
        {"wrong file name",
         "Wrong name.\n The name cannot contain any of the following characters: \n"
         " \\ / : * ? \" < > |\n The maximal length of the name is 215 characters."},
        {"major group", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(bundle.getText(c.key), c.text) << c.key;
    // Only its presence is checked here, not its value.
    EXPECT_FALSE(bundle.getText("site url").empty());
}

TEST(TEngMessageBundle, GroupsListTheirTextsInOrderAndAPlainKeyHasNone)
{
    const TEngMessageBundle bundle;
    const auto major = bundle.getGroup("major group");
    // ASSERT rather than EXPECT, so a short list ends the test before the indexing below reads
    // past its end.
    ASSERT_EQ(major.size(), 15u);
    EXPECT_EQ(major[0], "7 Flats: Ces-dur");
    // The list runs from seven flats to seven sharps, so the index is the signature plus 7: 0 sits
    // at index 7 and seven sharps at 14.
    EXPECT_EQ(major[7], "C-dur");
    EXPECT_EQ(major[14], "7 Sharps: Cis-dur");
    const auto minor = bundle.getGroup("minor group");
    ASSERT_EQ(minor.size(), 15u);
    EXPECT_EQ(minor[7], "a-moll");
    const auto temp = bundle.getGroup("temp group");
    ASSERT_EQ(temp.size(), 7u);
    EXPECT_EQ(temp.front(), "Wide");
    EXPECT_EQ(temp.back(), "Fast");
    const auto durations = bundle.getGroup("duration group");
    ASSERT_EQ(durations.size(), 8u);
    EXPECT_EQ(durations[3], "Quarter");
    // The extra parentheses keep the commas inside the braces from splitting the macro's
    // arguments.
    EXPECT_EQ(bundle.getGroup("motive type group"), (std::vector<std::string>{"Iambus", "Trochee", "Amphibrachys"}));
    EXPECT_TRUE(bundle.getGroup("error").empty());
}

TEST(TEngMessageBundle, AddGroupKeepsTheFirstGroup)
{
    TEngMessageBundle bundle;
    const std::string replacement[] = {"Slow"};
    // The name is already taken, so the call changes nothing: the group keeps its 7 texts instead
    // of shrinking to 1.
    bundle.addGroup(replacement, 1, "temp group");
    EXPECT_EQ(bundle.getGroup("temp group").size(), 7u);
    bundle.addGroup(replacement, 1, "new group");
    EXPECT_EQ(bundle.getGroup("new group"), std::vector<std::string>{"Slow"});
}

TEST(TEngMessageBundle, TwoBundlesHoldEqualTables)
{
    const TEngMessageBundle first;
    const TEngMessageBundle second;
    for (const auto& pair : englishMessageTable())
        EXPECT_EQ(first.getText(pair.key), second.getText(pair.key)) << pair.key;
    for (const char* group : {"major group", "minor group", "temp group", "duration group", "motive type group"})
        EXPECT_EQ(first.getGroup(group), second.getGroup(group)) << group;
}

}  // namespace
