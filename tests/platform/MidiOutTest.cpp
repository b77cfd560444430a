/*
 * Checks the path of a short MIDI message from packed integer to bytes to an open port, and the
 * table that says which driver opens that port. The driver in place is shared by the whole
 * process, so a test that replaces it gives the old one back at its end, by hand or through the
 * scope of a recording driver.
 */
#include "platform/MidiOut.h"
#include "platform/SystemMidiDriver.h"

#include "support/RecordingMidi.h"

#include <gtest/gtest.h>

#include <thread>

namespace {

using Bytes = std::vector<std::uint8_t>;

TEST(ShortMessage, UnpacksTheBytesTheStatusCarries)
{
    // The status decides the length, not the value of the data: 0x80, 60, 0 keeps its closing zero
    // and gives three bytes, while 0xC2, 32 gives two and 0xF8 stands alone.
    const struct {
        std::uint32_t packed;
        Bytes bytes;
    } cases[] = {
        {platform::packShortMessage(0x91, 60, 100), {0x91, 0x3C, 0x64}},
        {platform::packShortMessage(0x80, 60, 0), {0x80, 0x3C, 0x00}},
        {platform::packShortMessage(0xB9, 7, 80), {0xB9, 0x07, 0x50}},
        {platform::packShortMessage(0xC2, 32), {0xC2, 0x20}},
        {platform::packShortMessage(0xD0, 5), {0xD0, 0x05}},
        {platform::packShortMessage(0xE0, 0, 64), {0xE0, 0x00, 0x40}},
        {platform::packShortMessage(0xF8, 0), {0xF8}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(platform::shortMessageBytes(c.packed).toVector(), c.bytes) << std::hex << c.packed;
}

TEST(SystemMidiDriver, ListsTheBuiltInSynthFirstAndNeverThrows)
{
    platform::SystemMidiDriver driver;
    std::vector<std::string> names;
    // `names` is declared outside the macro so that the list outlives the statement checked; the
    // ASSERT after it guards front(), which is undefined on an empty vector.
    ASSERT_NO_THROW(names = driver.deviceNames());
    ASSERT_FALSE(names.empty());
    EXPECT_EQ(names.front(), "Motivo GM Synth");
}

TEST(SystemMidiDriver, ADeviceThatCannotOpenSaysWhy)
{
    platform::SystemMidiDriver driver;
    for (int index : {-1, 1000}) {
        std::string reason;
        EXPECT_EQ(driver.open(index, reason), nullptr) << index;
        EXPECT_FALSE(reason.empty()) << index;
    }
}

TEST(RecordingDriver, RecordsSendsFromSeveralThreads)
{
    testing_support::ScopedRecordingDriver recording(1);
    std::string reason;
    auto port = platform::midiOutDriver().open(0, reason);
    ASSERT_NE(port, nullptr);
    constexpr int kPerThread = 500;
    // Both threads share one port and differ by channel, so the statuses sent are 0x90 and 0x91.
    auto send = [&](int channel) {
        for (int i = 0; i < kPerThread; ++i)
            port->sendShort(platform::packShortMessage(0x90 | channel, 60, 100));
    };
    std::thread ui(send, 0);
    std::thread timer(send, 1);
    ui.join();
    timer.join();
    const auto messages = recording.messages();
    // 2 * 500 = 1000 messages must arrive, none lost or torn; their order is left open, as the
    // threads may interleave freely.
    ASSERT_EQ(messages.size(), 2u * kPerThread);
    for (const auto& message : messages)
        EXPECT_EQ(message.bytes.size(), 3u);
}

TEST(ReplaceMidiOutDriver, RestoresThePreviousDriver)
{
    // The system's devices in place, as the program's start puts them.
    auto before = platform::replaceMidiOutDriver(std::make_unique<platform::SystemMidiDriver>());
    {
        testing_support::ScopedRecordingDriver recording(3);
        EXPECT_EQ(platform::midiOutDriver().deviceNames().size(), 3u);
    }
    // The recording driver's scope has ended, so the system's driver must answer again; `before`
    // still owns the one from before the test.
    EXPECT_EQ(platform::midiOutDriver().deviceNames().front(), "Motivo GM Synth");
    platform::replaceMidiOutDriver(std::move(before));
}

// A program that puts no devices in place (the model's tests) has none and plays
// nowhere: every open says why.
TEST(ReplaceMidiOutDriver, WithoutADriverInPlaceTheTableHasNoDevice)
{
    auto before = platform::replaceMidiOutDriver(nullptr);
    EXPECT_TRUE(platform::midiOutDriver().deviceNames().empty());
    for (int index : {0, 1}) {
        std::string reason;
        EXPECT_EQ(platform::midiOutDriver().open(index, reason), nullptr) << index;
        EXPECT_EQ(reason, "This program has no MIDI outputs.") << index;
    }
    platform::replaceMidiOutDriver(std::move(before));
}

}  // namespace
