#pragma once
// The user's home folder, where the user's own folder of the program lies.

#include <string>

namespace platform {

// HOME where it names a folder, else the home folder the password database gives
// the user, else the root folder: never a path relative to the current folder,
// which a program started from the desktop does not choose.
std::string homeFolder();

// The same rule over what the two say (null: nothing said).
std::string homeFolderOf(const char* homeVariable, const char* passwordEntryHome);

}  // namespace platform
