#pragma once
// The built-in General MIDI synthesizer: FluidSynth with a GM sound font, so that a
// new user hears sound without any MIDI set-up. The same object renders into a
// buffer (tests) or, through GmSynthSource, feeds an audio output (GmSynthPort).

#include "platform/AudioOutput.h"

#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include <fluidsynth.h>

namespace platform {

inline constexpr const char* kGmSoundFontPath = "/usr/share/sounds/sf2/TimGM6mb.sf2";
inline constexpr const char* kGmSynthName = "Motivo GM Synth";

class GmSynth {
public:
    // A synthesizer with the sound font loaded, or nullptr with `reason` set.
    static std::unique_ptr<GmSynth> create(const std::string& soundFontPath, std::string& reason);
    ~GmSynth();
    GmSynth(const GmSynth&) = delete;
    GmSynth& operator=(const GmSynth&) = delete;

    // One complete MIDI message (short or system exclusive).
    void dispatch(const std::uint8_t* bytes, std::size_t size);
    // Renders `frames` stereo frames into the two buffers.
    void render(float* left, float* right, int frames);
    // Renders `frames` interleaved stereo frames.
    void renderInterleaved(float* frames, int count);
    // Voices still sounding, releases included.
    int activeVoices() const;

    fluid_settings_t* settings() const { return m_settings; }
    fluid_synth_t* synth() const { return m_synth; }

    static constexpr double kSampleRate = 44100.0;

private:
    GmSynth(fluid_settings_t* settings, fluid_synth_t* synth);
    fluid_settings_t* m_settings = nullptr;
    fluid_synth_t* m_synth = nullptr;
};

// The synthesizer as its audio output pulls it. Messages are stamped as they arrive.
// Notes played in time (setInTime) keep their distances: a block stands for the time
// since the block before it began, so each message plays as far into the next block
// as it arrived after that one began, and every message then lies the same distance
// from its sound, whatever the size of the output's blocks. The first message after a
// pause starts the first block, and the messages after it keep their distances from
// it, those that came while the stream started as well as those that come once it
// runs: all of them then lie as far from their sound as the first, however long the
// stream took to start (up to the longest gap). Any other message (a candidate heard
// as the user picks it) has no time to keep but the user's: it plays at the start of
// the next block, after what came before it. Rendering tells the
// output to pause once every voice has ended and the effects' tails have been silent
// for a moment, unless a hold keeps it running; the next message, or a hold, tells
// the caller to resume it. A message either
// arrives before the block that would pause the output, which then keeps running, or
// finds it paused.
class GmSynthSource : public AudioSource {
public:
    using Clock = std::chrono::steady_clock;
    using Now = std::function<Clock::time_point()>;

    explicit GmSynthSource(std::unique_ptr<GmSynth> synth, Now now = &Clock::now);

    // Takes one message to play. True when the output was paused (or has not started
    // yet): the caller resumes it. Never waits for a block being rendered.
    bool dispatch(const std::uint8_t* bytes, std::size_t size);
    // Whether the output keeps running while quiet (MidiOutPort::holdStream). True
    // when a hold found the output paused (or not started yet): the caller resumes it.
    // Once the hold goes, the output pauses after the usual quiet spell, counted from
    // the last sound, not from the release.
    bool hold(bool held);
    // Whether the messages from now on are played in time (MidiOutPort::setSteady).
    void setInTime(bool inTime) { m_inTime.store(inTime, std::memory_order_relaxed); }
    bool render(float* interleaved, int frames) override;
    void stopped() override;

    fluid_settings_t* settings() const { return m_synth->settings(); }
    fluid_synth_t* synth() const { return m_synth->synth(); }

    // Below this level a sample is silence: under the least step of 16-bit audio.
    static constexpr float kSilentLevel = 1e-5f;
    // Silence this long, with no voice left, before the output may pause: a short
    // rest between notes keeps the stream running.
    static constexpr int kQuietFrames = static_cast<int>(GmSynth::kSampleRate / 2);
    // Blocks further apart than this are not one stream's run: the messages go to the
    // start of the later block. A stream that takes longer to start delays the notes
    // after its first by no more than this.
    static constexpr auto kLongestGap = std::chrono::milliseconds(250);

private:
    struct Message {
        Clock::time_point arrived;
        long long frame = 0;                  // where it plays, of the frames since the start
        std::uint8_t bytes[3] = {};          // a short message
        std::size_t size = 0;
        std::vector<std::uint8_t> exclusive;  // a system-exclusive one, else empty
        bool inTime = false;                  // keeps its distance from the messages around it
    };
    void play(const Message& message);
    // Gives the messages just taken their frames in the block about to be rendered.
    void place(std::size_t from, Clock::time_point now, int frames);

    std::unique_ptr<GmSynth> m_synth;
    Now m_now;
    std::atomic<bool> m_inTime{false};  // set by the sending thread

    std::mutex m_mutex;               // guards the four below
    bool m_held = false;              // the output keeps running while quiet
    std::vector<Message> m_waiting;   // arrived since the last block began
    int m_silentFrames = 0;           // silent frames rendered since the last sound or message
    bool m_paused = true;             // the output was told to pause and no message came since

    // The rendering thread's own.
    std::vector<Message> m_playing;   // placed, in order, not yet played
    Clock::time_point m_lastBlock;    // when the block before began; none after a pause
    long long m_rendered = 0;         // frames rendered since the output started
    long long m_lagFrames = 0;        // how much further from its sound than the steady
                                      // distance a message lies in this run
    bool m_running = false;
};

// The sender's half: `source` takes one message, and `output` is resumed when the
// source was paused, or else hurried (heard at once unless it is played in time).
// True when the output was resumed.
bool deliver(GmSynthSource& source, AudioOutput& output, const std::uint8_t* bytes, std::size_t size);

// True for the General MIDI System On message F0 7E <id> 09 01 F7.
bool isGmSystemOn(const std::uint8_t* bytes, std::size_t size);

}  // namespace platform
