/*
 * Connects a FluidSynth audio driver to an AudioSource: opening starts the driver, whose callback
 * has the source render interleaved samples and then splits them into the driver's left and right
 * buffers.
 */
#include "platform/FluidAudioOutput.h"

namespace platform {

std::unique_ptr<FluidAudioOutput> FluidAudioOutput::open(AudioSource& source, fluid_settings_t* settings,
                                                         const char* driverName)
{
    std::unique_ptr<FluidAudioOutput> output(new FluidAudioOutput(source));
    int period = 64;
    fluid_settings_getint(settings, "audio.period-size", &period);
    // Sized before the driver starts, since blocks may be pulled as soon as it exists; a period of
    // 64 frames takes 128 floats.
    output->m_interleaved.resize(2 * static_cast<std::size_t>(period));
    fluid_settings_setstr(settings, "audio.driver", driverName);
    output->m_driver = new_fluid_audio_driver2(settings, onBlock, output.get());
    if (!output->m_driver)
        return nullptr;
    return output;
}

FluidAudioOutput::~FluidAudioOutput()
{
    // Must come before the members go, as the callback uses the buffer and the source through this
    // object.
    if (m_driver)
        delete_fluid_audio_driver(m_driver);  // stops the driver's thread
}

// The driver hands over one zeroed buffer per channel; the source renders both
// channels interleaved.
int FluidAudioOutput::onBlock(void* self, int frames, int, float*[], int outCount, float* out[])
{
    auto* output = static_cast<FluidAudioOutput*>(self);
    if (outCount < 2 || frames <= 0)
        return FLUID_OK;
    auto& interleaved = output->m_interleaved;
    // A block longer than the configured period grows the buffer, which then stays that size.
    if (interleaved.size() < 2 * static_cast<std::size_t>(frames))
        interleaved.resize(2 * static_cast<std::size_t>(frames));
    output->m_source.render(interleaved.data(), frames);
    for (int i = 0; i < frames; ++i) {
        out[0][i] = interleaved[2 * i];
        out[1][i] = interleaved[2 * i + 1];
    }
    return FLUID_OK;
}

}  // namespace platform
