#pragma once
// Waits and checks of the sound output's tests against a real server: each wait on a
// state, with a deadline a busy machine never reaches.

#include "platform/PulseAudioOutput.h"
#include "support/PrivateSoundServer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <thread>

namespace testing_support {

constexpr auto kSoundDeadline = std::chrono::seconds(20);

// A ring-out after notes played in time that never ends while a test looks.
constexpr unsigned kLongRingOut = 600000000;

// Waits for `condition` with a deadline; true when it came.
template <typename Condition>
bool eventually(Condition condition, std::chrono::milliseconds limit = kSoundDeadline)
{
    const auto giveUp = std::chrono::steady_clock::now() + limit;
    while (!condition()) {
        if (std::chrono::steady_clock::now() > giveUp)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

// Until the stream runs and the source has rendered `frames` more.
inline bool playing(const platform::PulseAudioOutput& output, long long frames = 4410)
{
    const long long before = output.state().renderedFrames;
    return eventually([&] {
        const auto state = output.state();
        return state.streaming && state.renderedFrames >= before + frames;
    });
}

// Until the output has no stream, and the server none either.
inline bool streamGone(const platform::PulseAudioOutput& output, const PrivateSoundServer& server)
{
    return eventually([&] { return !output.state().streaming && server.streams().empty(); });
}

// After the server restarted: until one of the resumes that each message gives finds
// it back, and the output's second stream plays.
inline bool connectsAgain(platform::PulseAudioOutput& output)
{
    return eventually([&] {
        const auto state = output.state();
        if (!state.streaming)
            output.resume();
        return state.streamsMade == 2 && state.streaming && state.renderedFrames > 4410;
    });
}

// Until the server holds the output's one stream within `near` of the latency the
// output asks for now (a busy machine's underrun may widen it meanwhile).
inline bool serverTakesTheLatency(const PrivateSoundServer& server, const platform::PulseAudioOutput& output,
                                  unsigned near)
{
    return eventually([&] {
        const auto streams = server.streams();
        const long long held = streams.size() == 1 ? server.streamLatencyUs(streams.front()) : -1;
        return held >= 0 && std::llabs(held - static_cast<long long>(output.state().latencyUs)) <= near;
    });
}

// The latency the output asks for: its own small one, widened by a step for no
// more underruns than it met.
inline void expectTheSmallLatency(const platform::PulseAudioOutput::State& state)
{
    using platform::PulseAudioOutput;
    EXPECT_GE(state.latencyUs, PulseAudioOutput::kLatencyUs);
    EXPECT_LE(state.latencyUs,
              PulseAudioOutput::kLatencyUs + PulseAudioOutput::kLatencyStepUs * static_cast<unsigned>(state.underruns))
        << state.underruns << " underruns";
}

// A fresh stream at the output's latency, the source's first block heard as soon
// as the sink plays it: a candidate waits behind no silence.
inline void expectAFreshStart(const platform::PulseAudioOutput& output)
{
    const auto state = output.state();
    expectTheSmallLatency(state);
    EXPECT_EQ(state.silentFrames, 0) << "the first block waits behind silence";
    EXPECT_GT(state.renderedFrames, 0);
}

}  // namespace testing_support
