#pragma once
// An audio output to the PulseAudio server (PipeWire's PulseAudio service included):
// a playback stream made when the source has something to play and closed once it is
// quiet. A corked stream would keep the sink at the latency it asked for, so that
// the server would go on waking for it. A stream the server drops (its sink gone, the
// server restarted) is let go and the source told; the next resume makes another,
// connecting to the server again when the connection went with it.

#include "platform/AudioOutput.h"

#include <chrono>
#include <memory>
#include <string>

struct pa_context;
struct pa_stream;
struct pa_threaded_mainloop;

namespace platform {

class PulseAudioOutput : public AudioOutput {
public:
    // An output connected to the server, its stream not yet made, or nullptr with
    // `reason` set (no server).
    static std::unique_ptr<PulseAudioOutput> open(AudioSource& source, const char* streamName,
                                                  double sampleRate, std::string& reason);
    ~PulseAudioOutput() override;
    PulseAudioOutput(const PulseAudioOutput&) = delete;
    PulseAudioOutput& operator=(const PulseAudioOutput&) = delete;

    // Makes the stream when there is none; it is closed again once the source says
    // it is quiet, so that while nothing sounds neither side wakes for it.
    void resume() override;

    // What the stream does, as the tests see it.
    struct State {
        bool streaming = false;      // a stream is made (or being made)
        int streamsMade = 0;         // since the output opened
        unsigned latencyUs = 0;      // asked of the stream now
        long long silentFrames = 0;  // of this stream, written as silence before its first block
        long long renderedFrames = 0;  // of this stream, rendered by the source
        long long playedUs = 0;      // of this stream, audio written since it started
    };
    State state() const;

    // The latency asked for when a stream starts (the server's buffer and the sink's
    // together): the first note after a pause is heard this soon. The stream then
    // widens it step by step to the steady latency, which wakes both sides far less
    // often while playing. The small steps stretch the first second or two of
    // playing by a few per cent instead of moving one note against the next.
    static constexpr unsigned kStartLatencyUs = 14000;
    static constexpr unsigned kSteadyLatencyUs = 60000;
    static constexpr unsigned kLatencyStepUs = 1000;
    static constexpr unsigned kLatencyStepEveryUs = 40000;  // of audio played

private:
    PulseAudioOutput(AudioSource& source, const char* streamName, double sampleRate);
    bool connect(std::string& reason);
    bool makeContext(bool mayStartServer);
    void dropContext();
    void openStream();
    void closeStream();
    void lose();
    void fill(std::size_t bytes);
    bool write(std::size_t bytes, bool render);
    void widenLatency();

    static void onContextState(pa_context* context, void* self);
    static void onStreamState(pa_stream* stream, void* self);
    static void onWrite(pa_stream* stream, std::size_t bytes, void* self);

    AudioSource& m_source;
    std::string m_streamName;
    unsigned m_sampleRate = 0;
    pa_threaded_mainloop* m_loop = nullptr;
    pa_context* m_context = nullptr;
    // Under the loop's lock from here on.
    pa_stream* m_stream = nullptr;  // none while quiet
    bool m_wanted = false;          // a stream waits for the connection
    int m_streamsMade = 0;
    long long m_silentFrames = 0;
    long long m_renderedFrames = 0;
    bool m_started = false;         // the stream's first request is answered
    std::chrono::steady_clock::time_point m_askedAt;  // when the stream was asked for
    unsigned m_latencyUs = 0;       // asked of the stream now
    long long m_playedUs = 0;       // audio written since the stream started
    long long m_nextStepUs = 0;     // when the latency widens next
};

}  // namespace platform
