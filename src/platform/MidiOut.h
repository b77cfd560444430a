#pragma once
// The MIDI output layer under TPlayer: a table of output devices opened by index.
// Device 0 is the built-in General MIDI synthesizer, the system's MIDI ports follow.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace platform {

// One open MIDI output. Sends may arrive from the UI thread and the timer thread
// at once; every implementation serialises them itself.
class MidiOutPort {
public:
    virtual ~MidiOutPort() = default;
    // A short message packed as status in bits 0-7, data 1 in bits 8-15, data 2 in bits 16-23.
    virtual void sendShort(std::uint32_t packed) = 0;
    // A whole system-exclusive message (F0 ... F7). Returns when the device is done
    // with the bytes, so the caller may release them at once; false when refused.
    virtual bool sendLong(const std::uint8_t* bytes, std::size_t size) = 0;
    // Told when notes start and stop being played in time (AudioOutput::setSteady): a
    // device that buffers its sound may then buffer more.
    virtual void setSteady(bool steady) { static_cast<void>(steady); }
    // Told while a place where the user picks what to hear stands (an editor): a
    // device that opens its sound stream only while it sounds keeps it open meanwhile,
    // so that the first pick is not kept waiting for a new stream; told false once
    // none stands, the stream then closes when nothing sounds.
    virtual void holdStream(bool held) { static_cast<void>(held); }
    // A device that opens in the background (BackgroundMidiPort) calls `failed` once,
    // on its opening thread, should it turn out not to open; at once, on the calling
    // thread, when it already has. A device that was open from the start never does.
    virtual void whenFailed(std::function<void()> failed) { static_cast<void>(failed); }
    // Why the device turned out not to open; nothing while it opens or once it is open.
    virtual std::optional<std::string> failure() const { return std::nullopt; }
};

// The device table: what the device chooser lists and what TPlayer opens.
class MidiOutDriver {
public:
    virtual ~MidiOutDriver() = default;
    // Names of the output devices in index order; never throws.
    virtual std::vector<std::string> deviceNames() = 0;
    // The same names into `names`; false when the system's port query failed, the
    // names then being those that could be listed. Never throws.
    virtual bool listDevices(std::vector<std::string>& names)
    {
        names = deviceNames();
        return true;
    }
    // The device of that index, or nullptr with `reason` telling why it cannot open.
    virtual std::unique_ptr<MidiOutPort> open(int index, std::string& reason) = 0;
};

// The process's driver: the one put in place last. The program puts the system's
// devices in place at its start (SystemMidiDriver.h, a library of its own); before
// any is, the table has no device and every open says so.
MidiOutDriver& midiOutDriver();
// Puts a driver in place of the current one and returns the old one. Only while no
// device is open (the program's start; tests install a recording driver before
// they build a player).
std::unique_ptr<MidiOutDriver> replaceMidiOutDriver(std::unique_ptr<MidiOutDriver> driver);

// The bytes of one short message, without allocating (sends run on the timer thread).
struct ShortMessageBytes {
    std::uint8_t bytes[3] = {};
    std::size_t size = 0;
    const std::uint8_t* data() const { return bytes; }
    std::vector<std::uint8_t> toVector() const { return {bytes, bytes + size}; }
};

// The bytes a packed short message stands for: two for program change and channel
// pressure, one for real-time messages, three otherwise. Inline: the built-in
// synthesizer's module (GmSynthModule.h) uses it without the rest of this layer.
inline ShortMessageBytes shortMessageBytes(std::uint32_t packed)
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

inline constexpr std::uint32_t packShortMessage(int status, int data1, int data2 = 0)
{
    return static_cast<std::uint32_t>(status & 0xFF) | static_cast<std::uint32_t>(data1 & 0xFF) << 8
        | static_cast<std::uint32_t>(data2 & 0xFF) << 16;
}

}  // namespace platform
