#pragma once
// TCopyMark: what marks a file as one running copy's of the program, the host it
// runs on and its process id, in the file's name (<prefix><host>-<process>-<n>.mvo,
// n the windows of one copy). The user's folder may be shared between machines and
// between copies: a file is another copy's as long as that copy runs, and a file of
// another host is never judged here. Also the checks behind that: whether a process
// of this host runs this program.

#include <functional>
#include <optional>
#include <string>

struct TCopyMark {
    std::string host;       // the host's name, every character but letters, digits, '-' and '.' as '_'
    long long process = 0;  // its process id

    bool operator==(const TCopyMark&) const = default;
};

// This copy of the program.
TCopyMark thisCopy();

// A file of this copy's own in `folder`, made empty: <prefix><host>-<process>-<n>.mvo
// with the first n free. It is made only where nothing is yet, in one step, so that
// no other window or copy holds the same name and no file left by an earlier run is
// written over. "" with `reason` when none can be made.
std::string reserveOwnFile(const std::string& folder, const std::string& prefix, const TCopyMark& mark,
                           std::string& reason);

// The mark in a file name of that form (the name alone, no folder); nothing for any
// other name.
std::optional<TCopyMark> copyMarkOf(const std::string& fileName, const std::string& prefix);

// The name of the program a process of this host runs (as the system gives it, at
// most 15 characters: "motivo"); nothing when no such process runs.
std::optional<std::string> runningProgram(long long process);
using TProcessLookup = std::function<std::optional<std::string>(long long process)>;

enum class TCopyState {
    Running,    // its process runs this program
    Gone,       // on this host, and its process ended (or now runs another program)
    OtherHost,  // not for this host to judge
};

// Whether the copy of that mark still runs, seen from `self` running `program`.
TCopyState copyState(const TCopyMark& mark, const TCopyMark& self, const std::string& program,
                     const TProcessLookup& lookup = runningProgram);
