/*
 * Checks the MIDI bytes the player sends and the life of its device: opening, failing, replacing,
 * closing and holding the stream. A recording driver takes the place of real devices; it logs each
 * message with its device and counts the devices now open. The tests declare it before the player,
 * so the player is destroyed while the driver still exists. For devices that open in the
 * background, the tests decide with finishOpens when the opening ends, which makes the time in
 * between testable.
 */
#include "model/Player.h"

#include "platform/BackgroundMidiPort.h"
#include "support/FailureNews.h"
#include "support/RecordingMidi.h"

#include <gtest/gtest.h>


namespace {

using testing_support::FailureNews;
using testing_support::RecordedMessage;
using testing_support::ScopedRecordingDriver;

// Goes through the sending methods once, to show that a closed player accepts the calls without
// throwing and sends nothing.
void sendOneOfEach(TPlayer& player)
{
    player.noteOn(0, 60, 100);
    player.noteOff(0, 60, 0);
    player.programChange(0, 1);
    player.setVolume(0, 100);
    player.sendGmReset();
}

TEST(TPlayer, EncodesEachMessage)
{
    ScopedRecordingDriver recording;
    TPlayer player;
    player.open(1);
    player.noteOn(1, 60, 100);
    player.noteOff(1, 60, 64);
    player.setVolume(9, 80);
    player.programChange(2, 32);
    player.sendGmReset();
    // The upper half of the first byte is the kind of message and the lower half the channel from
    // 0: noteOn on channel 1 gives 0x91, then 60 as 0x3C and 100 as 0x64. Volume travels as
    // control change 7, and a program change has one data byte only.
    const std::vector<RecordedMessage> expected = {
        {1, {0x91, 0x3C, 0x64}},
        {1, {0x81, 0x3C, 0x40}},
        {1, {0xB9, 0x07, 0x50}},
        {1, {0xC2, 0x20}},
        {1, {0xF0, 0x7E, 0x7F, 0x09, 0x01, 0xF7}},
    };
    EXPECT_EQ(recording.messages(), expected);
    EXPECT_EQ(player.getDeviceId(), 1);
}

TEST(TPlayer, SendsNothingBeforeOpenOrAfterAFailedOpen)
{
    ScopedRecordingDriver recording;
    TPlayer player;
    // -1 stands for no open device.
    EXPECT_EQ(player.getDeviceId(), -1);
    sendOneOfEach(player);
    EXPECT_THROW(player.open(7), int);
    sendOneOfEach(player);
    EXPECT_TRUE(recording.messages().empty());
}

TEST(TPlayer, FailedOpenThrowsOneAndLeavesThePlayerClosed)
{
    ScopedRecordingDriver recording;
    TPlayer player;
    player.open(0);
    ASSERT_EQ(recording.openCount(), 1);
    try {
        player.open(5);
        // Without this a call that returns normally would skip the handler, and the check of the
        // code with it.
        FAIL() << "open of a missing device did not throw";
    } catch (int code) {
        EXPECT_EQ(code, 1);
    }
    EXPECT_EQ(player.getDeviceId(), -1);
    EXPECT_EQ(recording.openCount(), 0);  // the device open before is closed too
    EXPECT_FALSE(player.getLastOpenError().empty());
    sendOneOfEach(player);
    EXPECT_TRUE(recording.messages().empty());
}

TEST(TPlayer, ReopeningClosesFirstAndCloseIsIdempotent)
{
    ScopedRecordingDriver recording;
    TPlayer player;
    player.open(0);
    // Opening the same device again must not leave two open, so the count stays at 1.
    player.open(0);
    EXPECT_EQ(recording.openCount(), 1);
    player.open(1);
    EXPECT_EQ(recording.openCount(), 1);
    player.noteOn(0, 64, 90);
    EXPECT_EQ(recording.messages(), (std::vector<RecordedMessage>{{1, {0x90, 0x40, 0x5A}}}));
    player.close();
    player.close();
    EXPECT_EQ(recording.openCount(), 0);
    EXPECT_EQ(player.getDeviceId(), -1);
}

TEST(TPlayer, DestructionClosesTheDevice)
{
    ScopedRecordingDriver recording;
    {
        // The inner scope ends the player's life while the recording can still be asked for its
        // count.
        TPlayer player;
        player.open(0);
        EXPECT_EQ(recording.openCount(), 1);
    }
    EXPECT_EQ(recording.openCount(), 0);
}

const std::vector<std::uint8_t> kGmReset{0xF0, 0x7E, 0x7F, 0x09, 0x01, 0xF7};

TEST(TPlayer, ADeviceOpeningInTheBackgroundIsOpenAtOnceAndGetsWhatWasSentInOrder)
{
    ScopedRecordingDriver recording;
    recording.openInBackground(0);
    TPlayer player;
    ASSERT_NO_THROW(player.open(0));
    // The player counts as open as soon as open returns, before the device is ready.
    EXPECT_EQ(player.getDeviceId(), 0);
    EXPECT_FALSE(player.hasFailed());
    player.sendGmReset();
    player.programChange(0, 40);
    player.setVolume(0, 100);
    player.noteOn(0, 67, 90);
    // The four messages wait until the device has opened. Their order has to hold, because a reset
    // arriving late would undo the program and the volume set after it.
    EXPECT_TRUE(recording.messages().empty());

    recording.finishOpens();
    // The held messages may arrive a little after finishOpens returns, so the test waits for all
    // four before it compares.
    ASSERT_TRUE(recording.waitForMessages(4));
    const std::vector<RecordedMessage> expected = {
        {0, kGmReset}, {0, {0xC0, 0x28}}, {0, {0xB0, 0x07, 0x64}}, {0, {0x90, 0x43, 0x5A}}};
    EXPECT_EQ(recording.messages(), expected);
    EXPECT_FALSE(player.hasFailed());
    EXPECT_EQ(player.getLastOpenError(), "");
}

TEST(TPlayer, ABackgroundFailureIsToldOnceAndClosingLeavesItsReason)
{
    ScopedRecordingDriver recording;
    recording.openInBackground(0);
    recording.failDevice(0, "sound font /usr/share/sounds/sf2/TimGM6mb.sf2 not found");
    FailureNews news;
    // Declared after news, which the listener reports to, so that the player is gone before it.
    TPlayer player;
    player.setFailureListener(news.listener());
    player.open(0);
    player.noteOn(0, 60, 90);

    recording.finishOpens();
    ASSERT_TRUE(news.waitForNews());
    EXPECT_TRUE(player.hasFailed());
    EXPECT_EQ(player.getDeviceId(), 0) << "open until its owner closes it";
    player.close();
    // Closing resets both the id and the failed flag; only the reason is kept, for the owner to
    // show afterwards.
    EXPECT_EQ(player.getDeviceId(), -1);
    EXPECT_FALSE(player.hasFailed());
    EXPECT_EQ(player.getLastOpenError(), "sound font /usr/share/sounds/sf2/TimGM6mb.sf2 not found");
    sendOneOfEach(player);
    EXPECT_TRUE(recording.messages().empty());
    // Neither closing nor sending to the closed player tells the failure a second time.
    EXPECT_EQ(news.count, 1);

    // A device that opens at once tells nothing, and a new open clears the reason.
    player.open(1);
    EXPECT_EQ(player.getLastOpenError(), "");
    EXPECT_EQ(news.count, 1);
}

TEST(TPlayer, ADeviceReplacedWhileItOpensIsClosedWhenItOpensAndItsFailureToldToNoOne)
{
    for (const bool fails : {false, true}) {
        SCOPED_TRACE(fails ? "the replaced device fails" : "the replaced device opens");
        ScopedRecordingDriver recording;
        recording.openInBackground(0);
        if (fails)
            recording.failDevice(0, "no audio output");
        FailureNews news;
        TPlayer player;
        player.setFailureListener(news.listener());
        player.open(0);
        player.noteOn(0, 60, 90);
        // Device 0 is given up while still opening: the note 60 waiting for it is dropped and not
        // passed on to device 1.
        player.open(1);
        player.noteOn(0, 62, 90);

        recording.finishOpens();
        // The abandoned open finishes on its own; without this wait the count could be read before
        // the late device is closed again.
        platform::BackgroundMidiPort::waitForAbandonedOpens();
        EXPECT_EQ(recording.openCount(), 1);
        // Only the second note arrives, 62 as 0x3E, and on device 1.
        EXPECT_EQ(recording.messages(), (std::vector<RecordedMessage>{{1, {0x90, 0x3E, 0x5A}}}));
        EXPECT_EQ(news.count, 0);
        EXPECT_FALSE(player.hasFailed());
        EXPECT_EQ(player.getDeviceId(), 1);
    }
}

// The device keeps its stream open from the first hold until the last goes: told on
// those two edges only, and a device opened while a hold lives is told at its open.
TEST(TPlayer, HoldsTheDevicesStreamFromTheFirstHoldToTheLastRelease)
{
    using testing_support::StreamHoldChange;
    ScopedRecordingDriver recording;
    TPlayer player;
    player.open(0);
    player.holdStream();
    player.holdStream();
    player.releaseStream();
    EXPECT_EQ(recording.streamHolds(), (std::vector<StreamHoldChange>{{0, true}})) << "released while a hold lives";
    player.releaseStream();
    // The count has to stop at 0. If it went to -1, the next holdStream would only bring it back
    // to 0 and device 0 would not be told.
    player.releaseStream();  // one too many: nothing to give back
    EXPECT_EQ(recording.streamHolds(), (std::vector<StreamHoldChange>{{0, true}, {0, false}}));

    player.holdStream();
    player.open(1);
    // Device 0 is closed without being told of a release; the hold simply moves on to device 1 as
    // the fourth entry.
    EXPECT_EQ(recording.streamHolds(), (std::vector<StreamHoldChange>{{0, true}, {0, false}, {0, true}, {1, true}}))
        << "the device opened while held was not told";
    player.releaseStream();
    EXPECT_EQ(recording.streamHolds().back(), (StreamHoldChange{1, false}));
    player.open(0);
    // The release on device 1 was the fifth entry, and opening device 0 afterwards adds none.
    EXPECT_EQ(recording.streamHolds().size(), 5u) << "a device opened with no hold is told nothing";
}

// Closed, the player holds nothing and tells nothing, yet keeps the count for the next open.
TEST(TPlayer, AHoldWhileClosedReachesTheNextDevice)
{
    using testing_support::StreamHoldChange;
    ScopedRecordingDriver recording;
    TPlayer player;
    player.holdStream();
    EXPECT_TRUE(recording.streamHolds().empty());
    player.open(1);
    EXPECT_EQ(recording.streamHolds(), (std::vector<StreamHoldChange>{{1, true}}));
}

}  // namespace
