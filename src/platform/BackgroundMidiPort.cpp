#include "platform/BackgroundMidiPort.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <exception>
#include <map>
#include <mutex>
#include <utility>
#include <vector>

namespace platform {

namespace {

// One message sent before the device was open.
struct WaitingMessage {
    std::uint32_t packed = 0;             // a short message
    std::vector<std::uint8_t> exclusive;  // a system-exclusive one, else empty
};

bool isNoteOn(std::uint32_t packed)
{
    return (packed & 0xF0) == 0x90 && (packed >> 16 & 0x7F) != 0;
}

bool isNoteOff(std::uint32_t packed)
{
    return (packed & 0xF0) == 0x80 || ((packed & 0xF0) == 0x90 && (packed >> 16 & 0x7F) == 0);
}

// The channel and key a note message is about.
std::uint32_t noteOf(std::uint32_t packed)
{
    return (packed & 0x0F) | (packed & 0xFF00);
}

// The messages without the notes that both started and ended among them: each
// note-off ends the oldest note-on of its channel and key still held.
std::vector<WaitingMessage> withoutEndedNotes(std::vector<WaitingMessage> messages)
{
    std::vector<bool> ended(messages.size(), false);
    std::map<std::uint32_t, std::vector<std::size_t>> held;
    for (std::size_t i = 0; i < messages.size(); ++i) {
        const std::uint32_t packed = messages[i].packed;
        if (!messages[i].exclusive.empty())
            continue;
        if (isNoteOn(packed)) {
            held[noteOf(packed)].push_back(i);
        } else if (isNoteOff(packed)) {
            auto& ons = held[noteOf(packed)];
            if (ons.empty())
                continue;
            ended[ons.front()] = true;
            ended[i] = true;
            ons.erase(ons.begin());
        }
    }
    std::vector<WaitingMessage> kept;
    for (std::size_t i = 0; i < messages.size(); ++i)
        if (!ended[i])
            kept.push_back(std::move(messages[i]));
    return kept;
}

void deliver(MidiOutPort& device, const WaitingMessage& message)
{
    if (message.exclusive.empty())
        device.sendShort(message.packed);
    else
        device.sendLong(message.exclusive.data(), message.exclusive.size());
}

// The opens still running when their port went, waited for at the latest when the
// program ends, so that no open outlives what it uses.
class AbandonedOpens {
public:
    ~AbandonedOpens() { waitForAll(); }

    void add(std::future<void> opening)
    {
        const std::lock_guard lock(m_mutex);
        std::erase_if(m_openings, [](const std::future<void>& running) {
            return running.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
        });
        m_openings.push_back(std::move(opening));
    }

    void waitForAll()
    {
        std::vector<std::future<void>> openings;
        {
            const std::lock_guard lock(m_mutex);
            openings.swap(m_openings);
        }
        for (auto& opening : openings)
            opening.wait();
    }

private:
    std::mutex m_mutex;
    std::vector<std::future<void>> m_openings;
};

AbandonedOpens& abandonedOpens()
{
    static AbandonedOpens openings;
    return openings;
}

// The holds that keep opens from starting.
std::mutex holdMutex;
std::condition_variable holdChanged;  // a hold went, or a waiting port did
int holds = 0;                        // guarded by holdMutex

}  // namespace

struct BackgroundMidiPort::State {
    mutable std::mutex mutex;  // guards all below
    std::vector<WaitingMessage> waiting;
    std::unique_ptr<MidiOutPort> device;  // once open
    std::optional<std::string> failure;   // once it did not open
    std::function<void()> failed;         // told of the failure
    bool steady = false;                  // handed on once open
    bool streamHeld = false;              // handed on once open
    std::atomic<bool> abandoned = false;  // the port has gone; also read under holdMutex
};

BackgroundMidiPort::BackgroundMidiPort(Opener opener) : m_state(std::make_shared<State>())
{
    abandonedOpens();  // made before the first open runs, so that it is destroyed after
    m_opening = std::async(std::launch::async,
                           [state = m_state, opener = std::move(opener)] { open(state, opener); });
}

BackgroundMidiPort::~BackgroundMidiPort()
{
    // An open device closes here and now, as any device does, unlocked; one still
    // opening closes on its own thread.
    std::unique_ptr<MidiOutPort> device;
    {
        const std::lock_guard lock(m_state->mutex);
        m_state->abandoned = true;
        m_state->failed = nullptr;
        device = std::move(m_state->device);
    }
    device.reset();
    {
        const std::lock_guard lock(holdMutex);
        holdChanged.notify_all();
    }
    abandonedOpens().add(std::move(m_opening));
}

void BackgroundMidiPort::open(const std::shared_ptr<State>& state, const Opener& opener)
{
    {
        std::unique_lock lock(holdMutex);
        holdChanged.wait(lock, [&state] { return holds == 0 || state->abandoned; });
    }
    if (state->abandoned)
        return;
    std::string reason;
    std::unique_ptr<MidiOutPort> device;
    try {
        device = opener(reason);
    } catch (const std::exception& error) {
        reason = error.what();
    } catch (...) {
        reason = "an unexpected error";
    }
    // Declared after the device: a device nobody wants any more is closed unlocked.
    std::unique_lock lock(state->mutex);
    if (state->abandoned)
        return;
    if (!device) {
        state->failure = reason;
        state->waiting.clear();
        if (state->failed)
            state->failed();
        return;
    }
    if (state->steady)
        device->setSteady(true);
    if (state->streamHeld)
        device->holdStream(true);
    for (const WaitingMessage& message : withoutEndedNotes(std::move(state->waiting)))
        deliver(*device, message);
    state->waiting.clear();
    state->device = std::move(device);
}

void BackgroundMidiPort::sendShort(std::uint32_t packed)
{
    const std::lock_guard lock(m_state->mutex);
    if (m_state->device)
        m_state->device->sendShort(packed);
    else if (!m_state->failure)
        m_state->waiting.push_back({packed, {}});
}

bool BackgroundMidiPort::sendLong(const std::uint8_t* bytes, std::size_t size)
{
    const std::lock_guard lock(m_state->mutex);
    if (m_state->device)
        return m_state->device->sendLong(bytes, size);
    if (m_state->failure)
        return false;
    m_state->waiting.push_back({0, std::vector<std::uint8_t>(bytes, bytes + size)});
    return true;
}

void BackgroundMidiPort::setSteady(bool steady)
{
    const std::lock_guard lock(m_state->mutex);
    m_state->steady = steady;
    if (m_state->device)
        m_state->device->setSteady(steady);
}

void BackgroundMidiPort::holdStream(bool held)
{
    const std::lock_guard lock(m_state->mutex);
    m_state->streamHeld = held;
    if (m_state->device)
        m_state->device->holdStream(held);
}

void BackgroundMidiPort::whenFailed(std::function<void()> failed)
{
    const std::lock_guard lock(m_state->mutex);
    if (m_state->failure)
        failed();
    else
        m_state->failed = std::move(failed);
}

std::optional<std::string> BackgroundMidiPort::failure() const
{
    const std::lock_guard lock(m_state->mutex);
    return m_state->failure;
}

void BackgroundMidiPort::waitForAbandonedOpens()
{
    abandonedOpens().waitForAll();
}

BackgroundMidiPort::Hold::Hold()
{
    const std::lock_guard lock(holdMutex);
    ++holds;
}

BackgroundMidiPort::Hold::~Hold()
{
    const std::lock_guard lock(holdMutex);
    --holds;
    holdChanged.notify_all();
}

}  // namespace platform
