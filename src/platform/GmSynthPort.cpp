// Device 0, the built-in synthesizer, and the entry of the module it is built into
// (GmSynthModule.h): the only code of the program that reaches FluidSynth and the
// sound server's client library.

#include "platform/FluidAudioOutput.h"
#include "platform/GmSynth.h"
#include "platform/GmSynthModule.h"
#include "platform/MidiOut.h"
#include "platform/PulseAudioOutput.h"

#include <type_traits>

namespace platform {

namespace {

// The GM synthesizer playing through a PulseAudio stream of its own that pauses while
// nothing sounds; without a PulseAudio server, through FluidSynth's ALSA driver,
// which plays on without pause.
class GmSynthPort : public MidiOutPort {
public:
    static std::unique_ptr<GmSynthPort> open(std::string& reason)
    {
        auto synth = GmSynth::create(kGmSoundFontPath, reason);
        if (!synth)
            return nullptr;
        auto source = std::make_unique<GmSynthSource>(std::move(synth));
        std::string pulseReason;
        std::unique_ptr<AudioOutput> output =
            PulseAudioOutput::open(*source, kGmSynthName, GmSynth::kSampleRate, pulseReason);
        if (!output)
            output = FluidAudioOutput::open(*source, source->settings(), "alsa");
        if (!output) {
            reason = "no audio output (" + pulseReason + "; ALSA's default output did not open either)";
            return nullptr;
        }
        return std::unique_ptr<GmSynthPort>(new GmSynthPort(std::move(source), std::move(output)));
    }

    void sendShort(std::uint32_t packed) override
    {
        const auto message = shortMessageBytes(packed);
        play(message.data(), message.size);
    }

    bool sendLong(const std::uint8_t* bytes, std::size_t size) override
    {
        play(bytes, size);
        return true;
    }

    void setSteady(bool steady) override
    {
        m_source->setInTime(steady);
        m_output->setSteady(steady);
    }

private:
    GmSynthPort(std::unique_ptr<GmSynthSource> source, std::unique_ptr<AudioOutput> output)
        : m_source(std::move(source)), m_output(std::move(output))
    {
    }

    void play(const std::uint8_t* bytes, std::size_t size) { deliver(*m_source, *m_output, bytes, size); }

    std::unique_ptr<GmSynthSource> m_source;
    std::unique_ptr<AudioOutput> m_output;  // goes first: its thread renders from the source
};

}  // namespace

}  // namespace platform

extern "C" platform::MidiOutPort* motivo_open_gm_synth(std::string& reason)
{
    return platform::GmSynthPort::open(reason).release();
}
static_assert(std::is_same_v<decltype(&motivo_open_gm_synth), platform::GmSynthOpen>);
