/*
 * Lists and opens MIDI outputs under one index: 0 is the synthesizer, and index n from 1 up is
 * sequencer port n - 1. Listing asks a short-lived RtMidi client for the port names, while opening
 * builds a port that keeps its own client. RtMidi's errors arrive in two ways, as exceptions or
 * through a callback that stores the text in a string, so both paths look at both.
 */
#include "platform/SystemMidiDriver.h"

#include "platform/BackgroundMidiPort.h"
#include "platform/GmSynth.h"  // device 0's name only: the synthesizer is the module's

#include <alsa/asoundlib.h>
#include <rtmidi/RtMidi.h>

#include <filesystem>
#include <mutex>

namespace platform {

namespace {

constexpr const char* kClientName = "Motivo";
constexpr const char* kSequencerDevice = "/dev/snd/seq";

// ALSA prints its configuration errors straight to stderr; a missing sound card is
// reported to the user once, through the reason of the failed open.
void ignoreAlsaMessage(const char*, int, const char*, int, const char*, ...) {}

// The handler is shared by the whole process, so call_once installs it a single time even when
// several threads get here together.
void quietAlsa()
{
    static std::once_flag once;
    std::call_once(once, [] { snd_lib_error_set_handler(ignoreAlsaMessage); });
}

// Warnings are dropped, so a non-empty string means a real error; a later error overwrites an
// earlier one.
void rememberRtMidiError(RtMidiError::Type type, const std::string& text, void* reason)
{
    if (type != RtMidiError::WARNING && type != RtMidiError::DEBUG_WARNING)
        *static_cast<std::string*>(reason) = text;
}

// One output port of the ALSA sequencer.
class SequencerPort : public MidiOutPort {
public:
    static std::unique_ptr<SequencerPort> open(unsigned port, std::string& reason)
    {
        if (!std::filesystem::exists(kSequencerDevice)) {
            reason = "no ALSA sequencer";
            return nullptr;
        }
        try {
            std::unique_ptr<SequencerPort> result(new SequencerPort);
            // The constructor has already run, so its errors are thrown; from here on RtMidi calls
            // back instead. The port lives on the heap, so the address of m_error stays valid when
            // the unique_ptr is moved.
            result->m_out.setErrorCallback(rememberRtMidiError, &result->m_error);
            // The index may come from an older listing, and ports can vanish in between.
            if (port >= result->m_out.getPortCount()) {
                reason = "no such MIDI output port";
                return nullptr;
            }
            result->m_out.openPort(port, "Motivo output");
            // With the callback set, a failed openPort returns normally, so the port's state has
            // to be asked for.
            if (!result->m_out.isPortOpen()) {
                reason = result->m_error.empty() ? "the MIDI port does not open" : result->m_error;
                return nullptr;
            }
            return result;
        } catch (const RtMidiError& error) {
            reason = error.getMessage();
            return nullptr;
        }
    }

    void sendShort(std::uint32_t packed) override
    {
        const auto message = shortMessageBytes(packed);
        send(message.data(), message.size);
    }

    bool sendLong(const std::uint8_t* bytes, std::size_t size) override { return send(bytes, size); }

private:
    SequencerPort() : m_out(RtMidi::LINUX_ALSA, kClientName) {}

    bool send(const std::uint8_t* bytes, std::size_t size)
    {
        std::lock_guard lock(m_mutex);
        // Clearing under the lock keeps an earlier message's error from failing this one.
        m_error.clear();
        try {
            m_out.sendMessage(bytes, size);  // copies the bytes into the sequencer's queue
        } catch (const RtMidiError&) {
            return false;
        }
        return m_error.empty();
    }

    std::mutex m_mutex;
    RtMidiOut m_out;
    std::string m_error;
};

}  // namespace

// A missing sequencer is not a failed query: `failed` stays false and the list is empty.
std::vector<std::string> sequencerPortNames(std::string* reason, bool* failed)
{
    if (failed)
        *failed = false;
    std::vector<std::string> names;
    quietAlsa();
    if (!std::filesystem::exists(kSequencerDevice)) {
        if (reason)
            *reason = "no ALSA sequencer";
        return names;
    }
    try {
        // Declared before the client, which holds a pointer to it, so it is destroyed after it.
        std::string error;
        RtMidiOut out(RtMidi::LINUX_ALSA, kClientName);
        out.setErrorCallback(rememberRtMidiError, &error);
        const unsigned count = out.getPortCount();
        for (unsigned i = 0; i < count; ++i)
            names.push_back(out.getPortName(i));
        if (reason)
            *reason = error;
        if (failed)
            *failed = !error.empty();
    } catch (const RtMidiError& error) {
        // An exception midway would otherwise leave a partial list.
        names.clear();
        if (reason)
            *reason = error.getMessage();
        if (failed)
            *failed = true;
    }
    return names;
}

SystemMidiDriver::SystemMidiDriver(std::string gmSynthModule) : m_gmSynthModule(std::move(gmSynthModule)) {}

std::vector<std::string> SystemMidiDriver::deviceNames()
{
    std::vector<std::string> names;
    listDevices(names);
    return names;
}

bool SystemMidiDriver::listDevices(std::vector<std::string>& names)
{
    // Device 0 stays listed even when the query fails and the result is false.
    names = {kGmSynthName};
    bool failed = false;
    for (auto& name : sequencerPortNames(nullptr, &failed))
        names.push_back(std::move(name));
    return !failed;
}

std::unique_ptr<MidiOutPort> SystemMidiDriver::open(int index, std::string& reason)
{
    if (index < 0) {
        reason = "no such MIDI output device";
        return nullptr;
    }
    // The lambda owns a copy of the path, so it does not depend on this driver still existing when
    // it runs.
    if (index == 0)
        return std::make_unique<BackgroundMidiPort>([module = m_gmSynthModule](std::string& why) {
            quietAlsa();  // FluidSynth's ALSA output, where no sound server runs
            return openGmSynthModule(module, why);
        });
    // Device 3, for example, is sequencer port 2.
    return SequencerPort::open(static_cast<unsigned>(index - 1), reason);
}

}  // namespace platform
