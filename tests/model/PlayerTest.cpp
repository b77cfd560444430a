#include "model/Player.h"

#include "support/RecordingMidi.h"

#include <gtest/gtest.h>

namespace {

using testing_support::RecordedMessage;
using testing_support::ScopedRecordingDriver;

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
        TPlayer player;
        player.open(0);
        EXPECT_EQ(recording.openCount(), 1);
    }
    EXPECT_EQ(recording.openCount(), 0);
}

}  // namespace
