#pragma once
// The system's MIDI outputs: the built-in GM synthesizer as device 0, then the
// ALSA sequencer's output ports as listed by RtMidi.

#include "platform/MidiOut.h"

namespace platform {

class SystemMidiDriver : public MidiOutDriver {
public:
    std::vector<std::string> deviceNames() override;
    bool listDevices(std::vector<std::string>& names) override;
    std::unique_ptr<MidiOutPort> open(int index, std::string& reason) override;
};

// Starts opening the built-in synthesizer (device 0) on a thread of its own, so
// that its sound font and its audio connection are ready when start-up opens the
// device: that open then takes the prepared synthesizer, or reports why it could
// not be made, just as an open of its own would. An open of another device drops
// it. Call once, early in the program.
void prepareBuiltInSynthesizer();

// The ALSA sequencer's output ports; empty (and `reason` set) when there is no
// sequencer. `failed` is set when the sequencer is there but its query failed.
std::vector<std::string> sequencerPortNames(std::string* reason = nullptr, bool* failed = nullptr);

}  // namespace platform
