#pragma once
// Device 0, the built-in synthesizer: the General MIDI synthesizer (GmSynth.h)
// playing through an audio output of its own. Part of the synthesizer's module
// (GmSynthModule.h), whose entry opens it.

#include "platform/AudioOutput.h"
#include "platform/GmSynth.h"
#include "platform/MidiOut.h"

#include <memory>
#include <string>

namespace platform {

class GmSynthPort : public MidiOutPort {
public:
    // The synthesizer through a PulseAudio stream of its own that pauses while nothing
    // sounds; without a PulseAudio server, through FluidSynth's ALSA driver, which
    // plays on without pause. Nothing, with `reason` set, when neither opens.
    static std::unique_ptr<GmSynthPort> open(std::string& reason);

    // `output` renders from `source`.
    GmSynthPort(std::unique_ptr<GmSynthSource> source, std::unique_ptr<AudioOutput> output);
    ~GmSynthPort() override;

    void sendShort(std::uint32_t packed) override;
    bool sendLong(const std::uint8_t* bytes, std::size_t size) override;
    // Notes played in time keep their distances in the source, and the output may
    // buffer more meanwhile.
    void setSteady(bool steady) override;
    // The output runs from the hold on, quiet or not, and pauses after the quiet
    // spell once it goes.
    void holdStream(bool held) override;

private:
    void play(const std::uint8_t* bytes, std::size_t size);

    std::unique_ptr<GmSynthSource> m_source;
    std::unique_ptr<AudioOutput> m_output;  // goes first: its thread renders from the source
};

}  // namespace platform
