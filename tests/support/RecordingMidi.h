#pragma once
// A MIDI driver for tests: every device records the bytes it is sent.

#include "platform/MidiOut.h"

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace testing_support {

struct RecordedMessage {
    int device = 0;                   // index of the device that received it
    std::vector<std::uint8_t> bytes;  // the whole message
    bool operator==(const RecordedMessage&) const = default;
};

// The shared log of all recording devices.
class MidiRecording {
public:
    void add(int device, std::vector<std::uint8_t> bytes);
    std::vector<RecordedMessage> messages() const;
    void clear();

private:
    mutable std::mutex m_mutex;
    std::vector<RecordedMessage> m_messages;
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
    void clear() { m_recording->clear(); }
    // Devices currently open.
    int openCount() const;
    // From now on the device query fails (listing the devices all the same).
    void failDeviceQuery() { *m_queryFails = true; }
    // From now on that device does not open, for that reason.
    void failDevice(int device, const std::string& reason) { (*m_failures)[device] = reason; }

private:
    std::shared_ptr<MidiRecording> m_recording;
    std::shared_ptr<int> m_openCount;
    std::shared_ptr<bool> m_queryFails = std::make_shared<bool>(false);
    std::shared_ptr<std::map<int, std::string>> m_failures = std::make_shared<std::map<int, std::string>>();
    std::unique_ptr<platform::MidiOutDriver> m_previous;
};

}  // namespace testing_support
