// A device that opens in the background: what waits for it and in which order,
// the notes that start and end meanwhile, a failure told once, a port that goes
// while its device still opens, and the start-up's hold on the opens.

#include "platform/BackgroundMidiPort.h"

#include "support/FailureNews.h"
#include "support/RecordingMidi.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>
#include <vector>

namespace {

using testing_support::FailureNews;
using Bytes = std::vector<std::uint8_t>;
using testing_support::RecordedMessage;
using testing_support::ScopedRecordingDriver;

const Bytes kGmReset{0xF0, 0x7E, 0x7F, 0x09, 0x01, 0xF7};

// Device 0 of a recording driver, opening in the background until finishOpens.
std::unique_ptr<platform::MidiOutPort> backgroundDevice(ScopedRecordingDriver& recording)
{
    recording.openInBackground(0);
    std::string reason;
    auto port = platform::midiOutDriver().open(0, reason);
    EXPECT_NE(port, nullptr) << reason;
    return port;
}

void send(platform::MidiOutPort& port, const Bytes& bytes)
{
    if (bytes.front() == 0xF0)
        port.sendLong(bytes.data(), bytes.size());
    else
        port.sendShort(platform::packShortMessage(bytes[0], bytes.size() > 1 ? bytes[1] : 0,
                                                  bytes.size() > 2 ? bytes[2] : 0));
}

std::vector<Bytes> bytesOf(const std::vector<RecordedMessage>& messages)
{
    std::vector<Bytes> bytes;
    for (const RecordedMessage& message : messages)
        bytes.push_back(message.bytes);
    return bytes;
}

TEST(BackgroundMidiPort, WhatWasSentBeforeTheDeviceOpenedReachesItInOrder)
{
    ScopedRecordingDriver recording(1);
    auto port = backgroundDevice(recording);
    const std::vector<Bytes> early = {kGmReset, {0xC0, 0x28}, {0xB0, 0x07, 0x64}, {0x90, 0x3C, 0x50}};
    for (const Bytes& message : early)
        send(*port, message);
    EXPECT_TRUE(recording.messages().empty()) << "nothing reaches a device that is not open yet";
    EXPECT_EQ(port->failure(), std::nullopt);

    recording.finishOpens();
    ASSERT_TRUE(recording.waitForMessages(early.size()));
    send(*port, {0x80, 0x3C, 0x00});  // the held note's end, straight to the open device
    ASSERT_TRUE(recording.waitForMessages(early.size() + 1));
    std::vector<Bytes> expected = early;
    expected.push_back({0x80, 0x3C, 0x00});
    EXPECT_EQ(bytesOf(recording.messages()), expected);
    EXPECT_EQ(recording.openCount(), 1);
}

// Playing in time, told while the device opens, reaches it before the notes that
// waited, and once only the last word counts; once open it is told at once.
TEST(BackgroundMidiPort, PlayingInTimeToldWhileOpeningReachesTheDeviceBeforeItsNotes)
{
    using testing_support::SteadyChange;
    for (const bool lastWord : {true, false}) {
        ScopedRecordingDriver recording(1);
        auto port = backgroundDevice(recording);
        port->setSteady(!lastWord);
        send(*port, {0x90, 0x3C, 0x50});
        port->setSteady(lastWord);
        send(*port, {0x90, 0x3E, 0x50});
        EXPECT_TRUE(recording.steadyChanges().empty()) << "told to a device that is not open yet";

        recording.finishOpens();
        ASSERT_TRUE(recording.waitForMessages(2));
        const std::vector<SteadyChange> expected =
            lastWord ? std::vector<SteadyChange>{{0, true, 0}} : std::vector<SteadyChange>{};
        EXPECT_EQ(recording.steadyChanges(), expected) << "last word " << lastWord;

        port->setSteady(!lastWord);
        ASSERT_FALSE(recording.steadyChanges().empty());
        EXPECT_EQ(recording.steadyChanges().back(), (SteadyChange{0, !lastWord, 2})) << "last word " << lastWord;
    }
}

// A stream hold told while the device opens reaches it once open, the last word
// only; once open it is told at once.
TEST(BackgroundMidiPort, AStreamHoldToldWhileOpeningReachesTheDeviceOnceOpen)
{
    using testing_support::StreamHoldChange;
    for (const bool lastWord : {true, false}) {
        SCOPED_TRACE(lastWord ? "held" : "let go");
        ScopedRecordingDriver recording(1);
        auto port = backgroundDevice(recording);
        port->holdStream(!lastWord);
        port->holdStream(lastWord);
        EXPECT_TRUE(recording.streamHolds().empty()) << "told to a device that is not open yet";

        recording.finishOpens();
        send(*port, {0xB0, 0x7B, 0x00});
        ASSERT_TRUE(recording.waitForMessages(1));
        const std::vector<StreamHoldChange> expected =
            lastWord ? std::vector<StreamHoldChange>{{0, true}} : std::vector<StreamHoldChange>{};
        EXPECT_EQ(recording.streamHolds(), expected);

        port->holdStream(!lastWord);
        ASSERT_FALSE(recording.streamHolds().empty());
        EXPECT_EQ(recording.streamHolds().back(), (StreamHoldChange{0, !lastWord}));
    }
}

// Once open, the device stands where it would had it been open all along: a note
// that started and ended meanwhile never sounds, one still held sounds now, and
// nothing is left hanging.
TEST(BackgroundMidiPort, NotesStartedAndEndedWhileOpeningAreDroppedWhole)
{
    const struct {
        const char* name;
        std::vector<Bytes> sent;
        std::vector<Bytes> delivered;
    } cases[] = {
        {"an ended note goes, a held one stays",
         {{0x90, 60, 90}, {0x80, 60, 0}, {0x90, 62, 90}},
         {{0x90, 62, 90}}},
        {"a note-on of velocity 0 ends a note",
         {{0x90, 60, 90}, {0x90, 60, 0}},
         {}},
        {"a note-off ends the oldest held note of its key",
         {{0x90, 60, 90}, {0x90, 60, 70}, {0x80, 60, 0}},
         {{0x90, 60, 70}}},
        {"another channel's or key's end is no end",
         {{0x90, 60, 90}, {0x81, 60, 0}, {0x80, 61, 0}},
         {{0x90, 60, 90}, {0x81, 60, 0}, {0x80, 61, 0}}},
        {"settings keep their order around a dropped note",
         {kGmReset, {0xC1, 0x05}, {0x91, 64, 90}, {0xB1, 0x07, 0x50}, {0x81, 64, 0}, {0xC2, 0x30}},
         {kGmReset, {0xC1, 0x05}, {0xB1, 0x07, 0x50}, {0xC2, 0x30}}},
    };
    const Bytes marker{0xB0, 0x7B, 0x00};  // sent after the open, so always last
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ScopedRecordingDriver recording(1);
        auto port = backgroundDevice(recording);
        for (const Bytes& message : c.sent)
            send(*port, message);
        recording.finishOpens();
        send(*port, marker);
        ASSERT_TRUE(recording.waitForMessages(c.delivered.size() + 1));
        std::vector<Bytes> expected = c.delivered;
        expected.push_back(marker);
        EXPECT_EQ(bytesOf(recording.messages()), expected);
    }
}

TEST(BackgroundMidiPort, AFailedOpenDropsWhatWaitedAndIsToldOnceOnTheOpeningThread)
{
    ScopedRecordingDriver recording(1);
    recording.failDevice(0, "no sound font");
    auto port = backgroundDevice(recording);
    FailureNews news;
    port->whenFailed([&news] { news.tell(); });
    send(*port, kGmReset);
    send(*port, {0x90, 60, 90});

    recording.finishOpens();
    ASSERT_TRUE(news.waitForNews());
    EXPECT_EQ(port->failure(), "no sound font");
    EXPECT_NE(news.thread, std::this_thread::get_id());
    EXPECT_FALSE(port->sendLong(kGmReset.data(), kGmReset.size()));
    send(*port, {0x80, 60, 0});
    EXPECT_TRUE(recording.messages().empty());
    EXPECT_EQ(recording.openCount(), 0);
    EXPECT_EQ(news.count, 1);

    // Asked after the failure, the news comes at once, on the asking thread.
    FailureNews late;
    port->whenFailed([&late] { late.tell(); });
    EXPECT_EQ(late.count, 1);
    EXPECT_EQ(late.thread, std::this_thread::get_id());
}

TEST(BackgroundMidiPort, APortThatGoesWhileItsDeviceOpensClosesItThereAndTellsNoOne)
{
    for (const bool fails : {false, true}) {
        SCOPED_TRACE(fails ? "the open fails" : "the device opens");
        ScopedRecordingDriver recording(1);
        if (fails)
            recording.failDevice(0, "no audio output");
        auto port = backgroundDevice(recording);
        FailureNews news;
        port->whenFailed([&news] { news.tell(); });
        send(*port, {0x90, 60, 90});
        port.reset();

        recording.finishOpens();
        platform::BackgroundMidiPort::waitForAbandonedOpens();
        EXPECT_EQ(recording.openCount(), 0);
        EXPECT_TRUE(recording.messages().empty());
        EXPECT_EQ(news.count, 0);
    }
}

TEST(BackgroundMidiPort, AnOpenDeviceClosesWithItsPort)
{
    ScopedRecordingDriver recording(1);
    auto port = backgroundDevice(recording);
    recording.finishOpens();
    send(*port, {0x90, 60, 90});
    ASSERT_TRUE(recording.waitForMessages(1));
    ASSERT_EQ(recording.openCount(), 1);
    port.reset();
    EXPECT_EQ(recording.openCount(), 0) << "closed by the port itself, not left to its thread";
}

// An opener that notes whether the hold had gone when it ran.
struct WatchedOpener {
    std::unique_ptr<platform::MidiOutPort> open(std::string& reason)
    {
        std::lock_guard lock(mutex);
        calledAfterRelease = released;
        ++calls;
        called.notify_all();
        reason = "watched";
        return nullptr;
    }
    bool waitForCall(std::chrono::milliseconds limit)
    {
        std::unique_lock lock(mutex);
        return called.wait_for(lock, limit, [this] { return calls > 0; });
    }
    void release(std::unique_ptr<platform::BackgroundMidiPort::Hold>& hold)
    {
        {
            std::lock_guard lock(mutex);
            released = true;
        }
        hold.reset();
    }
    std::mutex mutex;
    std::condition_variable called;
    bool released = false;
    bool calledAfterRelease = false;
    int calls = 0;
};

TEST(BackgroundMidiPort, OpensWaitForTheLastHoldToGo)
{
    auto hold = std::make_unique<platform::BackgroundMidiPort::Hold>();
    auto second = std::make_unique<platform::BackgroundMidiPort::Hold>();
    WatchedOpener opener;
    platform::BackgroundMidiPort port([&opener](std::string& reason) { return opener.open(reason); });
    second.reset();
    // A moment for an open that would not wait (none here).
    EXPECT_FALSE(opener.waitForCall(std::chrono::milliseconds(100)));

    opener.release(hold);
    ASSERT_TRUE(opener.waitForCall(std::chrono::seconds(30)));
    EXPECT_TRUE(opener.calledAfterRelease);
    EXPECT_EQ(opener.calls, 1);
}

TEST(BackgroundMidiPort, APortThatGoesWhileHeldNeverOpens)
{
    WatchedOpener opener;
    {
        platform::BackgroundMidiPort::Hold hold;
        auto port = std::make_unique<platform::BackgroundMidiPort>(
            [&opener](std::string& reason) { return opener.open(reason); });
        port.reset();
        // Its thread ends while the hold still stands.
        platform::BackgroundMidiPort::waitForAbandonedOpens();
    }
    EXPECT_EQ(opener.calls, 0);
}

}  // namespace
