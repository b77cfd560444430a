/*
 * Collects samples on a thread of its own while other threads ask about their timing. The reader
 * appends a fragment's samples and arrival stamp under one mutex, which the public queries take
 * too, so they see whole fragments. An onset query turns a clock time into a sample index through
 * the estimated time of sample 0, searches from there and turns the index found back into time.
 */
#include "MonitorRecorder.h"

#include <pulse/error.h>

#include <algorithm>
#include <cstdlib>

namespace bench_support {

MonitorRecorder::~MonitorRecorder()
{
    stop();
}

bool MonitorRecorder::start(const std::string& source, double fragmentMs, std::string& reason)
{
    const pa_sample_spec format{PA_SAMPLE_S16LE, kRate, 1};
    pa_buffer_attr attributes;
    attributes.maxlength = static_cast<std::uint32_t>(-1);
    attributes.tlength = static_cast<std::uint32_t>(-1);
    attributes.prebuf = static_cast<std::uint32_t>(-1);
    attributes.minreq = static_cast<std::uint32_t>(-1);
    const auto fragmentUs = static_cast<pa_usec_t>(fragmentMs * 1000);
    // Whole two-byte samples: 10 ms give 441 of them, 882 bytes. The fields set to -1 are left to
    // the server.
    attributes.fragsize = static_cast<std::uint32_t>(pa_usec_to_bytes(fragmentUs, &format));
    int error = 0;
    m_stream = pa_simple_new(nullptr, "Motivo bench recorder", PA_STREAM_RECORD, source.c_str(), "monitor", &format,
                             nullptr, &attributes, &error);
    if (!m_stream) {
        reason = std::string("the monitor does not record: ") + pa_strerror(error);
        return false;
    }
    m_stopping = false;
    m_reader = std::thread([this, bytes = attributes.fragsize] { read(bytes); });
    return true;
}

void MonitorRecorder::stop()
{
    // The reader uses the stream until it is joined, so freeing comes last. A repeated call finds
    // neither thread nor stream, so the destructor may follow an explicit stop.
    m_stopping = true;
    if (m_reader.joinable())
        m_reader.join();
    if (m_stream)
        pa_simple_free(m_stream);
    m_stream = nullptr;
}

// Each fragment is stamped the moment the read returns it.
void MonitorRecorder::read(std::size_t fragmentBytes)
{
    std::vector<std::int16_t> fragment(std::max<std::size_t>(fragmentBytes / 2, 1));
    while (!m_stopping) {
        int error = 0;
        if (pa_simple_read(m_stream, fragment.data(), fragment.size() * 2, &error) < 0)
            return;
        // Taken before the lock, so that waiting for a query does not make the arrival look later.
        const auto now = Clock::now();
        std::lock_guard lock(m_mutex);
        for (const std::int16_t sample : fragment) {
            if (std::abs(sample) > kOnsetLevel)
                m_lastLoud = static_cast<long long>(m_samples.size());
            m_samples.push_back(sample);
        }
        m_blocks.emplace_back(static_cast<long long>(m_samples.size()), now);
    }
}

MonitorRecorder::Clock::duration MonitorRecorder::samplesToDuration(long long count)
{
    return std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(double(count) / kRate));
}

// Delay only pushes a block's estimate later, so the smallest wins: 441 samples by 13 ms give 3
// ms, 882 by 21 ms give 1 ms, hence 1 ms. With no block in range the result is time_point::max().
// The caller holds m_mutex.
MonitorRecorder::Clock::time_point MonitorRecorder::originNear(Clock::time_point when, Clock::duration around) const
{
    // Blocks arrive in clock order.
    const auto byArrival = [](const std::pair<long long, Clock::time_point>& block, Clock::time_point time) {
        return block.second < time;
    };
    auto best = Clock::time_point::max();
    for (auto block = std::lower_bound(m_blocks.begin(), m_blocks.end(), when - around, byArrival);
         block != m_blocks.end() && block->second <= when + around; ++block)
        best = std::min(best, block->second - samplesToDuration(block->first));
    return best;
}

// Quiet is counted from `start` on, so a loud sample among the first 88 (44100 / 500) is passed
// over. The caller holds m_mutex.
long long MonitorRecorder::onsetFrom(long long start) const
{
    long long quiet = 0;
    for (long long i = std::max(0LL, start); i < static_cast<long long>(m_samples.size()); ++i) {
        const bool loud = std::abs(m_samples[static_cast<std::size_t>(i)]) > kOnsetLevel;
        if (loud && quiet >= kQuietBeforeOnset)
            return i;
        quiet = loud ? 0 : quiet + 1;
    }
    return -1;
}

std::optional<double> MonitorRecorder::onsetAfterMs(Clock::time_point when) const
{
    // About 220 samples, room for the 88 quiet ones to gather before `when`; an onset ahead of
    // `when` gives a negative result.
    constexpr auto kEarly = std::chrono::milliseconds(5);
    std::lock_guard lock(m_mutex);
    const auto origin = originNear(when, std::chrono::milliseconds(500));
    if (origin == Clock::time_point::max())
        return std::nullopt;
    const double from = std::chrono::duration<double>(when - kEarly - origin).count() * kRate;
    const long long onset = onsetFrom(static_cast<long long>(from));
    if (onset < 0)
        return std::nullopt;
    return std::chrono::duration<double, std::milli>(origin + samplesToDuration(onset) - when).count();
}

MonitorRecorder::Clock::time_point MonitorRecorder::latestArrival() const
{
    std::lock_guard lock(m_mutex);
    return m_blocks.empty() ? Clock::time_point::min() : m_blocks.back().second;
}

double MonitorRecorder::quietTailMs() const
{
    std::lock_guard lock(m_mutex);
    // While nothing loud has come, m_lastLoud is -1 and the whole recording counts as quiet.
    const auto quiet = static_cast<long long>(m_samples.size()) - 1 - m_lastLoud;
    return 1000.0 * static_cast<double>(quiet) / kRate;
}

}  // namespace bench_support
