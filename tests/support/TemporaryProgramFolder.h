#pragma once
// A program folder of the process's own: a fresh temporary folder made the current
// directory and both roots of the program (model/ProgramFolders.h): the user's
// folder and the data folder, into which tests copy the shipped files they need.
// Made before anything asks for the roots; removed with everything in it at the
// end. Test and benchmark processes so never share files with each other, nor
// write into the build or the source tree.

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
    TemporaryProgramFolder()
    {
        std::error_code error;
        std::filesystem::path base = std::filesystem::temp_directory_path(error);
        if (error)
            base = "/tmp";
        std::string pattern = (base / "motivo-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr || ::chdir(pattern.c_str()) != 0) {
            std::cerr << "Cannot make a temporary program folder under " << base << "\n";
            std::exit(2);
        }
        m_path = pattern;
        setProgramFolders(m_path.string(), m_path.string());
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
