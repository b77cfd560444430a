#pragma once
// The built-in General MIDI synthesizer: FluidSynth with a GM sound font, so that a
// new user hears sound without any MIDI set-up. The same object renders into a
// buffer (tests) or, through GmSynthSource, feeds an audio output (GmSynthPort).

#include "platform/AudioOutput.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>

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

// The synthesizer as its audio output pulls it. Rendering tells the output to pause
// once every voice has ended and the effects' tails have died away for a moment; the
// next message tells the caller to resume it. Messages and blocks arrive on different
// threads and are taken in turn, so a message either sounds in the next block or, when
// it came after the block that paused the output, resumes it.
class GmSynthSource : public AudioSource {
public:
    explicit GmSynthSource(std::unique_ptr<GmSynth> synth);

    // Plays one message. True when the output was paused (or has not started yet):
    // the caller resumes it.
    bool dispatch(const std::uint8_t* bytes, std::size_t size);
    bool render(float* interleaved, int frames) override;

    fluid_settings_t* settings() const { return m_synth->settings(); }
    fluid_synth_t* synth() const { return m_synth->synth(); }

    // Below this level a sample is silence: under the least step of 16-bit audio.
    static constexpr float kSilentLevel = 1e-5f;
    // Silence this long, with no voice left, before the output may pause: a short
    // rest between notes keeps the stream running.
    static constexpr int kQuietFrames = static_cast<int>(GmSynth::kSampleRate / 2);

private:
    std::mutex m_mutex;
    std::unique_ptr<GmSynth> m_synth;
    int m_silentFrames = 0;  // silent frames rendered since the last sound or message
    bool m_paused = true;    // the output was told to pause and no message came since
};

// True for the General MIDI System On message F0 7E <id> 09 01 F7.
bool isGmSystemOn(const std::uint8_t* bytes, std::size_t size);

}  // namespace platform
