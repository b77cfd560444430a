#pragma once
// An audio output to the PulseAudio server (PipeWire's PulseAudio service included):
// a playback stream made when the source has something to play and closed once it is
// quiet. A corked stream would keep the sink at the latency it asked for, so that
// the server would go on waking for it. A stream the server drops (its sink gone, the
// server restarted) is let go and the source told; the next resume makes another,
// connecting to the server again when the connection went with it.

#include "platform/AudioOutput.h"

#include <atomic>
#include <chrono>
#include <cstddef>
#include <memory>
#include <string>
#include <vector>

struct pa_context;
struct pa_operation;
struct pa_mainloop_api;
struct pa_time_event;
struct pa_stream;
struct pa_threaded_mainloop;

namespace platform {

class PulseAudioOutput : public AudioOutput {
public:
    // An output connected to the server, its stream not yet made, or nullptr with
    // `reason` set (no server). A widened latency steps back after `narrowAfterUs`
    // of audio without an underrun.
    static std::unique_ptr<PulseAudioOutput> open(AudioSource& source, const char* streamName,
                                                  double sampleRate, std::string& reason,
                                                  unsigned narrowAfterUs = kNarrowAfterUs,
                                                  unsigned ringOutUs = kRingOutUs);
    ~PulseAudioOutput() override;
    PulseAudioOutput(const PulseAudioOutput&) = delete;
    PulseAudioOutput& operator=(const PulseAudioOutput&) = delete;

    // Makes the stream when there is none; it is closed again once the source says
    // it is quiet, so that while nothing sounds neither side wakes for it.
    void resume() override;
    // A steady stream asks for the steady latency (or its preview latency, when
    // that is wider): a running stream takes the change as its buffers fill or drain.
    void setSteady(bool steady) override;
    // What the source was just given is played ahead of what the stream holds beyond
    // a lead (notes ringing out at the steady latency, or a latency widened by
    // underruns): the stream's queue from there on is written again, the old frames
    // for a guard, then the source's, faded in over them; the rest of what rang out
    // is skipped. Notes played in time are never cut.
    void hurry() override;

    // What the stream does, as the tests see it.
    struct State {
        bool streaming = false;      // a stream is made (or being made)
        int streamsMade = 0;         // since the output opened
        unsigned latencyUs = 0;      // asked of the stream now
        bool steady = false;
        long long silentFrames = 0;  // of this stream, written as silence before its first block
        long long renderedFrames = 0;  // of this stream, rendered by the source
        int underruns = 0;           // since the output opened
        int earlyWidenings = 0;      // steps taken before an underrun, since the output opened
        int cuts = 0;                // since the output opened
        long long cutFrames = 0;     // of the stream's queue the last cut replaced
    };
    State state() const;

    // A new stream's first request of `frames`: the silence before the source's first
    // block (the part of the latency the stream did not take to start, `waitedUs`),
    // and the source's frames after it, together the request and no more.
    struct FirstRequest {
        std::size_t silentFrames = 0;
        std::size_t renderedFrames = 0;
    };
    static FirstRequest firstRequest(std::size_t frames, unsigned latencyUs, double waitedUs, unsigned sampleRate);

    // Whether a steady stream's write finds its queue low: `sinceLastFillUs` after the
    // write before it, of a server buffer of `bufferUs` that asks for `requestUs` at a
    // time, less than half of the time between a request and running dry is left.
    static bool runsLow(double sinceLastFillUs, double bufferUs, double requestUs);

    // How much of `queuedFrames` (written and not yet heard) a hurry writes again:
    // all but the lead, as far back as the frames written are kept; none when that
    // is hardly more than the guard and the fade, so that nothing would be heard
    // sooner.
    static long long framesToCut(long long queuedFrames, unsigned sampleRate);
    // Fades the first `count` interleaved frames of `fresh` in from `old`.
    static void fadeIn(float* fresh, const float* old, int count);

    // The latency asked for (the server's buffer and the sink's together): a message
    // is heard this soon after it came. The server asks for a quarter of it at a time.
    static constexpr unsigned kLatencyUs = 6000;
    // Asked while notes play in time: the server asks for more half of it before its
    // queue would run out, time enough for a render thread of ordinary priority on a
    // machine with every core busy (at 30 ms it ran dry some 20 times in two
    // minutes). A piece's first note is heard this soon after its first message.
    static constexpr unsigned kSteadyLatencyUs = 60000;
    // Each underrun widens the latency in use by a step, up to the most; each while
    // of audio without one narrows the latency in use a step, down to its least.
    static constexpr unsigned kLatencyStepUs = 2000;
    static constexpr unsigned kMostLatencyUs = 60000;
    // The sink's part of a steady latency: what the server kept there at 30 ms.
    static constexpr unsigned kSteadySinkUs = 7500;
    // What the server is asked for at a time: a quarter of the latency, or for a
    // steady stream as much as leaves the sink kSteadySinkUs.
    static unsigned requestUs(unsigned latencyUs, bool steady);
    // The steady latency's most: a piece's first note still within 100 ms of its
    // message, less the time the stream takes to start.
    static constexpr unsigned kMostSteadyLatencyUs = 80000;
    static constexpr unsigned kNarrowAfterUs = 30000000;
    // How long what still sounds after notes played in time rings out at the steady
    // latency: past a last chord's release and the quiet that closes the stream, for
    // a change of latency runs the server dry. A stream that runs on past it (held
    // notes, a pad under the previews) takes the previews' latency again.
    static constexpr unsigned kRingOutUs = 3000000;
    // A cut lies this far ahead of what the sink plays, by the server's last word:
    // time to render its first frames and for the server to take them.
    static constexpr unsigned kCutLeadUs = 3000;
    // A sink gives back less than it holds (the null sink 1 to 2.5 ms less, an ALSA
    // sink keeps a safeguard of 1.3 ms): a cut's first frames are the old ones, so
    // that the sound runs on wherever the sink takes the new frames up, and the fade
    // after them is heard whole.
    static constexpr long long kGuardFrames = 128;
    // The frames written last, by their place in the stream: more than the widest
    // latency (3528 frames at 44.1 kHz), so that any part of the queue can be cut.
    static constexpr long long kKeptFrames = 4096;
    static constexpr int kFadeFrames = 64;
    // A cut's first frames go to the server before the rest is rendered.
    static constexpr long long kFirstCutFrames = 256;

private:
    PulseAudioOutput(AudioSource& source, const char* streamName, double sampleRate, unsigned narrowAfterUs,
                     unsigned ringOutUs);
    bool connect(std::string& reason);
    bool makeContext(bool mayStartServer);
    void dropContext();
    void openStream();
    void closeStream();
    void lose();
    void fill(std::size_t bytes);
    // What a write writes after its guard: the source's frames, or silence.
    enum class Frames { Rendered, Silent };
    // Writes `bytes` of frames after what is written, or over the last
    // `replacedBytes` of it; false when the stream is gone. A cut's write begins
    // with `guardFrames` of the frames written before at the same place, and the
    // source's fade in over the old ones after them: guard and new frames go to
    // the server together, so that its queue never ends short of where it ended
    // (it would run dry while the new frames were rendered).
    bool write(std::size_t bytes, Frames what, std::size_t replacedBytes = 0, long long guardFrames = 0);
    // Copies `count` frames into the kept ones from the write index on, or out of
    // them, in the one or two runs they lie in.
    void keep(const float* frames, int count);
    void readKept(float* frames, int count) const;
    template <typename Copy>
    void forKeptRuns(int count, Copy copy) const;
    void cut();
    void widenLatency();
    void watchFill();
    void stepWider();
    void narrowLatency(std::size_t framesWritten);
    unsigned wantedLatencyUs() const;
    void askLatency();
    void followWantedLatency();
    void startRingOut();
    void ringOutEnded();
    void takeStreamSteady(bool steady);

    static void onContextState(pa_context* context, void* self);
    static void onStreamState(pa_stream* stream, void* self);
    static void onWrite(pa_stream* stream, std::size_t bytes, void* self);
    static void onUnderflow(pa_stream* stream, void* self);
    static void onLatencySet(pa_stream* stream, int success, void* self);
    static void onTimingForCut(pa_stream* stream, int success, void* self);
    static void onRingOutEnded(pa_mainloop_api* api, pa_time_event* event, const struct timeval* at, void* self);

    AudioSource& m_source;
    std::string m_streamName;
    unsigned m_sampleRate = 0;
    long long m_narrowAfterFrames = 0;
    unsigned m_ringOutUs = 0;
    pa_threaded_mainloop* m_loop = nullptr;
    pa_context* m_context = nullptr;
    std::atomic<bool> m_inTime{false};  // m_steady, read without the loop's lock
    // Under the loop's lock from here on.
    long m_loopThread = 0;          // the loop's thread, which renders; once it ran a callback
    pa_stream* m_stream = nullptr;  // none while quiet
    bool m_wanted = false;          // a stream waits for the connection
    int m_streamsMade = 0;
    long long m_silentFrames = 0;
    long long m_renderedFrames = 0;
    bool m_started = false;         // the stream's first request is answered
    std::chrono::steady_clock::time_point m_askedAt;  // when the stream was asked for
    unsigned m_latencyUs = kLatencyUs;  // the previews', widened by underruns
    unsigned m_steadyLatencyUs = kSteadyLatencyUs;  // the steady one, widened by underruns
    bool m_steady = false;          // notes are played in time
    // The stream's buffers are the steady ones: from the start of notes played in time
    // until the stream closes, so their ring-out is not cut to the small latency.
    bool m_streamSteady = false;
    pa_time_event* m_ringOutEnd = nullptr;  // made at the first ring-out, then restarted
    unsigned m_askedUs = 0;         // of the stream that is made
    int m_underruns = 0;
    int m_streamUnderruns = 0;      // of the stream that is made
    int m_earlyWidenings = 0;
    int m_streamEarlyWidenings = 0;
    std::chrono::steady_clock::time_point m_lastFill;  // of the steady stream; none before its first
    bool m_settingLatency = false;        // the server has not yet taken the new latency
    long long m_cleanFrames = 0;    // written since the last underrun or step back
    long long m_writtenFrames = 0;  // the stream's write index
    std::vector<float> m_kept;      // the last kKeptFrames written, at their index modulo
    pa_operation* m_cutTiming = nullptr;  // the server is asked where it plays, for a cut
    int m_cuts = 0;
    long long m_cutFrames = 0;
};

}  // namespace platform
