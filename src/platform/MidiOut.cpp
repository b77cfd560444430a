#include "platform/MidiOut.h"

#include "platform/SystemMidiDriver.h"

#include <mutex>

namespace platform {

namespace {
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
        driver = std::make_unique<SystemMidiDriver>();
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
