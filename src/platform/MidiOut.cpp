#include "platform/MidiOut.h"

#include <mutex>

namespace platform {

namespace {

// The table until a program puts its devices in place: a program without a MIDI
// system (the model's and engine's tests) plays nowhere.
class NoMidiDriver final : public MidiOutDriver {
public:
    std::vector<std::string> deviceNames() override { return {}; }
    std::unique_ptr<MidiOutPort> open(int, std::string& reason) override
    {
        reason = "This program has no MIDI outputs.";
        return nullptr;
    }
};

std::mutex driverMutex;
std::unique_ptr<MidiOutDriver>& currentDriver()
{
    static std::unique_ptr<MidiOutDriver> driver;
    return driver;
}

}  // namespace

MidiOutDriver& midiOutDriver()
{
    std::lock_guard lock(driverMutex);
    auto& driver = currentDriver();
    if (!driver)
        driver = std::make_unique<NoMidiDriver>();
    return *driver;
}

std::unique_ptr<MidiOutDriver> replaceMidiOutDriver(std::unique_ptr<MidiOutDriver> driver)
{
    std::lock_guard lock(driverMutex);
    auto previous = std::move(currentDriver());
    currentDriver() = std::move(driver);
    return previous;
}

}  // namespace platform
