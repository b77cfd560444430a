#include "platform/PulseAudioOutput.h"

#include "platform/RealtimeKit.h"

#include <pulse/pulseaudio.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <iostream>
#include <utility>

namespace platform {

namespace {

constexpr const char* kClientName = "Motivo";
constexpr std::size_t kFrameBytes = 2 * sizeof(float);

// The loop's lock for one scope: the loop's thread holds it while it runs callbacks.
class LoopLock {
public:
    explicit LoopLock(pa_threaded_mainloop* loop) : m_loop(loop) { pa_threaded_mainloop_lock(m_loop); }
    ~LoopLock() { pa_threaded_mainloop_unlock(m_loop); }
    LoopLock(const LoopLock&) = delete;
    LoopLock& operator=(const LoopLock&) = delete;

private:
    pa_threaded_mainloop* m_loop;
};

// The whole way to the sink is `latencyUs`: the server shares it between the sink's
// buffer and ours, and asks for `requestUs` at a time, so that a message waits for
// its block no longer than that.
pa_buffer_attr latencyAttributes(unsigned latencyUs, unsigned requestUs, const pa_sample_spec& spec)
{
    pa_buffer_attr attributes;
    attributes.maxlength = static_cast<std::uint32_t>(-1);
    attributes.tlength = static_cast<std::uint32_t>(pa_usec_to_bytes(latencyUs, &spec));
    attributes.prebuf = static_cast<std::uint32_t>(-1);
    attributes.minreq = static_cast<std::uint32_t>(pa_usec_to_bytes(requestUs, &spec));
    attributes.fragsize = static_cast<std::uint32_t>(-1);
    return attributes;
}

}  // namespace

std::unique_ptr<PulseAudioOutput> PulseAudioOutput::open(AudioSource& source, const char* streamName,
                                                         double sampleRate, std::string& reason,
                                                         unsigned narrowAfterUs, unsigned ringOutUs)
{
    std::unique_ptr<PulseAudioOutput> output(
        new PulseAudioOutput(source, streamName, sampleRate, narrowAfterUs, ringOutUs));
    if (!output->connect(reason))
        return nullptr;
    // Blocks are rendered in the loop's callbacks: on a busy machine a thread of
    // ordinary priority runs the server dry. Without RealtimeKit the process asks
    // for itself, and where it may not the thread stays as it is.
    long loopThread = 0;
    {
        const LoopLock lock(output->m_loop);
        loopThread = output->m_loopThread;
    }
    if (loopThread != 0 && !makeThreadRealtime(loopThread, kRenderThreadPriority))
        makeThreadRealtimeItself(loopThread, kRenderThreadPriority);
    return output;
}

PulseAudioOutput::PulseAudioOutput(AudioSource& source, const char* streamName, double sampleRate,
                                   unsigned narrowAfterUs, unsigned ringOutUs)
    : m_source(source), m_streamName(streamName), m_sampleRate(static_cast<unsigned>(sampleRate)),
      m_narrowAfterFrames(static_cast<long long>(narrowAfterUs) * m_sampleRate / 1000000), m_ringOutUs(ringOutUs),
      m_kept(2 * kKeptFrames, 0.0f)
{
}

PulseAudioOutput::~PulseAudioOutput()
{
    if (!m_loop)
        return;
    {
        const LoopLock lock(m_loop);
        closeStream();
        dropContext();
        if (m_ringOutEnd) {
            pa_mainloop_api* api = pa_threaded_mainloop_get_api(m_loop);
            api->time_free(m_ringOutEnd);
        }
    }
    pa_threaded_mainloop_stop(m_loop);
    pa_threaded_mainloop_free(m_loop);
}

bool PulseAudioOutput::makeContext(bool mayStartServer)
{
    m_context = pa_context_new(pa_threaded_mainloop_get_api(m_loop), kClientName);
    if (!m_context)
        return false;
    pa_context_set_state_callback(m_context, onContextState, this);
    return pa_context_connect(m_context, nullptr, mayStartServer ? PA_CONTEXT_NOFLAGS : PA_CONTEXT_NOAUTOSPAWN,
                              nullptr)
        >= 0;
}

void PulseAudioOutput::dropContext()
{
    if (!m_context)
        return;
    pa_context_set_state_callback(m_context, nullptr, nullptr);
    pa_context_disconnect(m_context);
    pa_context_unref(m_context);
    m_context = nullptr;
}

bool PulseAudioOutput::connect(std::string& reason)
{
    m_loop = pa_threaded_mainloop_new();
    if (!m_loop) {
        reason = "PulseAudio: no main loop";
        return false;
    }
    if (!makeContext(true)) {
        reason = m_context ? std::string("PulseAudio: ") + pa_strerror(pa_context_errno(m_context))
                           : "PulseAudio: no context";
        return false;
    }
    if (pa_threaded_mainloop_start(m_loop) < 0) {
        reason = "PulseAudio: the main loop does not start";
        return false;
    }
    const LoopLock lock(m_loop);
    for (;;) {
        const pa_context_state_t state = pa_context_get_state(m_context);
        if (state == PA_CONTEXT_READY)
            return true;
        if (!PA_CONTEXT_IS_GOOD(state)) {
            reason = std::string("PulseAudio: ") + pa_strerror(pa_context_errno(m_context));
            return false;
        }
        pa_threaded_mainloop_wait(m_loop);
    }
}

// A connection the server ended (a restart) is made again, without starting a server
// of our own; the stream follows once it is ready. Nothing here waits for the server.
void PulseAudioOutput::resume()
{
    const LoopLock lock(m_loop);
    if (m_stream || m_wanted)
        return;
    m_wanted = true;
    const pa_context_state_t state = m_context ? pa_context_get_state(m_context) : PA_CONTEXT_FAILED;
    if (state == PA_CONTEXT_READY) {
        openStream();
        return;
    }
    if (PA_CONTEXT_IS_GOOD(state))
        return;  // still connecting: the stream is made once it is ready
    dropContext();
    if (!makeContext(false) && m_wanted)
        lose();  // unless its failure was already told
}

PulseAudioOutput::State PulseAudioOutput::state() const
{
    const LoopLock lock(m_loop);
    return {m_stream != nullptr || m_wanted, m_streamsMade, m_stream ? m_askedUs : 0, m_streamSteady, m_silentFrames,
            m_renderedFrames, m_underruns, m_earlyWidenings, m_cuts, m_cutFrames};
}

// No stream, and none coming: the source takes in what it was sent, and the next
// message resumes the output again.
void PulseAudioOutput::lose()
{
    m_wanted = false;
    closeStream();
    m_source.stopped();
}

void PulseAudioOutput::openStream()
{
    m_wanted = false;
    const pa_sample_spec spec{PA_SAMPLE_FLOAT32NE, m_sampleRate, 2};
    m_stream = pa_stream_new(m_context, m_streamName.c_str(), &spec, nullptr);
    if (!m_stream) {
        lose();
        return;
    }
    ++m_streamsMade;
    pa_stream_set_state_callback(m_stream, onStreamState, this);
    pa_stream_set_write_callback(m_stream, onWrite, this);
    pa_stream_set_underflow_callback(m_stream, onUnderflow, this);
    m_started = false;
    m_settingLatency = false;
    m_askedAt = std::chrono::steady_clock::now();
    m_silentFrames = 0;
    m_renderedFrames = 0;
    m_writtenFrames = 0;
    m_streamUnderruns = 0;
    m_streamEarlyWidenings = 0;
    m_lastFill = {};
    m_streamSteady = m_steady;
    m_askedUs = wantedLatencyUs();
    const pa_buffer_attr attributes = latencyAttributes(m_askedUs, requestUs(m_askedUs, m_streamSteady), spec);
    if (pa_stream_connect_playback(m_stream, nullptr, &attributes, PA_STREAM_ADJUST_LATENCY, nullptr, nullptr) < 0)
        lose();
}

// What is still queued is the silence the source rendered before it said it was quiet.
void PulseAudioOutput::closeStream()
{
    if (!m_stream)
        return;
    if (m_cutTiming) {
        pa_operation_cancel(m_cutTiming);
        pa_operation_unref(m_cutTiming);
        m_cutTiming = nullptr;
    }
    pa_stream_set_write_callback(m_stream, nullptr, nullptr);
    pa_stream_set_state_callback(m_stream, nullptr, nullptr);
    pa_stream_set_underflow_callback(m_stream, nullptr, nullptr);
    pa_stream_disconnect(m_stream);
    pa_stream_unref(m_stream);
    m_stream = nullptr;
    // Once a stream, not while idle: what a user can tell of dropouts, and a bench reads.
    std::cerr << "sound stream closed: " << m_streamUnderruns << " underruns, " << m_streamEarlyWidenings
              << " widenings before one, latency " << m_askedUs / 1000.0 << " ms" << std::endl;
    // Nothing is left to ring out: the program wakes for it no more.
    if (m_ringOutEnd)
        pa_threaded_mainloop_get_api(m_loop)->time_restart(m_ringOutEnd, nullptr);
}

// On the loop's thread. A new stream's first request fills its whole buffer, which the
// sink plays at once. For notes played in time the source's first block goes at its
// end, behind silence for the part of the latency the stream did not take to start:
// the first message, which asked for the stream and starts that block, then sounds
// the latency after it came, as every message after it does once the stream runs.
// Anything else (a candidate heard as it is picked) is heard as soon as the sink
// plays: its block comes first.
void PulseAudioOutput::fill(std::size_t bytes)
{
    bytes -= bytes % kFrameBytes;
    const bool firstRequestOfStream = !std::exchange(m_started, true);
    if (firstRequestOfStream && m_streamSteady) {
        const double waitedUs =
            std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - m_askedAt).count();
        const FirstRequest first = firstRequest(bytes / kFrameBytes, m_askedUs, waitedUs, m_sampleRate);
        if (first.silentFrames > 0 && !write(first.silentFrames * kFrameBytes, Frames::Silent))
            return;
        bytes = first.renderedFrames * kFrameBytes;
    }
    if (bytes > 0 && write(bytes, Frames::Rendered)) {
        narrowLatency(bytes / kFrameBytes);
        watchFill();
    }
}

// On the loop's thread, after a steady stream's write. The write before it filled
// the queue as far as the server asked, and it has played since: what this write
// found left is the server's buffer less that while. A thread that answered so late
// that less than half the time between the server's request and its running dry
// was left takes a step more before the next such delay runs the server dry.
void PulseAudioOutput::watchFill()
{
    const auto now = std::chrono::steady_clock::now();
    const auto last = std::exchange(m_lastFill, now);
    if (!m_streamSteady || last == std::chrono::steady_clock::time_point{} || m_settingLatency)
        return;
    const pa_buffer_attr* granted = pa_stream_get_buffer_attr(m_stream);
    if (!granted)
        return;
    const pa_sample_spec* spec = pa_stream_get_sample_spec(m_stream);
    const double sinceUs = std::chrono::duration<double, std::micro>(now - last).count();
    if (!runsLow(sinceUs, static_cast<double>(pa_bytes_to_usec(granted->tlength, spec)),
                 static_cast<double>(pa_bytes_to_usec(granted->minreq, spec))))
        return;
    ++m_earlyWidenings;
    ++m_streamEarlyWidenings;
    stepWider();
}

bool PulseAudioOutput::runsLow(double sinceLastFillUs, double bufferUs, double requestUs)
{
    return bufferUs - sinceLastFillUs < (bufferUs - requestUs) / 2;
}

PulseAudioOutput::FirstRequest PulseAudioOutput::firstRequest(std::size_t frames, unsigned latencyUs,
                                                              double waitedUs, unsigned sampleRate)
{
    const double silence = std::max(0.0, latencyUs - waitedUs) / 1e6 * sampleRate;
    const std::size_t silent = std::min(frames, static_cast<std::size_t>(silence));
    return {silent, frames - silent};
}

bool PulseAudioOutput::write(std::size_t bytes, Frames what, std::size_t replacedBytes, long long guardFrames)
{
    m_writtenFrames -= static_cast<long long>(replacedBytes / kFrameBytes);
    auto offset = -static_cast<std::int64_t>(replacedBytes);
    bool fadePending = guardFrames > 0;
    while (bytes > 0) {
        void* data = nullptr;
        std::size_t size = bytes;
        if (pa_stream_begin_write(m_stream, &data, &size) < 0 || !data)
            return false;
        size = std::min(size, bytes);
        size -= size % kFrameBytes;
        if (size == 0) {
            pa_stream_cancel_write(m_stream);
            return false;
        }
        auto* frames = static_cast<float*>(data);
        const int count = static_cast<int>(size / kFrameBytes);
        const int guard = static_cast<int>(std::min<long long>(count, guardFrames));
        readKept(frames, guard);
        keep(frames, guard);
        guardFrames -= guard;
        float* own = frames + 2 * guard;
        const int ownCount = count - guard;
        bool more = true;
        if (ownCount > 0 && what == Frames::Rendered) {
            more = m_source.render(own, ownCount);
            m_renderedFrames += ownCount;
        } else if (ownCount > 0) {
            std::fill(own, own + 2 * ownCount, 0.0f);
            m_silentFrames += ownCount;
        }
        if (ownCount > 0 && std::exchange(fadePending, false)) {
            float old[2 * kFadeFrames];
            const int fade = std::min(ownCount, kFadeFrames);
            readKept(old, fade);
            fadeIn(own, old, fade);
        }
        keep(own, ownCount);
        pa_stream_write(m_stream, data, size, nullptr, std::exchange(offset, 0), PA_SEEK_RELATIVE);
        if (!more) {
            closeStream();
            return false;
        }
        bytes -= size;
    }
    return true;
}

template <typename Copy>
void PulseAudioOutput::forKeptRuns(int count, Copy copy) const
{
    auto at = static_cast<std::size_t>(m_writtenFrames % kKeptFrames);
    for (int done = 0; done < count;) {
        const int run = static_cast<int>(std::min<std::size_t>(static_cast<std::size_t>(count - done), kKeptFrames - at));
        copy(2 * at, 2 * static_cast<std::size_t>(done), 2 * static_cast<std::size_t>(run));
        done += run;
        at = 0;
    }
}

void PulseAudioOutput::keep(const float* frames, int count)
{
    forKeptRuns(count, [&](std::size_t kept, std::size_t from, std::size_t samples) {
        std::copy_n(frames + from, samples, m_kept.begin() + static_cast<std::ptrdiff_t>(kept));
    });
    m_writtenFrames += count;
}

void PulseAudioOutput::readKept(float* frames, int count) const
{
    forKeptRuns(count, [&](std::size_t kept, std::size_t to, std::size_t samples) {
        std::copy_n(m_kept.begin() + static_cast<std::ptrdiff_t>(kept), samples, frames + to);
    });
}

void PulseAudioOutput::fadeIn(float* fresh, const float* old, int count)
{
    for (int frame = 0; frame < count; ++frame) {
        const float in = static_cast<float>(frame + 1) / static_cast<float>(count + 1);
        for (int channel = 0; channel < 2; ++channel) {
            float& sample = fresh[2 * frame + channel];
            sample = in * sample + (1.0f - in) * old[2 * frame + channel];
        }
    }
}

long long PulseAudioOutput::framesToCut(long long queuedFrames, unsigned sampleRate)
{
    const long long lead = static_cast<long long>(kCutLeadUs) * sampleRate / 1000000;
    const long long frames = std::min(queuedFrames - lead, kKeptFrames);
    return frames > kGuardFrames + kFadeFrames ? frames : 0;
}

// The server is asked where it plays now; the cut follows its answer, and takes in
// whatever else the source was given meanwhile (the other notes of a chord).
void PulseAudioOutput::hurry()
{
    // Notes played in time are never cut, and their messages do not take the loop's
    // lock: a sender preempted while holding it would keep a real-time render
    // thread waiting on a busy machine.
    if (m_inTime.load(std::memory_order_relaxed))
        return;
    const LoopLock lock(m_loop);
    if (m_steady || m_cutTiming || !m_stream || !m_started || pa_stream_get_state(m_stream) != PA_STREAM_READY)
        return;
    m_cutTiming = pa_stream_update_timing_info(m_stream, onTimingForCut, this);
}

// On the loop's thread. The write index is the server's, kept up to date by every
// write since its answer, so that the queue is known to the frame; the sink gives
// back what it took of it ahead of its playing.
void PulseAudioOutput::cut()
{
    const pa_timing_info* timing = pa_stream_get_timing_info(m_stream);
    pa_usec_t playedUs = 0;
    if (!timing || timing->write_index_corrupt || pa_stream_get_time(m_stream, &playedUs) < 0)
        return;
    const auto played = static_cast<std::int64_t>(pa_usec_to_bytes(playedUs, pa_stream_get_sample_spec(m_stream)));
    const long long frames = framesToCut((timing->write_index - played) / static_cast<std::int64_t>(kFrameBytes),
                                         m_sampleRate);
    if (frames == 0 || frames > m_writtenFrames)
        return;
    ++m_cuts;
    m_cutFrames = frames;
    const long long fresh = frames - kGuardFrames;
    const long long first = std::min(fresh, kFirstCutFrames);
    if (write(static_cast<std::size_t>(kGuardFrames + first) * kFrameBytes, Frames::Rendered,
              static_cast<std::size_t>(frames) * kFrameBytes, kGuardFrames)
        && fresh > first)
        write(static_cast<std::size_t>(fresh - first) * kFrameBytes, Frames::Rendered);
}

void PulseAudioOutput::onTimingForCut(pa_stream* stream, int success, void* self)
{
    auto* output = static_cast<PulseAudioOutput*>(self);
    if (stream != output->m_stream || !output->m_cutTiming)
        return;
    pa_operation_unref(std::exchange(output->m_cutTiming, nullptr));
    if (success && !output->m_steady)
        output->cut();
}

// The buffers ran dry before the next block came: the machine cannot keep up at this
// latency, so the stream takes a step more, and keeps it for a while. The server may
// run dry once more while it changes the stream's buffers: that is no further step.
void PulseAudioOutput::widenLatency()
{
    ++m_underruns;
    ++m_streamUnderruns;
    stepWider();
}

void PulseAudioOutput::stepWider()
{
    m_cleanFrames = 0;
    const unsigned most = m_streamSteady ? kMostSteadyLatencyUs : kMostLatencyUs;
    if (m_settingLatency || m_askedUs >= most)
        return;
    (m_streamSteady ? m_steadyLatencyUs : m_latencyUs) = std::min(m_askedUs + kLatencyStepUs, most);
    askLatency();
}

// After a while of audio without an underrun (in this stream or the ones before it)
// or an early step, a step back of the latency in use: a passing load on the machine
// does not slow every later preview, nor a late answer that never ran the server dry
// delay every later piece's first note. A steady stream steps back its own latency
// only, for it tells nothing of how the previews' fares. A narrower buffer only makes
// the server ask for less until it is down to it.
void PulseAudioOutput::narrowLatency(std::size_t framesWritten)
{
    m_cleanFrames += static_cast<long long>(framesWritten);
    unsigned& latencyUs = m_streamSteady ? m_steadyLatencyUs : m_latencyUs;
    const unsigned leastUs = m_streamSteady ? kSteadyLatencyUs : kLatencyUs;
    if (latencyUs <= leastUs || m_settingLatency || m_cleanFrames < m_narrowAfterFrames)
        return;
    m_cleanFrames = 0;
    latencyUs -= kLatencyStepUs;
    askLatency();
}

// PulseAudio keeps half the latency less two requests in the sink, the rest in the
// stream's queue, and asks again once a request's worth of the queue is played: the
// server runs dry half the latency after it asks, whatever the request. The sink's
// part is what a cut cannot reach for sure (a null sink mixes a whole block of it
// ahead), so a steady stream asks for as much at a time as leaves the sink its
// share of the steady latency at its least.
unsigned PulseAudioOutput::requestUs(unsigned latencyUs, bool steady)
{
    return steady ? std::max(latencyUs / 4, latencyUs / 2 - kSteadySinkUs) : latencyUs / 4;
}

unsigned PulseAudioOutput::wantedLatencyUs() const
{
    return m_streamSteady ? std::max(m_steadyLatencyUs, m_latencyUs) : m_latencyUs;
}

// Notes played in time widen the running stream at once. When they end, what still
// sounds (the last chord's release) rings out at the latency it was played at: a
// switch to the small latency there runs the server dry. The next stream is the
// previews' again, and so is this one if it runs on past the ring-out (a pad held
// under the previews keeps it running).
void PulseAudioOutput::setSteady(bool steady)
{
    const LoopLock lock(m_loop);
    m_steady = steady;
    m_inTime.store(steady, std::memory_order_relaxed);
    if (steady || !m_stream) {
        takeStreamSteady(steady);
    } else if (m_streamSteady) {
        startRingOut();
    }
}

void PulseAudioOutput::startRingOut()
{
    pa_mainloop_api* api = pa_threaded_mainloop_get_api(m_loop);
    timeval at{};
    pa_gettimeofday(&at);
    pa_timeval_add(&at, m_ringOutUs);
    if (m_ringOutEnd)
        api->time_restart(m_ringOutEnd, &at);
    else
        m_ringOutEnd = api->time_new(api, &at, onRingOutEnded, this);
}

// On the loop's thread. Notes played in time again since, or the stream closed
// meanwhile: there is nothing to step back from.
void PulseAudioOutput::ringOutEnded()
{
    if (!m_steady && m_stream && m_streamSteady)
        takeStreamSteady(false);
}

// The stream's buffers become the steady ones, or the previews'; the clean while
// that narrows the previews' latency starts again.
void PulseAudioOutput::takeStreamSteady(bool steady)
{
    m_streamSteady = steady;
    m_lastFill = {};
    m_cleanFrames = 0;
    followWantedLatency();
}

void PulseAudioOutput::onRingOutEnded(pa_mainloop_api*, pa_time_event*, const struct timeval*, void* self)
{
    static_cast<PulseAudioOutput*>(self)->ringOutEnded();
}

// A stream still connecting takes the wanted latency once it is ready.
void PulseAudioOutput::followWantedLatency()
{
    if (m_stream && pa_stream_get_state(m_stream) == PA_STREAM_READY && m_askedUs != wantedLatencyUs())
        askLatency();
}

// The running stream's buffers take the wanted latency.
void PulseAudioOutput::askLatency()
{
    m_askedUs = wantedLatencyUs();
    const pa_buffer_attr attributes =
        latencyAttributes(m_askedUs, requestUs(m_askedUs, m_streamSteady), *pa_stream_get_sample_spec(m_stream));
    if (pa_operation* operation = pa_stream_set_buffer_attr(m_stream, &attributes, onLatencySet, this)) {
        m_settingLatency = true;
        pa_operation_unref(operation);
    }
}

// A connection made again opens the stream that waits for it, or gives it up.
void PulseAudioOutput::onContextState(pa_context* context, void* self)
{
    auto* output = static_cast<PulseAudioOutput*>(self);
    if (pa_threaded_mainloop_in_thread(output->m_loop))
        output->m_loopThread = gettid();
    const pa_context_state_t state = pa_context_get_state(context);
    if (output->m_wanted && state == PA_CONTEXT_READY)
        output->openStream();
    else if (output->m_wanted && !PA_CONTEXT_IS_GOOD(state))
        output->lose();
    pa_threaded_mainloop_signal(output->m_loop, 0);
}

// A stream the server dropped (its sink gone, the client killed, the connection lost)
// is let go; the next message makes another.
void PulseAudioOutput::onStreamState(pa_stream* stream, void* self)
{
    auto* output = static_cast<PulseAudioOutput*>(self);
    if (stream != output->m_stream)
        return;
    const pa_stream_state_t state = pa_stream_get_state(stream);
    if (!PA_STREAM_IS_GOOD(state))
        output->lose();
    else
        output->followWantedLatency();  // it may have turned steady while it connected
}

void PulseAudioOutput::onWrite(pa_stream*, std::size_t bytes, void* self)
{
    static_cast<PulseAudioOutput*>(self)->fill(bytes);
}

// Also when the stream is closed before the server answered: the next one starts
// at the new latency.
void PulseAudioOutput::onLatencySet(pa_stream*, int, void* self)
{
    static_cast<PulseAudioOutput*>(self)->m_settingLatency = false;
}

void PulseAudioOutput::onUnderflow(pa_stream* stream, void* self)
{
    auto* output = static_cast<PulseAudioOutput*>(self);
    if (stream == output->m_stream)
        output->widenLatency();
}

}  // namespace platform
