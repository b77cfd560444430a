#pragma once
// A MIDI driver for tests: every device records the bytes it is sent. A device may
// be made to open in the background, as the built-in synthesizer does, its open
// waiting until the test lets it finish.

#include "platform/MidiOut.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

namespace testing_support {

struct RecordedMessage {
    int device = 0;                   // index of the device that received it
    std::vector<std::uint8_t> bytes;  // the whole message
    bool operator==(const RecordedMessage&) const = default;
};

// A device told that notes start or stop being played in time.
struct SteadyChange {
    int device = 0;
    bool steady = false;
    std::size_t afterMessages = 0;  // messages in the log when it was told
    bool operator==(const SteadyChange&) const = default;
};

// A device told to hold its sound stream open, or to let it go.
struct StreamHoldChange {
    int device = 0;
    bool held = false;
    bool operator==(const StreamHoldChange&) const = default;
};

// The shared log of all recording devices.
class MidiRecording {
public:
    void add(int device, std::vector<std::uint8_t> bytes);
    void addSteady(int device, bool steady);
    void addStreamHold(int device, bool held);
    std::vector<RecordedMessage> messages() const;
    std::vector<SteadyChange> steadyChanges() const;
    std::vector<StreamHoldChange> streamHolds() const;
    void clear();
    // Waits until at least `count` messages are in the log; false when they do not
    // come within a generous while (a loaded machine, a sanitized build).
    bool waitForCount(std::size_t count) const;

private:
    mutable std::mutex m_mutex;
    mutable std::condition_variable m_added;
    std::vector<RecordedMessage> m_messages;
    std::vector<SteadyChange> m_steadyChanges;
    std::vector<StreamHoldChange> m_streamHolds;
};

// What the background opens of a recording driver wait for.
class OpenGate {
public:
    void wait();
    void open();

private:
    std::mutex m_mutex;
    std::condition_variable m_opened;
    bool m_open = false;
};

// Puts a driver of `deviceCount` recording devices in place for the lifetime of
// the object and restores the previous driver afterwards.
class ScopedRecordingDriver {
public:
    explicit ScopedRecordingDriver(int deviceCount = 2);
    ~ScopedRecordingDriver();
    ScopedRecordingDriver(const ScopedRecordingDriver&) = delete;
    ScopedRecordingDriver& operator=(const ScopedRecordingDriver&) = delete;

    std::vector<RecordedMessage> messages() const { return m_recording->messages(); }
    std::vector<SteadyChange> steadyChanges() const { return m_recording->steadyChanges(); }
    std::vector<StreamHoldChange> streamHolds() const { return m_recording->streamHolds(); }
    void clear() { m_recording->clear(); }
    bool waitForMessages(std::size_t count) const { return m_recording->waitForCount(count); }
    // Devices currently open.
    int openCount() const;
    // From now on the device query fails (listing the devices all the same).
    void failDeviceQuery() { *m_queryFails = true; }
    // From now on that device does not open, for that reason.
    void failDevice(int device, const std::string& reason) { (*m_failures)[device] = reason; }
    // From now on that device opens in the background (platform::BackgroundMidiPort):
    // its open returns at once, and the device opens, or fails as failDevice says,
    // once finishOpens() lets it. Set before the device is opened.
    void openInBackground(int device) { m_background->insert(device); }
    // Lets the background opens finish, those waiting and those to come.
    void finishOpens() { m_gate->open(); }

private:
    std::shared_ptr<MidiRecording> m_recording;
    std::shared_ptr<std::atomic<int>> m_openCount;
    std::shared_ptr<bool> m_queryFails = std::make_shared<bool>(false);
    std::shared_ptr<std::map<int, std::string>> m_failures = std::make_shared<std::map<int, std::string>>();
    std::shared_ptr<std::set<int>> m_background = std::make_shared<std::set<int>>();
    std::shared_ptr<OpenGate> m_gate = std::make_shared<OpenGate>();
    std::unique_ptr<platform::MidiOutDriver> m_previous;
};

}  // namespace testing_support
