/*
 * Picks an absolute home path from two sources in turn, falling back to the root.
 */
#include "platform/HomeFolder.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>

namespace platform {

namespace {

bool namesAFolder(const char* path)
{
    // An empty string fails too: its first character is the terminator.
    return path != nullptr && path[0] == '/';
}

}  // namespace

std::string homeFolderOf(const char* homeVariable, const char* passwordEntryHome)
{
    if (namesAFolder(homeVariable))
        return homeVariable;
    if (namesAFolder(passwordEntryHome))
        return passwordEntryHome;
    return "/";
}

std::string homeFolder()
{
    const passwd* entry = ::getpwuid(::getuid());
    return homeFolderOf(std::getenv("HOME"), entry ? entry->pw_dir : nullptr);
}

}  // namespace platform
