#pragma once
// The program's one MIDI output port. While no device is open every send does
// nothing, so the whole program runs silent without further checks.
//
// Sends come from the UI thread and the timer thread without a lock here; the
// platform device serialises them. open and close run on the UI thread only,
// while playback is stopped.
//
// A device that opens in the background (the built-in synthesizer) is open as far
// as the player goes: what is sent meanwhile waits for it. Should it turn out not
// to open, the failure listener is told, on the thread that found out; the owner
// then closes the player on the UI thread (hasFailed tells whether the device open
// then is the one that failed), and getLastOpenError() says why.

#include "model/InstanceCounter.h"

#include <functional>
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
    // A device that turned out not to open leaves its reason in getLastOpenError().
    void close();

    // Told of every device opened from now on that turns out not to open, on the
    // thread that found out: it may only hand the news on. Set while no device is open.
    void setFailureListener(std::function<void()> listener);
    // The device open now turned out not to open (it drops what it is sent).
    bool hasFailed() const;

    void noteOn(short channel, short key, short velocity);
    void noteOff(short channel, short key, short velocity);
    void programChange(short channel, short program);
    void setVolume(short channel, short volume);
    // General MIDI System On: F0 7E 7F 09 01 F7.
    void sendGmReset();
    // Notes start or stop being played in time (MidiOutPort::setSteady).
    void setSteady(bool steady);

    // While any hold lives (an editor stands), the device keeps its sound stream open
    // (MidiOutPort::holdStream), a device opened meanwhile too. Each hold is given
    // back once.
    void holdStream();
    void releaseStream();

    // -1 while no device is open.
    short getDeviceId() const { return m_deviceId; }
    const std::string& getLastOpenError() const { return m_lastOpenError; }

private:
    void sendShort(int status, int data1, int data2);

    void setOpenError(const std::string& reason);

    std::unique_ptr<platform::MidiOutPort> m_device;  // null while no device is open
    short m_deviceId = -1;
    std::string m_lastOpenError;
    std::function<void()> m_failureListener;
    int m_streamHolds = 0;
    [[no_unique_address]] TInstanceCounter<"TPlayer"> m_instances;
};
