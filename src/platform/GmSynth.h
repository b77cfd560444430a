#pragma once
// The built-in General MIDI synthesizer: FluidSynth with a GM sound font, so that a
// new user hears sound without any MIDI set-up. The same object renders into a
// buffer (tests) or feeds an audio driver (GmSynthPort).

#include <cstddef>
#include <cstdint>
#include <memory>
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

    fluid_settings_t* settings() const { return m_settings; }
    fluid_synth_t* synth() const { return m_synth; }

    static constexpr double kSampleRate = 44100.0;

private:
    GmSynth(fluid_settings_t* settings, fluid_synth_t* synth);
    fluid_settings_t* m_settings = nullptr;
    fluid_synth_t* m_synth = nullptr;
};

// True for the General MIDI System On message F0 7E <id> 09 01 F7.
bool isGmSystemOn(const std::uint8_t* bytes, std::size_t size);

}  // namespace platform
