/*
 * Times one act from the moment it reports to its onset on the monitor, and turns any doubtful
 * case into a result with no time and a stated flaw. A measurement first waits for the stream
 * state it needs, then performs the act, then polls the recording until the onset is settled or
 * given up. The sightings of streams, kept from one measurement to the next, tell how long a
 * stream has been playing.
 */
#include "PreviewActs.h"

#include <algorithm>
#include <iterator>
#include <thread>

namespace bench_support {

namespace {

using namespace std::chrono_literals;

// The sound before a running act has gone quiet this long.
constexpr auto kQuietBeforeRunningAct = 30ms;
// Recorded beyond an onset before it counts: the onset is then final.
constexpr auto kAfterOnset = 20ms;
// An act not heard within this is taken as silent.
constexpr auto kLongestWait = 1s;

}  // namespace

bool PreviewActs::waitForQuiet(std::chrono::milliseconds quiet, std::chrono::milliseconds limit) const
{
    const auto until = Clock::now() + limit;
    while (m_recorder.quietTailMs() < static_cast<double>(quiet.count())) {
        if (Clock::now() > until)
            return false;
        std::this_thread::sleep_for(1ms);
    }
    return true;
}

// try_emplace leaves an earlier sighting alone, so a stream's age counts from the first poll that
// saw it, not from its real start.
std::set<int> PreviewActs::streams()
{
    const std::set<int> now = m_program.streams();
    for (const int index : now)
        m_firstSeen.try_emplace(index, Clock::now());
    return now;
}

ActResult PreviewActs::heard(Clock::time_point guard, Clock::time_point act) const
{
    std::optional<double> ms;
    for (;;) {
        ms = m_recorder.onsetAfterMs(act);
        const auto covered = m_recorder.latestArrival();
        if (ms && covered >= act + std::chrono::duration_cast<Clock::duration>(
                                       std::chrono::duration<double, std::milli>(*ms) + kAfterOnset))
            break;
        // Tested against what has been recorded, not the time now, so audio still on its way is
        // not mistaken for silence.
        if (covered >= act + kLongestWait) {
            ms.reset();
            break;
        }
        std::this_thread::sleep_for(5ms);
    }
    if (!ms)
        return {std::nullopt, "no sound within 1 s"};
    if (*ms < 0)
        return {std::nullopt, "a sound began before the act"};
    // The first onset since the state was checked must be the act's own.
    const std::optional<double> first = m_recorder.onsetAfterMs(guard);
    // Both onsets are put on the act's time scale, with 1 ms of tolerance. With the guard 40 ms
    // before the act and the act's onset at 25 ms, a first onset of 65 ms gives 25 and passes; one
    // of 30 ms gives -10 and is flagged.
    if (first && *first - std::chrono::duration<double, std::milli>(act - guard).count() < *ms - 1)
        return {std::nullopt, "another sound came between the state's check and the act's sound"};
    return {ms, {}};
}

ActResult PreviewActs::perform(const Act& act) const
{
    // Taken before the act runs, since an act may move the pointer before the moment it reports;
    // sounds made meanwhile are then noticed.
    const auto guard = Clock::now();
    std::string reason;
    const std::optional<Clock::time_point> at = act(reason);
    if (!at)
        return {std::nullopt, reason};
    return heard(guard, *at);
}

ActResult PreviewActs::measure(StreamState state, const Act& act)
{
    return state == StreamState::Quiet ? quiet(act) : running(act);
}

ActResult PreviewActs::quiet(const Act& act)
{
    if (!waitForQuiet(kQuietBefore, 5s))
        return {std::nullopt, "the monitor never went quiet before the act"};
    // Read before the act, which may itself open a stream.
    const bool held = !streams().empty();
    ActResult result = perform(act);
    result.streamOpen = held;
    return result;
}

ActResult PreviewActs::running(const Act& act)
{
    const auto until = Clock::now() + kSteadyAfter + 5s;
    std::set<int> before = streams();
    const auto playedLongEnough = [&] {
        return !before.empty() && Clock::now() - m_firstSeen[*before.begin()] >= kSteadyAfter;
    };
    while (!playedLongEnough() && Clock::now() < until) {
        std::this_thread::sleep_for(100ms);
        before = streams();
    }
    if (!playedLongEnough())
        return {std::nullopt, before.empty() ? "its stream was not running" : "its stream ran too briefly"};
    if (!waitForQuiet(kQuietBeforeRunningAct, 3s))
        return {std::nullopt, "the monitor never went quiet before the act"};
    // Read again because the wait for quiet can last up to 3 s, in which the set of streams may
    // change.
    before = streams();
    ActResult result = perform(act);
    const std::set<int> after = streams();
    std::set<int> lasting;
    std::set_intersection(before.begin(), before.end(), after.begin(), after.end(),
                          std::inserter(lasting, lasting.begin()));
    // One stream present on both sides is enough; a result already flagged keeps its own flaw.
    if (result.ms && lasting.empty())
        return {std::nullopt, "its stream closed around the act"};
    return result;
}

}  // namespace bench_support
