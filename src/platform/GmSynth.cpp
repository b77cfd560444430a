#include "platform/GmSynth.h"

#include <dlfcn.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <iterator>
#include <utility>

namespace platform {

namespace {

// FluidSynth reports through its log; its warnings (missing drum presets and the
// like) are noise for our users, its errors become the reason we show.
thread_local std::string lastFluidError;

void onFluidLog(int level, const char* message, void*)
{
    if (level <= FLUID_ERR && message)
        lastFluidError = message;
}

void quietFluidLog()
{
    static std::once_flag once;
    std::call_once(once, [] {
        for (int level : {FLUID_PANIC, FLUID_ERR, FLUID_WARN, FLUID_INFO, FLUID_DBG})
            fluid_set_log_function(level, onFluidLog, nullptr);
    });
}

// FluidSynth reads the sound font's samples in an OpenMP parallel region. For a font
// this small a team of one thread per core costs more than the work it shares, and
// its idle threads keep spinning on the cores the rest of start-up needs: the font
// loads on the calling thread alone, to the same samples. The OpenMP run-time comes
// with FluidSynth when it was built with one, so it is looked up, not linked.
class OneOpenMpThread {
public:
    OneOpenMpThread()
        : m_set(reinterpret_cast<SetThreads>(dlsym(RTLD_DEFAULT, "omp_set_num_threads"))),
          m_get(reinterpret_cast<GetThreads>(dlsym(RTLD_DEFAULT, "omp_get_max_threads")))
    {
        if (!m_set || !m_get)
            return;
        m_previous = m_get();  // this thread's own setting: other threads keep theirs
        m_set(1);
    }
    ~OneOpenMpThread()
    {
        if (m_set && m_get)
            m_set(m_previous);
    }
    OneOpenMpThread(const OneOpenMpThread&) = delete;
    OneOpenMpThread& operator=(const OneOpenMpThread&) = delete;

private:
    using SetThreads = void (*)(int);
    using GetThreads = int (*)();
    SetThreads m_set = nullptr;
    GetThreads m_get = nullptr;
    int m_previous = 1;
};

}  // namespace

bool isGmSystemOn(const std::uint8_t* bytes, std::size_t size)
{
    return size == 6 && bytes[0] == 0xF0 && bytes[1] == 0x7E && bytes[3] == 0x09 && bytes[4] == 0x01
        && bytes[5] == 0xF7;
}

std::unique_ptr<GmSynth> GmSynth::create(const std::string& soundFontPath, std::string& reason)
{
    quietFluidLog();
    std::error_code error;
    if (!std::filesystem::is_regular_file(soundFontPath, error)) {
        reason = "sound font " + soundFontPath + " not found";
        return nullptr;
    }
    fluid_settings_t* settings = new_fluid_settings();
    if (!settings) {
        reason = "the synthesizer cannot start";
        return nullptr;
    }
    fluid_settings_setnum(settings, "synth.sample-rate", kSampleRate);
    fluid_settings_setnum(settings, "synth.gain", 0.6);
    // Every sample is read here, none lazily at a program change: with the FluidSynth
    // of Debian 12 (2.3) samples read one by one click at their ends when, as in this
    // font, no silence follows them in the file.
    fluid_synth_t* synth = new_fluid_synth(settings);
    if (!synth) {
        delete_fluid_settings(settings);
        reason = "the synthesizer cannot start";
        return nullptr;
    }
    std::unique_ptr<GmSynth> result(new GmSynth(settings, synth));
    lastFluidError.clear();
    int loaded = FLUID_FAILED;
    {
        const OneOpenMpThread oneThread;
        loaded = fluid_synth_sfload(synth, soundFontPath.c_str(), 1);
    }
    if (loaded == FLUID_FAILED) {
        reason = "sound font " + soundFontPath + " cannot be read";
        if (!lastFluidError.empty())
            reason += " (" + lastFluidError + ")";
        return nullptr;
    }
    return result;
}

GmSynth::GmSynth(fluid_settings_t* settings, fluid_synth_t* synth) : m_settings(settings), m_synth(synth) {}

GmSynth::~GmSynth()
{
    delete_fluid_synth(m_synth);
    delete_fluid_settings(m_settings);
}

void GmSynth::dispatch(const std::uint8_t* bytes, std::size_t size)
{
    if (size == 0)
        return;
    const int status = bytes[0];
    if (status == 0xF0) {
        // A GM System On puts every channel back to program 0 and default controllers.
        if (isGmSystemOn(bytes, size))
            fluid_synth_system_reset(m_synth);
        else if (size > 2)
            fluid_synth_sysex(m_synth, reinterpret_cast<const char*>(bytes + 1), static_cast<int>(size - 2),
                              nullptr, nullptr, nullptr, 0);
        return;
    }
    const int channel = status & 0x0F;
    const int data1 = size > 1 ? bytes[1] & 0x7F : 0;
    const int data2 = size > 2 ? bytes[2] & 0x7F : 0;
    switch (status & 0xF0) {
    case 0x80: fluid_synth_noteoff(m_synth, channel, data1); break;
    case 0x90:
        if (data2 == 0)
            fluid_synth_noteoff(m_synth, channel, data1);
        else
            fluid_synth_noteon(m_synth, channel, data1, data2);
        break;
    case 0xA0: fluid_synth_key_pressure(m_synth, channel, data1, data2); break;
    case 0xB0: fluid_synth_cc(m_synth, channel, data1, data2); break;
    case 0xC0: fluid_synth_program_change(m_synth, channel, data1); break;
    case 0xD0: fluid_synth_channel_pressure(m_synth, channel, data1); break;
    case 0xE0: fluid_synth_pitch_bend(m_synth, channel, data1 | data2 << 7); break;
    default: break;
    }
}

void GmSynth::render(float* left, float* right, int frames)
{
    fluid_synth_write_float(m_synth, frames, left, 0, 1, right, 0, 1);
}

void GmSynth::renderInterleaved(float* frames, int count)
{
    fluid_synth_write_float(m_synth, count, frames, 0, 2, frames, 1, 2);
}

int GmSynth::activeVoices() const
{
    return fluid_synth_get_active_voice_count(m_synth);
}

GmSynthSource::GmSynthSource(std::unique_ptr<GmSynth> synth, Now now)
    : m_synth(std::move(synth)), m_now(std::move(now))
{
    // Enough for a busy tick of every channel: sends then never allocate.
    m_waiting.reserve(256);
    m_playing.reserve(256);
}

bool GmSynthSource::dispatch(const std::uint8_t* bytes, std::size_t size)
{
    if (size == 0)
        return false;
    const auto arrived = m_now();
    std::lock_guard lock(m_mutex);
    Message& message = m_waiting.emplace_back();
    message.arrived = arrived;
    message.inTime = m_inTime.load(std::memory_order_relaxed);
    if (size <= sizeof message.bytes) {
        std::copy(bytes, bytes + size, message.bytes);
        message.size = size;
    } else {
        message.exclusive.assign(bytes, bytes + size);
    }
    m_silentFrames = 0;
    return std::exchange(m_paused, false);
}

bool GmSynthSource::hold(bool held)
{
    std::lock_guard lock(m_mutex);
    m_held = held;
    return held && std::exchange(m_paused, false);
}

void GmSynthSource::play(const Message& message)
{
    if (message.exclusive.empty())
        m_synth->dispatch(message.bytes, message.size);
    else
        m_synth->dispatch(message.exclusive.data(), message.exclusive.size());
}

namespace {

long long framesIn(GmSynthSource::Clock::duration duration)
{
    return std::llround(std::chrono::duration<double>(duration).count() * GmSynth::kSampleRate);
}

}  // namespace

void GmSynthSource::place(std::size_t from, Clock::time_point now, int frames)
{
    if (from == m_playing.size())
        return;
    // The time the block's first frame stands for, less the lag.
    Clock::time_point origin = m_lastBlock;
    if (!m_running) {
        // The block stands for the time of its own length before it was asked for,
        // and the first message starts it: every message after it, in this block or a
        // later one, lies as far from the first in the output as it came after it.
        origin = now - std::chrono::duration_cast<Clock::duration>(
                           std::chrono::duration<double>(frames / GmSynth::kSampleRate));
        // A run that a message out of time starts has no lag to keep.
        m_lagFrames = m_playing[from].inTime
                          ? std::min(framesIn(origin - m_playing[from].arrived), framesIn(kLongestGap))
                          : 0;
    } else if (now - m_lastBlock > kLongestGap) {
        origin = now;  // a stalled stream: everything waiting plays at once
        m_lagFrames = 0;
    }
    long long earliest = from > 0 ? m_playing[from - 1].frame : m_rendered;
    for (std::size_t i = from; i < m_playing.size(); ++i) {
        long long at = m_rendered;
        if (m_playing[i].inTime) {
            const long long offset = std::min<long long>(frames, framesIn(m_playing[i].arrived - origin));
            at += std::max(0LL, offset + m_lagFrames);
        }
        earliest = std::max(earliest, at);
        m_playing[i].frame = earliest;
    }
}

bool GmSynthSource::render(float* interleaved, int frames)
{
    const auto now = m_now();
    const std::size_t from = m_playing.size();
    {
        std::lock_guard lock(m_mutex);
        if (m_playing.empty())
            m_playing.swap(m_waiting);
        else
            std::move(m_waiting.begin(), m_waiting.end(), std::back_inserter(m_playing));
        m_waiting.clear();
    }
    place(from, now, frames);
    int done = 0;
    std::size_t played = 0;
    for (; played < m_playing.size(); ++played) {
        const Message& message = m_playing[played];
        const long long at = message.frame - m_rendered;
        if (at >= frames)
            break;  // a later block's
        if (at > done) {
            m_synth->renderInterleaved(interleaved + 2 * done, static_cast<int>(at) - done);
            done = static_cast<int>(at);
        }
        play(message);
    }
    m_playing.erase(m_playing.begin(), m_playing.begin() + static_cast<std::ptrdiff_t>(played));
    if (done < frames)
        m_synth->renderInterleaved(interleaved + 2 * done, frames - done);
    m_rendered += frames;
    m_lastBlock = now;
    m_running = true;

    // A voice counts until its release has ended; the reverb and chorus ring on after
    // it, and only the samples tell when they are done.
    const float* const begin = interleaved;
    const float* const end = interleaved + 2 * frames;
    const bool silent = m_synth->activeVoices() == 0 && m_playing.empty()
        && std::all_of(begin, end, [](float sample) { return std::abs(sample) < kSilentLevel; });
    std::lock_guard lock(m_mutex);
    m_silentFrames = silent && m_waiting.empty() ? std::min(m_silentFrames + frames, kQuietFrames) : 0;
    if (m_silentFrames < kQuietFrames || m_held)
        return true;
    m_paused = true;
    m_running = false;
    return false;
}

bool deliver(GmSynthSource& source, AudioOutput& output, const std::uint8_t* bytes, std::size_t size)
{
    if (source.dispatch(bytes, size)) {
        output.resume();
        return true;
    }
    output.hurry();
    return false;
}

// The synthesizer takes every message in, so that its programs, controllers and held
// notes are as sent when the output comes back, and nothing piles up meanwhile.
void GmSynthSource::stopped()
{
    {
        std::lock_guard lock(m_mutex);
        std::move(m_waiting.begin(), m_waiting.end(), std::back_inserter(m_playing));
        m_waiting.clear();
        m_silentFrames = 0;
        m_paused = true;
    }
    for (const Message& message : m_playing)
        play(message);
    m_playing.clear();
    m_running = false;
}

}  // namespace platform
