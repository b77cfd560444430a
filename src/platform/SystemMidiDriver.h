#pragma once
// The system's MIDI outputs: the built-in GM synthesizer as device 0, then the
// ALSA sequencer's output ports as listed by RtMidi.

#include "platform/MidiOut.h"

namespace platform {

class SystemMidiDriver : public MidiOutDriver {
public:
    std::vector<std::string> deviceNames() override;
    std::unique_ptr<MidiOutPort> open(int index, std::string& reason) override;
};

// The ALSA sequencer's output ports; empty (and `reason` set) when there is no sequencer.
std::vector<std::string> sequencerPortNames(std::string* reason = nullptr);

}  // namespace platform
