#include "support/RecordingMidi.h"

namespace testing_support {

void MidiRecording::add(int device, std::vector<std::uint8_t> bytes)
{
    std::lock_guard lock(m_mutex);
    m_messages.push_back({device, std::move(bytes)});
}

std::vector<RecordedMessage> MidiRecording::messages() const
{
    std::lock_guard lock(m_mutex);
    return m_messages;
}

void MidiRecording::clear()
{
    std::lock_guard lock(m_mutex);
    m_messages.clear();
}

namespace {

class RecordingPort : public platform::MidiOutPort {
public:
    RecordingPort(int device, std::shared_ptr<MidiRecording> recording, std::shared_ptr<int> openCount)
        : m_device(device), m_recording(std::move(recording)), m_openCount(std::move(openCount))
    {
        ++*m_openCount;
    }
    ~RecordingPort() override { --*m_openCount; }

    void sendShort(std::uint32_t packed) override
    {
        m_recording->add(m_device, platform::shortMessageBytes(packed).toVector());
    }
    bool sendLong(const std::uint8_t* bytes, std::size_t size) override
    {
        m_recording->add(m_device, std::vector<std::uint8_t>(bytes, bytes + size));
        return true;
    }

private:
    int m_device;
    std::shared_ptr<MidiRecording> m_recording;
    std::shared_ptr<int> m_openCount;
};

class RecordingDriver : public platform::MidiOutDriver {
public:
    RecordingDriver(int deviceCount, std::shared_ptr<MidiRecording> recording, std::shared_ptr<int> openCount,
                    std::shared_ptr<bool> queryFails, std::shared_ptr<std::map<int, std::string>> failures)
        : m_deviceCount(deviceCount), m_recording(std::move(recording)), m_openCount(std::move(openCount)),
          m_queryFails(std::move(queryFails)), m_failures(std::move(failures))
    {
    }
    bool listDevices(std::vector<std::string>& names) override
    {
        names = deviceNames();
        return !*m_queryFails;
    }
    std::vector<std::string> deviceNames() override
    {
        std::vector<std::string> names;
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
        if (const auto failure = m_failures->find(index); failure != m_failures->end()) {
            reason = failure->second;
            return nullptr;
        }
        return std::make_unique<RecordingPort>(index, m_recording, m_openCount);
    }

private:
    int m_deviceCount;
    std::shared_ptr<MidiRecording> m_recording;
    std::shared_ptr<int> m_openCount;
    std::shared_ptr<bool> m_queryFails;
    std::shared_ptr<std::map<int, std::string>> m_failures;
};

}  // namespace

ScopedRecordingDriver::ScopedRecordingDriver(int deviceCount)
    : m_recording(std::make_shared<MidiRecording>()), m_openCount(std::make_shared<int>(0))
{
    m_previous = platform::replaceMidiOutDriver(std::make_unique<RecordingDriver>(deviceCount, m_recording, m_openCount, m_queryFails, m_failures));
}

ScopedRecordingDriver::~ScopedRecordingDriver()
{
    platform::replaceMidiOutDriver(std::move(m_previous));
}

int ScopedRecordingDriver::openCount() const
{
    return *m_openCount;
}

}  // namespace testing_support
