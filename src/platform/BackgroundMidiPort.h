#pragma once
// A MIDI device that opens on a thread of its own, so that whoever opens it never
// waits for the device's start (the built-in synthesizer loads its module and its
// sound font and connects to the sound server meanwhile). What is sent before the
// device is open waits; once it is open, the device is brought to where it would
// stand had it been open all along: the waiting messages go to it in their order,
// except the notes that were both started and ended meanwhile, which are dropped
// whole. A note still held then sounds at once, and none is left hanging. Should
// the device not open, what waits is dropped, later sends do nothing and the
// failure is told once (whenFailed).

#include "platform/MidiOut.h"

#include <future>

namespace platform {

class BackgroundMidiPort : public MidiOutPort {
public:
    // Opens the device, or returns nullptr with `reason` set. Runs on the port's thread.
    using Opener = std::function<std::unique_ptr<MidiOutPort>(std::string& reason)>;

    explicit BackgroundMidiPort(Opener opener);
    // Never waits for the open: a device that opens after the port has gone is
    // closed again on the opening thread, and its failure is told to no one.
    ~BackgroundMidiPort() override;
    BackgroundMidiPort(const BackgroundMidiPort&) = delete;
    BackgroundMidiPort& operator=(const BackgroundMidiPort&) = delete;

    void sendShort(std::uint32_t packed) override;
    // True while the bytes wait (they are copied) or the device took them.
    bool sendLong(const std::uint8_t* bytes, std::size_t size) override;
    // Told to the device at once, or once it is open.
    void setSteady(bool steady) override;
    // Told to the device at once, or once it is open.
    void holdStream(bool held) override;
    // `failed` runs under the port's lock, so that the port cannot go meanwhile: it
    // may only hand the news on (to the user-interface thread), never call the port.
    void whenFailed(std::function<void()> failed) override;
    std::optional<std::string> failure() const override;

    // Waits until every open whose port has gone has ended and closed what it
    // opened. The program's exit waits so on its own.
    static void waitForAbandonedOpens();

    // While a hold lives, opens wait before they start (a port that goes meanwhile
    // ends its wait): the program holds them until its window is painted, so that
    // loading the synthesizer shares neither the processor nor the memory with its
    // start. The opens asked for meanwhile start when the last hold goes.
    class Hold {
    public:
        Hold();
        ~Hold();
        Hold(const Hold&) = delete;
        Hold& operator=(const Hold&) = delete;
    };

private:
    struct State;
    static void open(const std::shared_ptr<State>& state, const Opener& opener);

    std::shared_ptr<State> m_state;  // shared with the opening thread
    std::future<void> m_opening;
};

}  // namespace platform
