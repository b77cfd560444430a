#pragma once
// The sound path's own floor: a click (a few ms of loud samples) written by this
// program into a playback stream of about 1 ms latency on the same server, timed
// from the moment it is asked for to its onset on the monitor, as a preview is timed
// from its act: into a stream that runs all the while, and into a stream opened for
// the click.

#include "MonitorRecorder.h"

#include <optional>
#include <string>
#include <vector>

namespace bench_support {

class PlaybackClicks {
public:
    using Clock = MonitorRecorder::Clock;

    explicit PlaybackClicks(const MonitorRecorder& recorder) : m_recorder(recorder) {}

    // `count` clicks into one stream that plays silence between them; the ms from each
    // write to its onset, none for a click not heard. Empty with `reason` set when
    // the stream does not open.
    std::vector<std::optional<double>> intoRunningStream(int count, std::string& reason);
    // `count` clicks, each into a stream opened for it at the click.
    std::vector<std::optional<double>> intoNewStreams(int count, std::string& reason);

private:
    std::vector<std::optional<double>> onsetsOf(const std::vector<Clock::time_point>& clicks) const;

    const MonitorRecorder& m_recorder;
};

}  // namespace bench_support
