/*
 * Starts child processes, collects what they print and ends them. spawn() is the base: run() gives
 * it the write end of a pipe, reads until the end of the output and then reaps the child, and
 * pactl() is run() with the program's name put in front. A caller of spawn() itself owns the child
 * and hands its pid to stopChild().
 */
#include "support/ServerProcesses.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

extern char** environ;

namespace testing_support {

bool onPath(const std::string& program)
{
    const char* path = std::getenv("PATH");
    std::istringstream folders(path ? path : "/usr/bin:/bin");
    for (std::string folder; std::getline(folders, folder, ':');)
        if (!folder.empty() && ::access((std::filesystem::path(folder) / program).c_str(), X_OK) == 0)
            return true;
    return false;
}

pid_t spawn(const std::vector<std::string>& args, int outputFd, int closeInChild)
{
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The tools' complaints while the server starts are no news.
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    // The output goes to standard output alone: a daemon that forks keeps no copy
    // of the pipe, which would keep its reader from seeing the end.
    if (outputFd >= 0) {
        posix_spawn_file_actions_adddup2(&actions, outputFd, STDOUT_FILENO);
        // The actions run in the order they were added, so the copy exists before the original
        // closes. When both are the same descriptor, closing it would take the output away.
        if (outputFd != STDOUT_FILENO)
            posix_spawn_file_actions_addclose(&actions, outputFd);
    }
    if (closeInChild >= 0)
        posix_spawn_file_actions_addclose(&actions, closeInChild);
    // posix_spawnp wants writable char pointers; they point into this copy, which has to outlive
    // the call.
    std::vector<std::string> copy = args;
    std::vector<char*> argv;
    for (auto& arg : copy)
        argv.push_back(arg.data());
    argv.push_back(nullptr);
    pid_t pid = -1;
    const int spawned = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    return spawned == 0 ? pid : -1;
}

bool run(const std::vector<std::string>& args, std::string* output)
{
    int fds[2];
    if (::pipe(fds) != 0)
        return false;
    const pid_t pid = spawn(args, fds[1], fds[0]);
    ::close(fds[1]);
    std::string text;
    char buffer[4096];
    // Reading comes before waitpid: a child that prints more than the pipe holds would otherwise
    // block forever. The end is seen only because the write end was closed here.
    for (ssize_t got; (got = ::read(fds[0], buffer, sizeof buffer)) > 0;)
        text.append(buffer, static_cast<std::size_t>(got));
    ::close(fds[0]);
    if (pid < 0)
        return false;
    int status = 0;
    ::waitpid(pid, &status, 0);
    // The output is handed over on a nonzero exit too, but stays untouched when the program did
    // not start.
    if (output)
        *output = std::move(text);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

bool pactl(const std::vector<std::string>& args, std::string* output)
{
    std::vector<std::string> command{"pactl"};
    command.insert(command.end(), args.begin(), args.end());
    return run(command, output);
}

std::string readText(const std::string& path)
{
    std::ifstream in(path);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void stopChild(pid_t& pid)
{
    // kill() takes 0 and negative values for whole groups of processes. The -1 set below makes a
    // second call do nothing.
    if (pid <= 0)
        return;
    ::kill(pid, SIGTERM);
    ::waitpid(pid, nullptr, 0);
    pid = -1;
}

}  // namespace testing_support
