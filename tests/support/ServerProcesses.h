#pragma once
// The processes of a private sound server and the tools that ask it: started with
// their complaints silenced, run to their end with their output kept.

#include <sys/types.h>

#include <chrono>
#include <string>
#include <vector>

namespace testing_support {

// Generous: a busy machine starts a server in well under a second.
constexpr auto kServerStartLimit = std::chrono::seconds(30);

bool onPath(const std::string& program);

// Starts `args` with its output into `outputFd` (or inherited when negative); -1 when it does not start.
pid_t spawn(const std::vector<std::string>& args, int outputFd, int closeInChild = -1);

// Runs `args` to its end; true when it exits with 0. Its output into `output`.
bool run(const std::vector<std::string>& args, std::string* output = nullptr);

// pactl, asking the server the process's environment names.
bool pactl(const std::vector<std::string>& args, std::string* output = nullptr);

std::string readText(const std::string& path);

// Ends a child and waits for it; sets it to -1.
void stopChild(pid_t& pid);

}  // namespace testing_support
