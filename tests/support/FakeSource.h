#pragma once
// Sources for the sound output's tests against a real server: one that plays a
// steady level and can be stalled, held or told quiet; one that counts its frames
// in its level, so that a recording of the sink shows which frames were heard.

#include "platform/AudioOutput.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <thread>
#include <vector>

namespace testing_support {

// Renders a steady level, or silence, for as long as it is not told to be quiet;
// counts its blocks and the times it was told its output stopped. A stall holds
// the next block back that long, as a machine too busy for the stream would.
class FakeSource : public platform::AudioSource {
public:
    bool render(float* interleaved, int frames) override
    {
        if (const auto stall = std::chrono::milliseconds(stallMs.exchange(0)); stall.count() > 0)
            std::this_thread::sleep_for(stall);
        if (held) {
            holding = true;
            while (held)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            holding = false;
        }
        const float level = loud ? kLoudLevel : 0.0f;
        std::fill(interleaved, interleaved + 2 * frames, level);
        rendered += frames;
        return !quiet;
    }
    void stopped() override { ++stops; }

    static constexpr float kLoudLevel = 0.25f;

    std::atomic<bool> loud{false};
    std::atomic<bool> quiet{false};
    std::atomic<int> stallMs{0};
    std::atomic<bool> held{false};     // the next block waits until it is let go
    std::atomic<bool> holding{false};  // a block waits
    std::atomic<long long> rendered{0};
    std::atomic<int> stops{0};
};

// Renders the count of its frames as a level, a step a frame, over and over, so
// that the monitor shows which of them it hears, and so where the stream was cut.
class CountingSource : public platform::AudioSource {
public:
    bool render(float* interleaved, int frames) override
    {
        for (int i = 0; i < frames; ++i, ++m_count)
            interleaved[2 * i] = interleaved[2 * i + 1] = static_cast<float>(m_count % kPeriod + 1) * kStep;
        return true;
    }
    void stopped() override {}

    // Which count a sample of the monitor holds; -1 for silence. A resampled stream's
    // samples lie between counts: the fraction is kept.
    static double countOf(std::int16_t sample) { return sample / 32768.0 / kStep - 1; }

    // Of the monitor's samples: the frames skipped between their first and last,
    // and how far apart the first and the last step out of count lie (the fade of
    // a cut), or -1 when every step is a frame. A sink that resamples the stream
    // (PipeWire's runs at 48 kHz) rings for `smear` samples around every jump, the
    // count's own returns to its start included: steps there are no cut's, and the
    // first and last samples are taken clear of them.
    struct Skip {
        long long frames = 0;
        long long spread = -1;
    };
    static Skip skipIn(const std::vector<std::int16_t>& samples, long long smear = 0)
    {
        Skip skip;
        const auto period = static_cast<double>(kPeriod);
        // A sink that plays the stream's own frames gives whole counts.
        const auto count = [&](std::size_t i) {
            const double heard = countOf(samples[i]);
            return smear > 0 ? heard : std::round(heard);
        };
        // How far the count went from one sample to another, within a period.
        const auto advance = [&](std::size_t from, std::size_t to) {
            return std::fmod(count(to) - count(from) + period, period);
        };
        std::vector<long long> returns;  // where the count falls by more than half the period
        for (std::size_t i = 1; i < samples.size(); ++i)
            if (count(i) - count(i - 1) < -period / 2)
                returns.push_back(static_cast<long long>(i));
        const auto nearAReturn = [&](std::size_t i) {
            return smear > 0 && std::any_of(returns.begin(), returns.end(), [&](long long at) {
                       return std::llabs(at - static_cast<long long>(i)) <= smear;
                   });
        };
        std::size_t first = 0;
        std::size_t last = samples.size();
        while (first < last && nearAReturn(first))
            ++first;
        while (last > first && nearAReturn(last - 1))
            --last;
        if (last - first < 2)
            return skip;
        long long firstOff = -1;
        for (std::size_t i = first + 1; i < last; ++i) {
            if (std::abs(advance(i - 1, i) - 1) < 0.5 || nearAReturn(i))
                continue;
            if (firstOff < 0)
                firstOff = static_cast<long long>(i);
            skip.spread = static_cast<long long>(i) - firstOff;
        }
        const auto elapsed = static_cast<long long>(last - 1 - first);
        const long long advanced = std::llround(advance(first, last - 1));
        skip.frames = ((advanced - elapsed) % kPeriod + kPeriod) % kPeriod;
        return skip;
    }

    // Longer than any cut; its steps four of 16 bits apart, its loudest half of full scale.
    static constexpr long long kPeriod = 4000;
    static constexpr float kStep = 0.5f / kPeriod;

private:
    long long m_count = 0;
};

}  // namespace testing_support
