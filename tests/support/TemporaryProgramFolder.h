#pragma once
// A program folder of the process's own: a fresh temporary folder made the current
// directory and both roots of the program (model/ProgramFolders.h): the user's
// folder and the data folder, into which tests copy the shipped files they need.
// Made before anything asks for the roots; removed with everything in it at the
// end. Test and benchmark processes so never share files with each other, nor
// write into the build or the source tree. A process the test program starts again
// (a death test's child, a test run again under Xvfb) makes its own inside its
// parent's: a child that dies, and never removes its folder, leaves nothing behind.

#include "model/ProgramFolders.h"

#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <string>
#include <system_error>
#include <unistd.h>

namespace testing_support {

class TemporaryProgramFolder {
public:
    // Names the folder of the process that started this one, for its children.
    static constexpr const char* kParentVariable = "MOTIVO_TEST_PARENT_FOLDER";

    TemporaryProgramFolder()
    {
        std::error_code error;
        std::filesystem::path base = std::filesystem::temp_directory_path(error);
        if (error)
            base = "/tmp";
        // A child run as another user (to see what the program does without root's
        // rights) cannot write into its parent's folder: it makes its own beside it.
        std::string pattern;
        if (const char* parent = std::getenv(kParentVariable)) {
            pattern = (std::filesystem::path(parent) / "motivo-XXXXXX").string();
            if (::mkdtemp(pattern.data()) == nullptr)
                pattern.clear();
        }
        if (pattern.empty()) {
            pattern = (base / "motivo-XXXXXX").string();
            if (::mkdtemp(pattern.data()) == nullptr)
                pattern.clear();
        }
        if (pattern.empty() || ::chdir(pattern.c_str()) != 0) {
            std::cerr << "Cannot make a temporary program folder under " << base << "\n";
            std::exit(2);
        }
        m_path = pattern;
        setProgramFolders(m_path.string(), m_path.string());
        ::setenv(kParentVariable, pattern.c_str(), 1);
    }
    ~TemporaryProgramFolder()
    {
        std::error_code error;
        std::filesystem::current_path("/", error);
        std::filesystem::remove_all(m_path, error);
    }
    TemporaryProgramFolder(const TemporaryProgramFolder&) = delete;
    TemporaryProgramFolder& operator=(const TemporaryProgramFolder&) = delete;

    const std::filesystem::path& path() const { return m_path; }

private:
    std::filesystem::path m_path;
};

}  // namespace testing_support
