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

ShortMessageBytes shortMessageBytes(std::uint32_t packed)
{
    const auto status = static_cast<std::uint8_t>(packed & 0xFF);
    const auto data1 = static_cast<std::uint8_t>(packed >> 8 & 0xFF);
    const auto data2 = static_cast<std::uint8_t>(packed >> 16 & 0xFF);
    const int kind = status & 0xF0;
    if (kind == 0xC0 || kind == 0xD0 || status == 0xF1 || status == 0xF3)
        return {{status, data1, 0}, 2};
    if (status >= 0xF4)
        return {{status, 0, 0}, 1};
    return {{status, data1, data2}, 3};
}

}  // namespace platform
