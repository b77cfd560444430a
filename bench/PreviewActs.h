#pragma once
// One act on the program and how soon its sound was heard, in the state asked for:
//   quiet    nothing sounded for longer than the program waits before it closes its
//            stream: the stream is gone, and the act's sound opens it, unless an
//            editor holds it open meanwhile (which of the two is kept with the result);
//   running  its stream present, playing for a while already (its latency is then
//            the steady one) and lasting through the act, the monitor quiet before it.
// The stream is read from the program's stream events (ProgramUnderTest) before the
// act, and for the running state after it too: the same stream must have lasted through.
// An act whose state was not the one asked for, that sounded nothing, or that
// another sound came before, is flagged with why and left out of the figures.

#include "MonitorRecorder.h"
#include "ProgramUnderTest.h"

#include <chrono>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>

namespace bench_support {

enum class StreamState { Quiet, Running };

struct ActResult {
    std::optional<double> ms;  // from the act to its sound; none when flagged
    std::string flaw;          // why it was flagged
    bool streamOpen = false;   // the program's stream was there before the act
};

class PreviewActs {
public:
    using Clock = MonitorRecorder::Clock;
    // The act itself: when it happened, or none with `reason` set when it failed.
    using Act = std::function<std::optional<Clock::time_point>(std::string& reason)>;

    // How long a running stream has played before an act counts.
    static constexpr auto kSteadyAfter = std::chrono::milliseconds(2500);
    // How long nothing sounded before an act after quiet: longer than the half second
    // of quiet after which the program closes a stream that nothing holds.
    static constexpr auto kQuietBefore = std::chrono::milliseconds(700);

    PreviewActs(const MonitorRecorder& recorder, const ProgramUnderTest& program)
        : m_recorder(recorder), m_program(program)
    {
    }

    ActResult measure(StreamState state, const Act& act);

private:
    ActResult quiet(const Act& act);
    ActResult running(const Act& act);
    // The program's streams now; each one's first sighting is kept.
    std::set<int> streams();
    // Waits until the monitor has been quiet for `quiet`; false after `limit`.
    bool waitForQuiet(std::chrono::milliseconds quiet, std::chrono::milliseconds limit) const;
    // The act's sound, once heard, set against whatever sounded since `guard`.
    ActResult heard(Clock::time_point guard, Clock::time_point act) const;
    ActResult perform(const Act& act) const;

    const MonitorRecorder& m_recorder;
    const ProgramUnderTest& m_program;
    std::map<int, Clock::time_point> m_firstSeen;
};

}  // namespace bench_support
