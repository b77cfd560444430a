#pragma once
// Live-instance counting that every class of the program carries: the first
// instance of a class and the disappearance of its last one reach a trace sink.

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <functional>
#include <string>

// The trace sinks. They discard their text unless an observer is installed.
void traceFirstInstance(std::string className);
void traceLastInstance(std::string className);
void traceResourceMessage(std::string message);
void traceTestMessage(std::string message);
void traceScriptLine(std::string line);

enum class TraceKind { FirstInstance, LastInstance, Resource, Test, ScriptLine };
using TraceObserver = std::function<void(TraceKind, const std::string&)>;
// Installs an observer of every sink (tests, a debug log); returns the previous one.
// An empty observer makes the sinks discard again.
TraceObserver replaceTraceObserver(TraceObserver observer);

// A class name usable as a template argument: TInstanceCounter<"TKey">.
template <std::size_t N>
struct ClassName {
    constexpr ClassName(const char (&text)[N]) { std::copy_n(text, N, value); }
    char value[N];
};

// Held as a member by every class. Construction, copy and destruction of the owner
// construct, copy and destroy the counter, so the owner needs no code of its own.
template <ClassName Name>
class TInstanceCounter {
public:
    TInstanceCounter() { raise(); }
    TInstanceCounter(const TInstanceCounter&) { raise(); }
    TInstanceCounter& operator=(const TInstanceCounter&) { return *this; }
    ~TInstanceCounter()
    {
        if (s_live.fetch_sub(1) == 1)
            traceLastInstance(Name.value);
    }

    static int liveCount() { return s_live.load(); }

private:
    static void raise()
    {
        if (s_live.fetch_add(1) == 0)
            traceFirstInstance(Name.value);
    }
    static inline std::atomic<int> s_live{0};
};

