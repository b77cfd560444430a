#pragma once
// An audio output through one of FluidSynth's own audio drivers (plain ALSA where no
// PulseAudio server runs). Such a driver cannot pause: it pulls blocks from the source
// for as long as it is open, as the synthesizer's own output always did.

#include "platform/AudioOutput.h"

#include <memory>
#include <string>
#include <vector>

#include <fluidsynth.h>

namespace platform {

class FluidAudioOutput : public AudioOutput {
public:
    // The driver named by `driverName` ("alsa"), set up from `settings`, pulling from
    // `source`; nullptr when it does not open.
    static std::unique_ptr<FluidAudioOutput> open(AudioSource& source, fluid_settings_t* settings,
                                                  const char* driverName);
    ~FluidAudioOutput() override;
    FluidAudioOutput(const FluidAudioOutput&) = delete;
    FluidAudioOutput& operator=(const FluidAudioOutput&) = delete;

    void resume() override {}

private:
    explicit FluidAudioOutput(AudioSource& source) : m_source(source) {}
    static int onBlock(void* self, int frames, int effectCount, float* effects[], int outCount, float* out[]);

    AudioSource& m_source;
    std::vector<float> m_interleaved;  // the driver's thread's own
    fluid_audio_driver_t* m_driver = nullptr;
};

}  // namespace platform
