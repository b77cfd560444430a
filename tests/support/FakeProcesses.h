#pragma once
// The running processes of a host as the copy checks see them: a table of process
// ids and the programs they run, which a test fills and changes.

#include "app/documents/CopyMark.h"

#include <map>
#include <optional>
#include <string>

namespace testing_support {

struct FakeProcesses {
    // Answers as runningProgram does, from the table, while the table lives.
    TProcessLookup lookup() const
    {
        return [this](long long process) -> std::optional<std::string> {
            const auto found = running.find(process);
            return found == running.end() ? std::nullopt : std::optional(found->second);
        };
    }

    std::map<long long, std::string> running;
};

}  // namespace testing_support
