/*
 * Plays MIDI bytes through a synthesizer wrapped in a source, from which an audio output renders.
 * open builds them in that order, since the output needs the source; short and long messages then
 * meet in play, which hands both to deliver. Steadiness is told to both, a hold to the source
 * first.
 */
#include "platform/GmSynthPort.h"

#include "platform/FluidAudioOutput.h"
#include "platform/PulseAudioOutput.h"

namespace platform {

std::unique_ptr<GmSynthPort> GmSynthPort::open(std::string& reason)
{
    auto synth = GmSynth::create(kGmSoundFontPath, reason);
    if (!synth)
        return nullptr;
    auto source = std::make_unique<GmSynthSource>(std::move(synth));
    // Kept apart from `reason`, so that a PulseAudio failure which ALSA makes up for leaves no
    // message behind.
    std::string pulseReason;
    std::unique_ptr<AudioOutput> output =
        PulseAudioOutput::open(*source, kGmSynthName, GmSynth::kSampleRate, pulseReason);
    if (!output)
        output = FluidAudioOutput::open(*source, source->settings(), "alsa");
    if (!output) {
        reason = "no audio output (" + pulseReason + "; ALSA's default output did not open either)";
        return nullptr;
    }
    return std::make_unique<GmSynthPort>(std::move(source), std::move(output));
}

GmSynthPort::GmSynthPort(std::unique_ptr<GmSynthSource> source, std::unique_ptr<AudioOutput> output)
    : m_source(std::move(source)), m_output(std::move(output))
{
}

GmSynthPort::~GmSynthPort() = default;

void GmSynthPort::sendShort(std::uint32_t packed)
{
    // Packed 0x643C90 becomes 90 3C 64, size 3; 0x05C0 becomes C0 05, size 2.
    const auto message = shortMessageBytes(packed);
    play(message.data(), message.size);
}

bool GmSynthPort::sendLong(const std::uint8_t* bytes, std::size_t size)
{
    play(bytes, size);
    return true;
}

void GmSynthPort::setSteady(bool steady)
{
    m_source->setInTime(steady);
    m_output->setSteady(steady);
}

void GmSynthPort::holdStream(bool held)
{
    if (m_source->hold(held))
        m_output->resume();
}

void GmSynthPort::play(const std::uint8_t* bytes, std::size_t size)
{
    deliver(*m_source, *m_output, bytes, size);
}

}  // namespace platform
