#pragma once
// What the tests see of real-time scheduling: whether this process may make its
// threads real-time itself, and which of its threads run so.

#include <sched.h>
#include <sys/resource.h>
#include <sys/types.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace testing_support {

// CAP_SYS_NICE among the process's effective capabilities, or an RLIMIT_RTPRIO of at
// least `priority`.
inline bool mayScheduleRealtime(int priority)
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("CapEff:", 0) == 0 && (std::stoull(line.substr(7), nullptr, 16) >> 23 & 1) != 0)
            return true;
    }
    rlimit limit{};
    return getrlimit(RLIMIT_RTPRIO, &limit) == 0
        && (limit.rlim_cur == RLIM_INFINITY || limit.rlim_cur >= static_cast<rlim_t>(priority));
}

// The ids of this process's threads scheduled round robin.
inline std::vector<pid_t> roundRobinThreads()
{
    std::vector<pid_t> threads;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/task", error)) {
        const auto id = static_cast<pid_t>(std::stol(entry.path().filename().string()));
        if ((sched_getscheduler(id) & ~SCHED_RESET_ON_FORK) == SCHED_RR)
            threads.push_back(id);
    }
    return threads;
}

}  // namespace testing_support
