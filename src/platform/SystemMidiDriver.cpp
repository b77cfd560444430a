#include "platform/SystemMidiDriver.h"

#include "platform/FluidAudioOutput.h"
#include "platform/GmSynth.h"
#include "platform/PulseAudioOutput.h"

#include <alsa/asoundlib.h>
#include <rtmidi/RtMidi.h>

#include <filesystem>
#include <future>
#include <mutex>
#include <optional>

namespace platform {

namespace {

constexpr const char* kClientName = "Motivo";
constexpr const char* kSequencerDevice = "/dev/snd/seq";

// ALSA prints its configuration errors straight to stderr; a missing sound card is
// reported to the user once, through the reason of the failed open.
void ignoreAlsaMessage(const char*, int, const char*, int, const char*, ...) {}

void quietAlsa()
{
    static std::once_flag once;
    std::call_once(once, [] { snd_lib_error_set_handler(ignoreAlsaMessage); });
}

// The GM synthesizer playing through a PulseAudio stream of its own that pauses while
// nothing sounds; without a PulseAudio server, through FluidSynth's ALSA driver,
// which plays on without pause.
class GmSynthPort : public MidiOutPort {
public:
    static std::unique_ptr<GmSynthPort> open(std::string& reason)
    {
        quietAlsa();
        auto synth = GmSynth::create(kGmSoundFontPath, reason);
        if (!synth)
            return nullptr;
        auto source = std::make_unique<GmSynthSource>(std::move(synth));
        std::string pulseReason;
        std::unique_ptr<AudioOutput> output =
            PulseAudioOutput::open(*source, kGmSynthName, GmSynth::kSampleRate, pulseReason);
        if (!output)
            output = FluidAudioOutput::open(*source, source->settings(), "alsa");
        if (!output) {
            reason = "no audio output (" + pulseReason + "; ALSA's default output did not open either)";
            return nullptr;
        }
        return std::unique_ptr<GmSynthPort>(new GmSynthPort(std::move(source), std::move(output)));
    }

    void sendShort(std::uint32_t packed) override
    {
        const auto message = shortMessageBytes(packed);
        play(message.data(), message.size);
    }

    bool sendLong(const std::uint8_t* bytes, std::size_t size) override
    {
        play(bytes, size);
        return true;
    }

private:
    GmSynthPort(std::unique_ptr<GmSynthSource> source, std::unique_ptr<AudioOutput> output)
        : m_source(std::move(source)), m_output(std::move(output))
    {
    }

    void play(const std::uint8_t* bytes, std::size_t size)
    {
        if (m_source->dispatch(bytes, size))
            m_output->resume();
    }

    std::unique_ptr<GmSynthSource> m_source;
    std::unique_ptr<AudioOutput> m_output;  // goes first: its thread renders from the source
};

// The built-in synthesizer opened ahead of its first use, or why it did not open.
struct PreparedSynth {
    std::unique_ptr<GmSynthPort> port;
    std::string reason;
};

std::mutex preparedMutex;
std::future<PreparedSynth> prepared;  // valid from the preparation to the first open

std::optional<PreparedSynth> takePrepared()
{
    std::lock_guard lock(preparedMutex);
    if (!prepared.valid())
        return std::nullopt;
    return prepared.get();
}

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
            result->m_out.setErrorCallback(rememberRtMidiError, &result->m_error);
            if (port >= result->m_out.getPortCount()) {
                reason = "no such MIDI output port";
                return nullptr;
            }
            result->m_out.openPort(port, "Motivo output");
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
        names.clear();
        if (reason)
            *reason = error.getMessage();
        if (failed)
            *failed = true;
    }
    return names;
}

std::vector<std::string> SystemMidiDriver::deviceNames()
{
    std::vector<std::string> names;
    listDevices(names);
    return names;
}

bool SystemMidiDriver::listDevices(std::vector<std::string>& names)
{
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
    std::optional<PreparedSynth> ready = takePrepared();
    if (index == 0) {
        if (!ready)
            return GmSynthPort::open(reason);
        reason = ready->reason;
        return std::move(ready->port);
    }
    return SequencerPort::open(static_cast<unsigned>(index - 1), reason);
}

void prepareBuiltInSynthesizer()
{
    std::lock_guard lock(preparedMutex);
    if (prepared.valid())
        return;
    prepared = std::async(std::launch::async, [] {
        PreparedSynth result;
        result.port = GmSynthPort::open(result.reason);
        return result;
    });
}

}  // namespace platform
