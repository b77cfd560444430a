// The home folder the user's folder goes into: what HOME says, else the password
// database, else the root; never a folder relative to wherever the program started.

#include "platform/HomeFolder.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(HomeFolder, FollowsHomeThenThePasswordEntryAndNeverTheCurrentFolder)
{
    const struct {
        const char* what;
        const char* home;   // HOME; null: unset
        const char* entry;  // the password entry's home; null: no entry
        std::string expected;
    } rows[] = {
        {"HOME set", "/home/anna", "/home/other", "/home/anna"},
        {"HOME unset", nullptr, "/home/anna", "/home/anna"},
        {"HOME empty", "", "/home/anna", "/home/anna"},
        {"HOME relative", "anna", "/home/anna", "/home/anna"},
        {"HOME the current folder", ".", "/home/anna", "/home/anna"},
        {"no HOME, no entry", nullptr, nullptr, "/"},
        {"no HOME, an entry without a home", nullptr, "", "/"},
        {"no HOME, an entry with a relative home", nullptr, "anna", "/"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        EXPECT_EQ(platform::homeFolderOf(row.home, row.entry), row.expected);
    }
}

}  // namespace
