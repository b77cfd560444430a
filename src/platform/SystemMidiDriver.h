#pragma once
// The system's MIDI outputs: the built-in GM synthesizer as device 0, then the
// ALSA sequencer's output ports as listed by RtMidi. Device 0 opens in the
// background (BackgroundMidiPort), through its module (GmSynthModule.h): its open
// returns at once, and a failure comes later, through the port's whenFailed.

#include "platform/GmSynthModule.h"
#include "platform/MidiOut.h"

namespace platform {

class SystemMidiDriver : public MidiOutDriver {
public:
    // Device 0 comes from the built-in synthesizer's module at that path.
    explicit SystemMidiDriver(std::string gmSynthModule = ownGmSynthModule());

    std::vector<std::string> deviceNames() override;
    bool listDevices(std::vector<std::string>& names) override;
    std::unique_ptr<MidiOutPort> open(int index, std::string& reason) override;

private:
    std::string m_gmSynthModule;
};

// The ALSA sequencer's output ports; empty (and `reason` set) when there is no
// sequencer. `failed` is set when the sequencer is there but its query failed.
std::vector<std::string> sequencerPortNames(std::string* reason = nullptr, bool* failed = nullptr);

}  // namespace platform
