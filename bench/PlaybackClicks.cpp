#include "PlaybackClicks.h"

#include <pulse/error.h>
#include <pulse/simple.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <memory>
#include <thread>

namespace bench_support {

namespace {

using namespace std::chrono_literals;

constexpr pa_sample_spec kFormat{PA_SAMPLE_S16LE, MonitorRecorder::kRate, 1};
constexpr std::size_t kChunkFrames = MonitorRecorder::kRate / 1000;  // 1 ms
// The click: 5 ms loud. A stream's first samples may be missing on the monitor (the
// sink rewinds to take a new stream in, and what it had already sent stays sent),
// so a click of a few samples could go unheard; its onset is its first sample heard.
constexpr std::size_t kClickFrames = 5 * kChunkFrames;
constexpr std::int16_t kClickLevel = 24000;
constexpr auto kSpacing = 150ms;
// Waited after the last click, so that the recording holds it.
constexpr auto kLastHeard = 300ms;

using Stream = std::unique_ptr<pa_simple, decltype(&pa_simple_free)>;

// A playback stream that starts once `startBytes` are written and keeps `bufferBytes`
// queued at most: the whole way to the sink.
Stream openStream(std::size_t bufferBytes, std::size_t startBytes, std::string& reason)
{
    pa_buffer_attr attributes;
    attributes.maxlength = static_cast<std::uint32_t>(-1);
    attributes.tlength = static_cast<std::uint32_t>(bufferBytes);
    attributes.prebuf = static_cast<std::uint32_t>(startBytes);
    attributes.minreq = static_cast<std::uint32_t>(-1);
    attributes.fragsize = static_cast<std::uint32_t>(-1);
    int error = 0;
    Stream stream(pa_simple_new(nullptr, "Motivo bench clicks", PA_STREAM_PLAYBACK, nullptr, "click", &kFormat, nullptr,
                                &attributes, &error),
                  &pa_simple_free);
    if (!stream)
        reason = std::string("no playback stream: ") + pa_strerror(error);
    return stream;
}

std::vector<std::int16_t> chunk(bool click, std::size_t frames = kChunkFrames)
{
    std::vector<std::int16_t> samples(frames, 0);
    if (click)
        std::fill(samples.begin(), samples.begin() + static_cast<std::ptrdiff_t>(std::min(kClickFrames, frames)),
                  kClickLevel);
    return samples;
}

bool write(pa_simple* stream, const std::vector<std::int16_t>& samples)
{
    int error = 0;
    return pa_simple_write(stream, samples.data(), samples.size() * sizeof(std::int16_t), &error) >= 0;
}

}  // namespace

std::vector<std::optional<double>> PlaybackClicks::onsetsOf(const std::vector<Clock::time_point>& clicks) const
{
    std::this_thread::sleep_for(kLastHeard);
    std::vector<std::optional<double>> onsets;
    for (const auto click : clicks)
        onsets.push_back(m_recorder.onsetAfterMs(click));
    return onsets;
}

// A thread keeps the stream fed with silence, 1 ms at a time (a write returns once
// the stream has room, so about 1 ms waits before it); a click asked for goes into
// the next write, as a message to a running synthesizer goes into its next block.
std::vector<std::optional<double>> PlaybackClicks::intoRunningStream(int count, std::string& reason)
{
    Stream stream = openStream(kChunkFrames * sizeof(std::int16_t), static_cast<std::size_t>(-1), reason);
    if (!stream)
        return {};
    std::atomic<bool> clickWanted{false};
    std::atomic<bool> done{false};
    std::vector<Clock::time_point> clicks;
    std::thread feeder([&] {
        const std::vector<std::int16_t> silence = chunk(false);
        const std::vector<std::int16_t> click = chunk(true, kClickFrames);
        while (!done) {
            if (clickWanted.exchange(false)) {
                write(stream.get(), click);
            } else if (!write(stream.get(), silence)) {
                return;
            }
        }
    });
    std::this_thread::sleep_for(500ms);  // the sink settles at the stream's latency
    for (int i = 0; i < count; ++i) {
        clicks.push_back(Clock::now());
        clickWanted = true;
        std::this_thread::sleep_for(kSpacing);
    }
    done = true;
    feeder.join();
    return onsetsOf(clicks);
}

// The click and the silence after it go in one write, the stream's whole buffer, so
// that no underrun of the young stream splits them; it starts with its first
// millisecond, as a stream of 1 ms does.
std::vector<std::optional<double>> PlaybackClicks::intoNewStreams(int count, std::string& reason)
{
    constexpr std::size_t kFrames = 30 * kChunkFrames;
    const std::vector<std::int16_t> click = chunk(true, kFrames);
    std::vector<Clock::time_point> clicks;
    for (int i = 0; i < count; ++i) {
        clicks.push_back(Clock::now());
        Stream stream = openStream(kFrames * sizeof(std::int16_t), kChunkFrames * sizeof(std::int16_t), reason);
        if (!stream)
            return {};
        write(stream.get(), click);
        int error = 0;
        pa_simple_drain(stream.get(), &error);
        stream.reset();
        std::this_thread::sleep_for(kSpacing);
    }
    return onsetsOf(clicks);
}

}  // namespace bench_support
