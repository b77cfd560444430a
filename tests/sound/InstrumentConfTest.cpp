/*
 * Checks an instrument set from its defaults to the MIDI bytes they become, then its change
 * notices, copying and random filling. Defaults tie the tests together: the bytes sent to a
 * recording driver show them, and the setter test counts calls against them. The listener belongs
 * to one set and is no part of its value.
 */
#include "sound/InstrumentConf.h"

#include "model/Player.h"

#include "support/RecordingMidi.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

using testing_support::RecordedMessage;

struct CountingListener : TInstrConfListener {
    void instrConfChanged() override { ++calls; }
    int calls = 0;
};

TEST(TInstrumentConf, DefaultSetAppliedToThePlayer)
{
    testing_support::ScopedRecordingDriver recording(1);
    TPlayer player;
    player.open(0);
    TInstrumentConf().applyToPlayer(player);
    std::vector<std::vector<std::uint8_t>> sent;
    for (const auto& message : recording.messages())
        sent.push_back(message.bytes);
    // The General MIDI reset comes first, since it would undo programs and volumes sent before it.
    // Five program changes follow on channels 0 to 4, then controller 7 volumes; the drum channel
    // 9 gets only a volume, 0x50 or 80, although drums start muted.
    const std::vector<std::vector<std::uint8_t>> expected = {
        {0xF0, 0x7E, 0x7F, 0x09, 0x01, 0xF7},
        {0xC0, 0x01}, {0xC1, 0x59}, {0xC2, 0x20}, {0xC3, 0x5D}, {0xC4, 0x59},
        {0xB0, 0x07, 0x6E}, {0xB1, 0x07, 0x64}, {0xB2, 0x07, 0x69}, {0xB3, 0x07, 0x64}, {0xB4, 0x07, 0x5A},
        {0xB9, 0x07, 0x50},
    };
    EXPECT_EQ(sent, expected);
}

TEST(TInstrumentConf, SettersTellTheListenerOnlyOfChanges)
{
    TInstrumentConf set;
    CountingListener listener;
    set.listener = &listener;
    set.setMelodyVoice(1);  // already 1
    set.setMuteDrum(true);  // already muted
    EXPECT_EQ(listener.calls, 0);
    set.setMelodyVoice(40);
    set.setChordVoice(41);
    set.setBassVoice(42);
    set.setDraftMelodyVoice(43);
    set.setDraftChordVoice(44);
    set.setDrumVoice(45);
    set.setUpBeatDrumVoice(46);
    set.setMelodyVolume(1);
    set.setChordVolume(2);
    set.setBassVolume(3);
    set.setDraftMelodyVolume(4);
    set.setDraftChordVolume(5);
    set.setDrumVolume(6);
    set.setMuteMelody(true);
    set.setMuteChord(true);
    set.setMuteBass(true);
    set.setMuteDrum(false);
    // Seven voices, six volumes and four mutes; the two calls repeating defaults add nothing.
    // Distinct numbers expose a setter that writes to another's slot.
    EXPECT_EQ(listener.calls, 17);
    EXPECT_EQ(set.voice, (std::array<int, VOICE_COUNT>{40, 41, 42, 43, 44, 45, 46}));
    EXPECT_EQ(set.volume, (std::array<int, VOLUME_COUNT>{1, 2, 3, 4, 5, 6}));
    EXPECT_TRUE(set.mute[MUTE_MELODY] && set.mute[MUTE_CHORD] && set.mute[MUTE_BASS]);
    EXPECT_FALSE(set.mute[MUTE_DRUM]);
}

TEST(TInstrumentConf, CopiesResetAndEquality)
{
    TInstrumentConf set;
    CountingListener listener;
    set.listener = &listener;
    set.setChordVoice(0);
    TInstrumentConf copy;
    copy = set;
    // Assignment leaves the listener behind, and equality ignores it: the sets compare equal while
    // only one has a listener.
    EXPECT_EQ(copy.listener, nullptr);
    EXPECT_TRUE(copy == set);
    copy.mute[MUTE_BASS] = true;
    EXPECT_FALSE(copy == set);

    set.resetToDefaults();
    EXPECT_TRUE(set == TInstrumentConf());
    // A reset drops the listener too, so it must be attached again to hear later changes.
    EXPECT_EQ(set.listener, nullptr);
    set = set;
    EXPECT_TRUE(set == TInstrumentConf());
}

TEST(TInstrumentConf, RandomValuesStayInTheirRanges)
{
    std::srand(7);
    for (int round = 0; round < 200; ++round) {
        TInstrumentConf set;
        set.randomize();
        for (int i = MELODY_VOICE; i <= DRAFT_CHORD_VOICE; ++i) {
            EXPECT_GE(set.voice[i], 0);
            EXPECT_LE(set.voice[i], 127);
        }
        // Drum voices are percussion keys, 35 to 81, not programs from 0 to 127.
        for (int i : {DRUM_VOICE, UP_BEAT_DRUM_VOICE}) {
            EXPECT_GE(set.voice[i], 35);
            EXPECT_LE(set.voice[i], 81);
        }
        for (int value : set.volume) {
            EXPECT_GE(value, 0);
            EXPECT_LE(value, 127);
        }
    }
}

}  // namespace
