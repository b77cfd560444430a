#pragma once
// What a sound server played, recorded from a sink's monitor through libpulse in
// small fragments (mono, 16 bits, 44.1 kHz), every block stamped with the steady
// clock as it arrives, so that a sound's onset can be set against the moment that
// caused it.
//
// The time line: a sample is never heard after the block that holds it arrived, so
// the earliest arrival less the samples before it puts sample 0 on the clock. The
// sink's clock drifts from ours (by up to 2 ms a second when a stream keeps it at a
// tiny latency), so an event is placed by the blocks of the second around it.

#include <pulse/simple.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace bench_support {

class MonitorRecorder {
public:
    using Clock = std::chrono::steady_clock;
    static constexpr int kRate = 44100;
    // An onset: a sample above -30 dBFS, well above a sound's fading tail...
    static constexpr std::int16_t kOnsetLevel = 1000;
    // ...after this much quiet, so that the tail of an earlier sound does not count.
    static constexpr long long kQuietBeforeOnset = kRate / 500;  // 2 ms

    MonitorRecorder() = default;
    ~MonitorRecorder();
    MonitorRecorder(const MonitorRecorder&) = delete;
    MonitorRecorder& operator=(const MonitorRecorder&) = delete;

    // Records `source` (a monitor, or @DEFAULT_MONITOR@) in fragments of `fragmentMs`;
    // false with `reason` set when the server refuses.
    bool start(const std::string& source, double fragmentMs, std::string& reason);
    void stop();

    // How long after `when` the first onset from (nearly) then on was heard, in ms;
    // none when nothing sounded in the recording so far. The search starts a little
    // before `when`, so that an onset too early to be its effect shows.
    std::optional<double> onsetAfterMs(Clock::time_point when) const;
    // The arrival of the latest block: the recording covers the time up to it.
    Clock::time_point latestArrival() const;
    // How long the recording has been quiet (no sample above the onset level) at
    // its end, in ms of samples.
    double quietTailMs() const;

    static Clock::duration samplesToDuration(long long count);

private:
    void read(std::size_t fragmentBytes);
    // The clock time of sample 0 from the blocks that arrived within `around` of `when`.
    Clock::time_point originNear(Clock::time_point when, Clock::duration around) const;
    // The first onset at or after sample `start`; -1: none.
    long long onsetFrom(long long start) const;

    pa_simple* m_stream = nullptr;
    std::atomic<bool> m_stopping{false};
    std::thread m_reader;
    mutable std::mutex m_mutex;
    std::vector<std::int16_t> m_samples;
    std::vector<std::pair<long long, Clock::time_point>> m_blocks;  // samples so far, arrival
    long long m_lastLoud = -1;  // index of the latest sample above the onset level
};

}  // namespace bench_support
