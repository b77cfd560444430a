/*
 * Replaces the MIDI output driver for a test and keeps what is sent to its devices.
 * ScopedRecordingDriver installs a RecordingDriver and puts the previous one back at its end;
 * open() hands out ports that write into one MidiRecording. The recording, the counter and the
 * settings are held by shared pointers, because a port or a delayed open may outlive the driver. A
 * background device's open waits at the OpenGate until the gate is opened.
 */
#include "support/RecordingMidi.h"

#include "platform/BackgroundMidiPort.h"

#include <chrono>

namespace testing_support {

void MidiRecording::add(int device, std::vector<std::uint8_t> bytes)
{
    {
        std::lock_guard lock(m_mutex);
        m_messages.push_back({device, std::move(bytes)});
    }
    // Called after the lock is released, so a woken waiter does not run straight into a held
    // mutex.
    m_added.notify_all();
}

std::vector<RecordedMessage> MidiRecording::messages() const
{
    std::lock_guard lock(m_mutex);
    // A copy made under the lock, so the caller can go through it while ports add more.
    return m_messages;
}

void MidiRecording::addSteady(int device, bool steady)
{
    std::lock_guard lock(m_mutex);
    // The message count places the change among the messages: with 3 stored, it came after the
    // third and before the fourth.
    m_steadyChanges.push_back({device, steady, m_messages.size()});
}

std::vector<SteadyChange> MidiRecording::steadyChanges() const
{
    std::lock_guard lock(m_mutex);
    return m_steadyChanges;
}

void MidiRecording::addStreamHold(int device, bool held)
{
    std::lock_guard lock(m_mutex);
    m_streamHolds.push_back({device, held});
}

std::vector<StreamHoldChange> MidiRecording::streamHolds() const
{
    std::lock_guard lock(m_mutex);
    return m_streamHolds;
}

void MidiRecording::clear()
{
    // All three lists go under one lock; the steady changes hold positions in the message list,
    // which would mean nothing once that is empty.
    std::lock_guard lock(m_mutex);
    m_messages.clear();
    m_steadyChanges.clear();
    m_streamHolds.clear();
}

bool MidiRecording::waitForCount(std::size_t count) const
{
    std::unique_lock lock(m_mutex);
    // Gives the condition's own value: true at once if enough messages are there already, false if
    // they are still too few after 30 seconds.
    return m_added.wait_for(lock, std::chrono::seconds(30), [&] { return m_messages.size() >= count; });
}

void OpenGate::wait()
{
    std::unique_lock lock(m_mutex);
    // The condition lets a thread through that arrives after open(), and guards against waking for
    // no reason.
    m_opened.wait(lock, [this] { return m_open; });
}

void OpenGate::open()
{
    {
        std::lock_guard lock(m_mutex);
        m_open = true;
    }
    m_opened.notify_all();
}

namespace {

using OpenCount = std::shared_ptr<std::atomic<int>>;
using Failures = std::shared_ptr<std::map<int, std::string>>;

class RecordingPort : public platform::MidiOutPort {
public:
    RecordingPort(int device, std::shared_ptr<MidiRecording> recording, OpenCount openCount)
        : m_device(device), m_recording(std::move(recording)), m_openCount(std::move(openCount))
    {
        // Raised here and lowered in the destructor, so the count is that of the ports alive; a
        // refused open never touches it.
        ++*m_openCount;
    }
    ~RecordingPort() override { --*m_openCount; }

    void setSteady(bool steady) override { m_recording->addSteady(m_device, steady); }
    void holdStream(bool held) override { m_recording->addStreamHold(m_device, held); }

    void sendShort(std::uint32_t packed) override
    {
        m_recording->add(m_device, platform::shortMessageBytes(packed).toVector());
    }
    bool sendLong(const std::uint8_t* bytes, std::size_t size) override
    {
        // Copied, so the caller may reuse its buffer after the call.
        m_recording->add(m_device, std::vector<std::uint8_t>(bytes, bytes + size));
        return true;
    }

private:
    int m_device;
    std::shared_ptr<MidiRecording> m_recording;
    OpenCount m_openCount;
};

// The device, or why it does not open.
std::unique_ptr<platform::MidiOutPort> openRecordingPort(int index, const std::shared_ptr<MidiRecording>& recording,
                                                         const OpenCount& openCount, const Failures& failures,
                                                         std::string& reason)
{
    // A device in the map is refused with the text stored for it, before any port is made.
    if (const auto failure = failures->find(index); failure != failures->end()) {
        reason = failure->second;
        return nullptr;
    }
    return std::make_unique<RecordingPort>(index, recording, openCount);
}

class RecordingDriver : public platform::MidiOutDriver {
public:
    RecordingDriver(int deviceCount, std::shared_ptr<MidiRecording> recording, OpenCount openCount,
                    std::shared_ptr<bool> queryFails, Failures failures, std::shared_ptr<std::set<int>> background,
                    std::shared_ptr<OpenGate> gate)
        : m_deviceCount(deviceCount), m_recording(std::move(recording)), m_openCount(std::move(openCount)),
          m_queryFails(std::move(queryFails)), m_failures(std::move(failures)), m_background(std::move(background)),
          m_gate(std::move(gate))
    {
    }
    bool listDevices(std::vector<std::string>& names) override
    {
        names = deviceNames();
        // The names are filled in either way, so only the result tells of a failed query. The flag
        // is read anew at each call through a shared pointer.
        return !*m_queryFails;
    }
    std::vector<std::string> deviceNames() override
    {
        std::vector<std::string> names;
        // A count of 2 gives "Recording device 0" and "Recording device 1", the indices open()
        // accepts.
        for (int i = 0; i < m_deviceCount; ++i)
            names.push_back("Recording device " + std::to_string(i));
        return names;
    }
    std::unique_ptr<platform::MidiOutPort> open(int index, std::string& reason) override
    {
        if (index < 0 || index >= m_deviceCount) {
            reason = "no such recording device";
            return nullptr;
        }
        if (!m_background->contains(index))
            return openRecordingPort(index, m_recording, m_openCount, m_failures, reason);
        // The open outlives the driver when the test ends first: it holds what it uses.
        return std::make_unique<platform::BackgroundMidiPort>(
            [index, recording = m_recording, openCount = m_openCount, failures = m_failures,
             gate = m_gate](std::string& why) {
                // The failures are looked up only after the gate opens, so one entered while the
                // open waits still counts.
                gate->wait();
                return openRecordingPort(index, recording, openCount, failures, why);
            });
    }

private:
    int m_deviceCount;
    std::shared_ptr<MidiRecording> m_recording;
    OpenCount m_openCount;
    std::shared_ptr<bool> m_queryFails;
    Failures m_failures;
    std::shared_ptr<std::set<int>> m_background;
    std::shared_ptr<OpenGate> m_gate;
};

}  // namespace

ScopedRecordingDriver::ScopedRecordingDriver(int deviceCount)
    : m_recording(std::make_shared<MidiRecording>()), m_openCount(std::make_shared<std::atomic<int>>(0))
{
    // The driver gets the same shared objects this one keeps, so settings changed later reach it
    // while it is installed.
    m_previous = platform::replaceMidiOutDriver(std::make_unique<RecordingDriver>(
        deviceCount, m_recording, m_openCount, m_queryFails, m_failures, m_background, m_gate));
}

ScopedRecordingDriver::~ScopedRecordingDriver()
{
    // An open still waiting would wait for ever: it finishes, and closes what it opened.
    m_gate->open();
    // Comes after the gate is open. Ports still alive hold the recording and the counter
    // themselves, so they do not need the driver.
    platform::replaceMidiOutDriver(std::move(m_previous));
}

int ScopedRecordingDriver::openCount() const
{
    // An open still waiting at the gate is not counted, as its port is not made yet.
    return *m_openCount;
}

}  // namespace testing_support
