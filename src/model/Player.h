#pragma once
// The program's one MIDI output port. While no device is open every send does
// nothing, so the whole program runs silent without further checks.
//
// Sends come from the UI thread and the timer thread without a lock here; the
// platform device serialises them. open and close run on the UI thread only,
// while playback is stopped.

#include "model/InstanceCounter.h"

#include <memory>
#include <string>

namespace platform {
class MidiOutPort;
}

class TPlayer {
public:
    TPlayer();
    ~TPlayer();
    TPlayer(const TPlayer&) = delete;
    TPlayer& operator=(const TPlayer&) = delete;

    // Closes the current device, then opens device `deviceId` (0 the built-in
    // synthesizer, then the system's ports). Throws the int 1 when it does not
    // open, leaving the player closed; getLastOpenError() then tells why.
    void open(int deviceId);
    void close();

    void noteOn(short channel, short key, short velocity);
    void noteOff(short channel, short key, short velocity);
    void programChange(short channel, short program);
    void setVolume(short channel, short volume);
    // General MIDI System On: F0 7E 7F 09 01 F7.
    void sendGmReset();

    // -1 while no device is open.
    short getDeviceId() const { return m_deviceId; }
    const std::string& getLastOpenError() const { return m_lastOpenError; }

private:
    void sendShort(int status, int data1, int data2);

    std::unique_ptr<platform::MidiOutPort> m_device;  // null while no device is open
    short m_deviceId = -1;
    std::string m_lastOpenError;
    [[no_unique_address]] TInstanceCounter<"TPlayer"> m_instances;
};
