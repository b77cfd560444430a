/*
 * Drives a motive player through gtest cases and compares the MIDI messages, listener calls and
 * schedule it produces with hand-worked expectations. Most cases use one fixture: a motive is
 * queued, the test fires a manual timer step by step, and each message that reaches the recording
 * driver is paired with the tick it was sent in. Other cases skip the clock and read the queued
 * units directly, which shows how successive motives join. Times are in units where a quarter note
 * is 120, and one timer step advances playback by 15. The storm case near the end replaces the
 * manual clock with a real timer, so there the callbacks and the test run concurrently.
 */
#include "sound/MotivePlayer.h"

#include "model/Player.h"
#include "sound/InstrumentConf.h"
#include "sound/Timer.h"

#include "support/ManualTimer.h"
#include "support/RecordingMidi.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <map>
#include <thread>

namespace {

struct Event {
    int tick;
    std::vector<std::uint8_t> bytes;
    bool operator==(const Event&) const = default;
};

// Lets gtest print a readable event when a comparison fails, for example "@120: 80 3c 6e".
std::ostream& operator<<(std::ostream& out, const Event& event)
{
    out << "@" << event.tick << ":";
    // Widening each byte to int makes the stream print a number instead of a character. Decimal is
    // restored after each byte because hex is sticky and would otherwise leak into the next
    // event's tick.
    for (int byte : event.bytes)
        out << " " << std::hex << byte << std::dec;
    return out;
}

// Turns each callback into a short text, so that one vector comparison checks both which calls
// came and in which order.
struct RecordingListener : TMotivePlayerListener {
    void noteOn(int motiveId, int noteIndex) override { add("on " + std::to_string(motiveId) + "/" + std::to_string(noteIndex)); }
    void noteOff(int motiveId, int noteIndex) override { add("off " + std::to_string(motiveId) + "/" + std::to_string(noteIndex)); }
    void playStarted() override { add("started"); }
    void playFinished() override { add("finished"); }
    void add(const std::string& text)
    {
        // With a real timer, callbacks can arrive while the test thread is also calling the
        // player, so each append takes the lock. The tests that read the events directly do so
        // with the manual clock.
        std::lock_guard lock(mutex);
        events.push_back(text);
    }
    std::mutex mutex;
    std::vector<std::string> events;
};

// Plays two roles, so a single object shows both how often playback stopped and which enable
// states were announced.
struct CountingStopListener : TMotivePlayerStopListener, TPlayEnabler {
    void playbackStopped() override { ++stops; }
    void setPlayEnabled(bool enabled) override { enables.push_back(enabled); }
    // Atomic because the storm test counts stops while a real timer runs.
    std::atomic<int> stops{0};
    // Has no lock, so the storm test registers this object as stop listener but not as play
    // enabler.
    std::vector<bool> enables;
};

// A live player on a recording device with a clock the test turns.
class MotivePlayerTest : public ::testing::Test {
protected:
    MotivePlayerTest()
    {
        output.open(0);
        instruments.setMuteDrum(false);  // the metronome on
        player.setStopListener(&stops);
        player.setPlayEnabler(&stops);
    }

    // Ticks until playback ends; every message with the tick it was sent in.
    std::vector<Event> playToEnd(int maxTicks = 1000)
    {
        // Starts after what is already recorded, so a test that ticked by hand first gets back
        // just the messages sent from here on.
        std::vector<Event> events;
        std::size_t seen = recording.messages().size();
        // The bound turns a playback that fails to end into a failed expectation instead of a
        // hanging test. A thousand steps cover 15000 time units, far more than the 480 or so used
        // here.
        for (int i = 0; i < maxTicks && player.isPlaying(); ++i) {
            // Must be read before firing: the step moves the tick on, and the step that ends
            // playback resets it to 0. Read afterwards, the closing note-offs of a 240-unit motive
            // would not be filed under 240.
            const int tick = player.getCurrentTick();
            timers.service().fire();
            const auto messages = recording.messages();
            for (; seen < messages.size(); ++seen)
                events.push_back({tick, messages[seen].bytes});
        }
        return events;
    }

    // Ticks n periods.
    void tick(int n)
    {
        for (int i = 0; i < n; ++i)
            timers.service().fire();
    }

    // The declaration order matters. The manual timers and the recording driver are in place
    // before the player is built, and the player, declared last, is destroyed first, while the
    // output, instruments and listeners it was given pointers to still exist.
    testing_support::ScopedManualTimers timers;
    testing_support::ScopedRecordingDriver recording{1};
    TPlayer output;
    TInstrumentConf instruments;
    CountingStopListener stops;
    TMotivePlayer player{&output, &instruments};
};

// 2/4, C major: quarter notes C and D under a tonic chord C-G-E-C.
TMotive twoQuarters()
{
    TMotive motive(TKey(0, false), TMeasure(2, 120));
    // Comes back as the motive id in the listener calls, as in "on 7/0".
    motive.historyId = 7;
    // Arguments are start, pitch and length. Pitches count scale steps, seven to the octave: 20 is
    // key 60 and 21 is key 62.
    motive.notes = {TNote(0, 20, 120), TNote(120, 21, 120)};
    TChord tonic = createTonicThreeChord();
    // The same step count as for notes, so 13, 20 and 27 are C in three octaves. The first three
    // voices sound on channel 1, the last one, the bass, on channel 2.
    const int voices[4] = {27, 24, 22, 13};  // C5 G4 E4 C3
    tonic.setVoices(voices);
    motive.chords = {tonic};
    return motive;
}

TEST_F(MotivePlayerTest, PlaysTheTwoFourExample)
{
    RecordingListener listener;
    player.playMotive(twoQuarters(), &listener);
    EXPECT_EQ(player.getQueueEnd(), 240);
    const auto events = playToEnd();

    // What each tick sends; the order among note-ons (or note-offs) of one tick is free.
    std::map<int, std::vector<std::vector<std::uint8_t>>> expected;
    auto add = [&](int tick, std::vector<std::uint8_t> bytes) { expected[tick].push_back(bytes); };
    // Eight clicks, each lasting until the next begins: at tick 30 the accented click 62 ends and
    // the plain click 60 starts. The last click ends at 240 together with the final note and
    // chord.
    for (int t = 0; t < 240; t += 30) {
        const bool bar = t == 0;
        add(t, {0x99, static_cast<std::uint8_t>(bar ? 62 : 60), static_cast<std::uint8_t>(bar ? 100 : 80)});
        add(t + 30, {0x89, static_cast<std::uint8_t>(bar ? 62 : 60), static_cast<std::uint8_t>(bar ? 100 : 80)});
    }
    for (auto bytes : std::vector<std::vector<std::uint8_t>>{{0x91, 72, 90}, {0x91, 67, 90}, {0x91, 64, 90}, {0x92, 48, 110}}) {
        add(0, bytes);
        // Lowers the status byte from note-on to note-off on the same channel, 0x91 to 0x81. The
        // copy stored for tick 0 is not affected.
        bytes[0] -= 0x10;
        add(240, bytes);
    }
    add(0, {0x90, 60, 110});
    add(120, {0x80, 60, 110});
    add(120, {0x90, 62, 105});
    add(240, {0x80, 62, 105});

    // Comparing the whole map also catches messages at ticks where none are expected.
    std::map<int, std::vector<std::vector<std::uint8_t>>> sent;
    for (const auto& event : events)
        sent[event.tick].push_back(event.bytes);
    for (auto& [tick, messages] : sent) {
        // Within a tick every note-off precedes every note-on.
        const auto firstOn = std::find_if(messages.begin(), messages.end(), [](const auto& m) { return (m[0] & 0xF0) == 0x90; });
        EXPECT_TRUE(std::none_of(firstOn, messages.end(), [](const auto& m) { return (m[0] & 0xF0) == 0x80; })) << tick;
        // Sorting has to follow the order check above, since it puts 0x8n before 0x9n and would
        // hide a note-off sent too late.
        std::sort(messages.begin(), messages.end());
    }
    for (auto& [tick, messages] : expected)
        std::sort(messages.begin(), messages.end());
    EXPECT_EQ(sent, expected);
    // The final chord's note-offs are the last messages of all.
    ASSERT_GE(events.size(), 4u);
    for (std::size_t i = events.size() - 4; i < events.size(); ++i)
        EXPECT_EQ(events[i].bytes[0] & 0xF0, 0x80);
    EXPECT_EQ(events[events.size() - 4].bytes[0], 0x81);

    EXPECT_EQ(listener.events, (std::vector<std::string>{"started", "on 7/0", "off 7/0", "on 7/1", "off 7/1", "finished"}));
    EXPECT_EQ(stops.stops, 1);
    EXPECT_FALSE(player.isPlaying());
    // The end of playback empties the queue and rewinds the clock, so a later motive begins at 0
    // again.
    EXPECT_EQ(player.getCurrentTick(), 0);
    EXPECT_EQ(player.getQueueEnd(), 0);
    EXPECT_EQ(timers.service().runningCount(), 0);
}

TEST_F(MotivePlayerTest, TempoSetsThePeriod)
{
    // The tempos in these tests fit a period in milliseconds of 200 minus the tempo: 100 gives
    // 100, 150 gives 50 and 199 gives 1.
    player.setTempo(100);
    player.playMotive(twoQuarters());
    EXPECT_EQ(timers.service().lastPeriod(), 100u);  // a quarter: 8 periods = 800 ms
    // Ends the first playback so that the next motive starts the timer anew under the changed
    // tempo instead of joining the queue.
    player.stopPlaying();
    player.setTempo(150);
    player.playMotive(twoQuarters());
    EXPECT_EQ(timers.service().lastPeriod(), 50u);
}

// The schedule's first units are due at its start: the timer's first call comes at
// once, not a period later (at tempo 100, 100 ms before the first note).
TEST_F(MotivePlayerTest, PlaybackStartsAtOnceNotAPeriodLater)
{
    player.playMotive(twoQuarters());
    EXPECT_EQ(timers.service().lastFirstCall(), platform::FirstCall::AtOnce);
}

TEST_F(MotivePlayerTest, NoteOffBeforeNoteOnRestrikesARepeatedKey)
{
    TMotive motive = twoQuarters();
    motive.chords.clear();
    // The same key ends and starts at 120. If the note-on went out first, the note-off behind it
    // would cut the new note short.
    motive.notes = {TNote(0, 20, 120), TNote(120, 20, 120)};
    player.playMotive(motive);
    std::vector<Event> events;
    for (const auto& event : playToEnd()) {
        // Keeps channel 0, the melody; the metronome is on in this fixture and would otherwise mix
        // in.
        if ((event.bytes[0] & 0x0F) == 0)
            events.push_back(event);
    }
    const std::vector<Event> expected = {
        {0, {0x90, 60, 110}}, {120, {0x80, 60, 110}}, {120, {0x90, 60, 105}}, {240, {0x80, 60, 105}},
    };
    EXPECT_EQ(events, expected);
}

TEST_F(MotivePlayerTest, MutedChannelsStillTellTheListener)
{
    instruments.setMuteMelody(true);
    instruments.setMuteChord(true);
    instruments.setMuteBass(true);
    instruments.setMuteDrum(true);
    RecordingListener listener;
    player.playMotive(twoQuarters(), &listener);
    // Nothing starts, so nothing is ended either.
    EXPECT_TRUE(playToEnd().empty());
    // Muting affects the MIDI output but not the note callbacks, so whatever follows the notes
    // through the listener keeps working in silence.
    EXPECT_EQ(listener.events, (std::vector<std::string>{"started", "on 7/0", "off 7/0", "on 7/1", "off 7/1", "finished"}));
}

TEST_F(MotivePlayerTest, MutingTheMelodyEndsItsSoundingNoteAndStartsNoOther)
{
    player.playMotive(twoQuarters());
    tick(1);  // tick 0: the first melody note, C4, starts
    const auto before = recording.messages();
    ASSERT_TRUE(std::any_of(before.begin(), before.end(), [](const auto& m) {
        return m.bytes == std::vector<std::uint8_t>{0x90, 60, 110};
    }));
    // Muted between the start and the end of C4. The note-off must still go out, or the key would
    // hang on the device.
    instruments.setMuteMelody(true);
    std::vector<Event> melody;
    for (const auto& event : playToEnd()) {
        if ((event.bytes[0] & 0x0F) == 0)
            melody.push_back(event);
    }
    // C4 ends on time; D4 never starts and is never ended.
    const std::vector<Event> expected = {{120, {0x80, 60, 110}}};
    EXPECT_EQ(melody, expected);
}

// The default set mutes the metronome: a measure of it sends no channel-9 message.
TEST_F(MotivePlayerTest, DefaultMutedMetronomeSendsNothingOnItsChannel)
{
    instruments.resetToDefaults();
    player.playMotive(twoQuarters());
    player.playMotive(twoQuarters());
    int drumMessages = 0;
    int melodyOffs = 0;
    for (const auto& event : playToEnd()) {
        drumMessages += (event.bytes[0] & 0x0F) == 9;
        melodyOffs += event.bytes[0] == 0x80;
    }
    EXPECT_EQ(drumMessages, 0);
    // Two motives of two notes each give four note-offs, which proves that the run did play and
    // that the missing clicks are not just an empty result.
    EXPECT_EQ(melodyOffs, 4);
}

TEST_F(MotivePlayerTest, StopWithAMutedChannelEndsOnlyWhatSounds)
{
    instruments.setMuteChord(true);
    instruments.setMuteBass(true);
    player.playMotive(twoQuarters());
    tick(1);  // the melody's C4 and a click sound; the muted chord does not
    const int before = static_cast<int>(recording.messages().size());
    EXPECT_EQ(player.stopPlaying(), 2);
    const auto after = recording.messages();
    // The two messages the stop added. Their order is left open, so each may be the melody's or
    // the click's note-off.
    const std::vector<std::vector<std::uint8_t>> offs{after[before].bytes, after[before + 1].bytes};
    for (const auto& bytes : offs)
        EXPECT_TRUE(bytes[0] == 0x80 || bytes[0] == 0x89) << int(bytes[0]);
    EXPECT_EQ(after.size(), static_cast<std::size_t>(before + 2));
}

TEST_F(MotivePlayerTest, SecondMotiveContinuesAndRestrikesTheSameChord)
{
    instruments.setMuteDrum(true);
    player.playMotive(twoQuarters());
    tick(3);
    // Queued after three steps while the first motive plays, so it is appended at 240 and ends at
    // 480.
    player.playMotive(twoQuarters());
    EXPECT_EQ(player.getQueueEnd(), 480);
    const auto events = playToEnd();
    // At 240: the first chord's note-offs, then the same chord struck again.
    std::vector<Event> at240;
    for (const auto& event : events) {
        const int channel = event.bytes[0] & 0x0F;
        if (event.tick == 240 && (channel == 1 || channel == 2))
            at240.push_back(event);
    }
    const std::vector<Event> expected = {
        {240, {0x81, 72, 90}}, {240, {0x81, 67, 90}}, {240, {0x81, 64, 90}}, {240, {0x82, 48, 110}},
        {240, {0x91, 72, 90}}, {240, {0x91, 67, 90}}, {240, {0x91, 64, 90}}, {240, {0x92, 48, 110}},
    };
    EXPECT_EQ(at240, expected);
    EXPECT_EQ(events.back().tick, 480);
    // Both motives belong to one playback, so the stop is reported once and not per motive.
    EXPECT_EQ(stops.stops, 1);
}

// The units of a schedule as (time, channel, key, on) for readable comparisons.
struct Unit {
    int time, channel, key;
    bool on;
    bool operator==(const Unit&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Unit& unit)
{
    return out << "@" << unit.time << " ch" << unit.channel << " key " << unit.key << (unit.on ? " on" : " off");
}

// Keeps the order of the schedule, so comparisons also check the sequence of units that share a
// time.
std::vector<Unit> unitsOn(const TPlayUnitList& units, int channel)
{
    std::vector<Unit> result;
    for (const auto& unit : units) {
        if (unit.channel == channel)
            result.push_back({unit.time, unit.channel, unit.key, unit.on});
    }
    return result;
}

TMotive upbeatMotive(const int firstVoices[4], const int secondVoices[4])
{
    // Two measures of 240 with an upbeat of 60. The first note starts at 240 - 60 = 180, the last
    // measure is shortened by the same 60, and the motive ends at 480 - 60 = 420.
    TMotive motive(TKey(0, false), TMeasure(2, 120), 60);
    motive.notes = {TNote(180, 20, 60), TNote(240, 22, 180)};
    TChord first = createDominantThreeChord();
    first.setVoices(firstVoices);
    TChord second = createTonicThreeChord();
    second.time = 240;
    second.setVoices(secondVoices);
    motive.chords = {first, second};
    return motive;
}

TEST_F(MotivePlayerTest, UpbeatMotivesHoldTheChordAtTheJoint)
{
    const int dominant[4] = {25, 22, 18, 11};
    const int tonic[4] = {27, 24, 22, 13};
    player.playMotive(upbeatMotive(dominant, tonic));
    EXPECT_EQ(player.getQueueEnd(), 420);
    player.playMotive(upbeatMotive(tonic, dominant));  // starts with the chord that sounds
    // The second motive is placed at 240, so that its upbeat note at 180 falls on 420, exactly
    // where the first motive ends. Its own end is 240 + 420 = 660.
    EXPECT_EQ(player.getQueueEnd(), 660);
    const auto units = player.getAllUnits();

    const std::vector<Unit> bass = {
        {0, 2, 45, true}, {240, 2, 45, false},   // first motive's first chord 0..240
        {240, 2, 48, true},                      // its second chord from 240, held on...
        {480, 2, 48, false},                     // ...until the second motive's first measure ends
        {480, 2, 45, true}, {660, 2, 45, false}, // the second motive's second chord, ended last
    };
    EXPECT_EQ(unitsOn(units, 2), bass);

    const auto melody = unitsOn(units, 0);
    ASSERT_EQ(melody.size(), 8u);
    EXPECT_EQ(melody[0].time, 180);
    // Each note gives an on and an off, so index 4 is the first note-on of the second motive,
    // after the four units of the first.
    EXPECT_EQ(melody[4].time, 420);
    EXPECT_EQ(melody.back().time, 660);

    std::vector<int> accents;
    int clicks = 0;
    for (const auto& unit : units) {
        if (unit.channel == 9 && unit.on) {
            ++clicks;
            // The accented click is recognised by its velocity of 100, against 80 for the others.
            // Accents 240 apart show that the overlapping motives share one bar grid.
            if (unit.velocity == 100)
                accents.push_back(unit.time);
        }
    }
    EXPECT_EQ(clicks, 22);  // 0..630 every 30 ticks
    EXPECT_EQ(accents, (std::vector<int>{0, 240, 480}));
}

TEST_F(MotivePlayerTest, UpbeatMotivesRestrikeAnotherChordAtTheJoint)
{
    const int dominant[4] = {25, 22, 18, 11};
    const int tonic[4] = {27, 24, 22, 13};
    player.playMotive(upbeatMotive(dominant, tonic));
    // Placed like the previous test's second motive, but its first chord differs from the one
    // sounding at 420. There is nothing to hold, so the old chord ends there and the new one lasts
    // until the bar line at 480.
    player.playMotive(upbeatMotive(dominant, tonic));
    const std::vector<Unit> bass = {
        {0, 2, 45, true}, {240, 2, 45, false}, {240, 2, 48, true},
        {420, 2, 48, false}, {420, 2, 45, true},  // the tonic ends at 420, the new first chord starts
        {480, 2, 45, false}, {480, 2, 48, true}, {660, 2, 48, false},
    };
    EXPECT_EQ(unitsOn(player.getAllUnits(), 2), bass);
}

TEST_F(MotivePlayerTest, MotivesWithDifferentUpbeatsMeetAtABarLine)
{
    const int dominant[4] = {25, 22, 18, 11};
    const int tonic[4] = {27, 24, 22, 13};
    player.playMotive(twoQuarters());                      // 0..240
    player.playMotive(upbeatMotive(dominant, tonic));      // placed at the bar line 240
    EXPECT_EQ(player.getQueueEnd(), 240 + 480 - 60);
    const auto bass = unitsOn(player.getAllUnits(), 2);
    const std::vector<Unit> expected = {
        {0, 2, 48, true}, {240, 2, 48, false}, {240, 2, 45, true}, {480, 2, 45, false},
        {480, 2, 48, true}, {660, 2, 48, false},
    };
    EXPECT_EQ(bass, expected);
    EXPECT_EQ(unitsOn(player.getAllUnits(), 0)[4].time, 240 + 180);  // notes start L - z later

    player.playMotive(twoQuarters());  // without upbeat: the next bar line after 660
    // The bar line after 660 is 720, and one measure of 240 brings the end to 960.
    EXPECT_EQ(player.getQueueEnd(), 960);
    int lastClick = -1;
    int clicks = 0;
    for (const auto& unit : player.getAllUnits()) {
        if (unit.channel == 9 && unit.on) {
            // Also covers 660 to 720, where no motive sounds: the metronome bridges the pause,
            // giving 32 clicks from 0 to 930.
            EXPECT_EQ(unit.time, clicks * 30);  // no gap anywhere
            ++clicks;
            lastClick = unit.time;
        }
    }
    EXPECT_EQ(lastClick, 930);
}

TEST_F(MotivePlayerTest, StopSilencesExactlyWhatSounds)
{
    RecordingListener listener;
    player.playMotive(twoQuarters(), &listener);
    tick(3);  // ticks 0, 15, 30: chord, first note and the second click sound
    // Drops the messages of the three steps, so that what remains is exactly what the stop sends.
    recording.clear();
    const int sent = player.stopPlaying();
    std::vector<std::vector<std::uint8_t>> offs;
    for (const auto& message : recording.messages())
        offs.push_back(message.bytes);
    // The sounding notes end in the order in which their note-offs were due: the click at 60, the
    // melody note at 120, the chord at 240. The accented first click is absent because it already
    // ended at 30.
    const std::vector<std::vector<std::uint8_t>> expected = {
        {0x89, 60, 80}, {0x80, 60, 110}, {0x81, 72, 90}, {0x81, 67, 90}, {0x81, 64, 90}, {0x82, 48, 110},
    };
    EXPECT_EQ(offs, expected);
    EXPECT_EQ(sent, 6);
    EXPECT_EQ(stops.stops, 1);
    EXPECT_EQ(stops.enables, (std::vector<bool>{true, false}));
    EXPECT_EQ(listener.events.back(), "finished");
    EXPECT_FALSE(player.isPlaying());
    EXPECT_EQ(timers.service().runningCount(), 0);

    // A late tick finds nothing; the next motive starts from tick 0.
    timers.service().fire();
    player.playMotive(twoQuarters());
    EXPECT_EQ(player.getAllUnits().front().time, 0);
    EXPECT_EQ(player.getCurrentTick(), 0);
}

// A listener that stops playback the moment the motive's last unit is sent: the
// timer still runs and every unit of the schedule is out, only the held final
// chord's note-offs wait. The stop must send them.
struct StoppingListener : RecordingListener {
    void playFinished() override
    {
        // The base records the event and releases its lock before the stop below, so a callback
        // made during the stop could take the lock again without deadlock.
        RecordingListener::playFinished();
        if (player)
            sent = player->stopPlaying();
    }
    TMotivePlayer* player = nullptr;
    // Starts at -1 so that a stop that was never made differs from one that sent nothing.
    int sent = -1;
};

TEST_F(MotivePlayerTest, AStopAfterEveryUnitWasSentEndsTheHeldChord)
{
    StoppingListener listener;
    listener.player = &player;
    player.playMotive(twoQuarters(), &listener);
    const auto events = playToEnd();
    ASSERT_EQ(listener.events.back(), "finished");
    EXPECT_FALSE(player.isPlaying());
    EXPECT_EQ(timers.service().runningCount(), 0);

    // The chord C-G-E-C struck at the start ends, once each, after everything else.
    const std::vector<std::vector<std::uint8_t>> chordOffs = {{0x81, 72, 90}, {0x81, 67, 90}, {0x81, 64, 90}, {0x82, 48, 110}};
    // Guards the iterator arithmetic below, which would step before the beginning if fewer than
    // four events came.
    ASSERT_GE(events.size(), chordOffs.size());
    std::vector<std::vector<std::uint8_t>> last;
    for (auto it = events.end() - static_cast<std::ptrdiff_t>(chordOffs.size()); it != events.end(); ++it)
        last.push_back(it->bytes);
    EXPECT_EQ(last, chordOffs) << "the held chord was left sounding";
    EXPECT_EQ(listener.sent, 4);
    // Nothing sounds any more.
    std::map<std::pair<int, int>, int> sounding;
    for (const auto& event : events) {
        const auto key = std::make_pair(event.bytes[0] & 0x0F, int(event.bytes[1]));
        sounding[key] += (event.bytes[0] & 0xF0) == 0x90 ? 1 : -1;
    }
    for (const auto& [key, count] : sounding)
        EXPECT_EQ(count, 0) << "channel " << key.first << " key " << key.second;
}

TEST_F(MotivePlayerTest, StopWhenIdleStillTellsTheListeners)
{
    EXPECT_EQ(player.stopPlaying(), 0);
    EXPECT_EQ(stops.stops, 1);
    // No true precedes the false, because no playback was started.
    EXPECT_EQ(stops.enables, std::vector<bool>{false});
}

TEST_F(MotivePlayerTest, RefusedTimerKeepsTheMotiveQueued)
{
    timers.service().refuseStarts = true;
    EXPECT_THROW(player.playMotive(twoQuarters()), std::exception);
    EXPECT_EQ(player.stopPlaying(), 0);
    // The failed start throws but leaves the motive in the schedule. A caller that queues the same
    // motive again after the exception therefore gets it twice, which is why the last tick below
    // is 480 and not 240.
    EXPECT_FALSE(player.getAllUnits().empty());
    timers.service().refuseStarts = false;
    player.playMotive(twoQuarters());
    EXPECT_TRUE(player.isPlaying());
    const auto events = playToEnd();
    ASSERT_FALSE(events.empty());
    EXPECT_EQ(events.front().tick, 0);
    EXPECT_EQ(events.back().tick, 480);
}

TEST_F(MotivePlayerTest, EmptyMotiveStillClicksAndTellsItsListener)
{
    RecordingListener listener;
    // One measure of 3 * 60 = 180 units. Without notes or chords, its length alone sets how long
    // the metronome runs: 180 / 30 = 6 clicks, each with a note-on and a note-off.
    TMotive empty(TKey(0, false), TMeasure(3, 60));
    player.playMotive(empty, &listener);
    const auto events = playToEnd();
    EXPECT_EQ(events.size(), 12u);  // six clicks of 30 ticks in 3/8
    EXPECT_EQ(listener.events, (std::vector<std::string>{"started", "finished"}));
}

TEST_F(MotivePlayerTest, DetachedListenersHearNothing)
{
    RecordingListener listener;
    player.playMotive(twoQuarters(), &listener);
    tick(2);
    const auto heard = listener.events.size();
    player.detachListenersAndStop();
    EXPECT_EQ(listener.events.size(), heard);
    // Detaching silences the motive's listener, while the stop listener is still told.
    EXPECT_EQ(stops.stops, 1);
}

TEST(OfflineMotivePlayer, CollectsUnitsWithoutClicksOrMarks)
{
    // Built without output or instruments, so playMotive just fills the schedule and the test
    // needs no clock.
    TMotivePlayer offline;
    RecordingListener listener;
    offline.playMotive(twoQuarters());
    offline.playMotive(twoQuarters(), &listener);
    const auto units = offline.getAllUnits();
    ASSERT_FALSE(units.empty());
    for (const auto& unit : units) {
        EXPECT_NE(unit.channel, 9);
        // The marks stay unset even for the motive that was queued with a listener.
        EXPECT_FALSE(unit.first || unit.last);
    }
    EXPECT_EQ(units.back().time, 480);  // the final chord's note-offs come last
    EXPECT_FALSE(units.back().on);
    EXPECT_EQ(units.back().channel, 2);
}

TEST(TPlayUnit, OrderAndEquality)
{
    const TPlayUnit on(120, 60, 0, 100, true, 0, 1, nullptr);
    const TPlayUnit off(120, 60, 0, 100, false, 0, 1, nullptr);
    const TPlayUnit earlier(90, 61, 0, 100, true, 0, 1, nullptr);
    // At equal times a note-off sorts before a note-on, which is what lets a repeated key be
    // struck again; an earlier time wins over both.
    EXPECT_TRUE(off < on);
    EXPECT_FALSE(on < off);
    EXPECT_TRUE(earlier < off);
    EXPECT_FALSE(on == off);
    TPlayUnit other = on;
    other.time = 0;
    other.noteIndex = 5;
    // Equality looks past time and note index, so two units can be equal and still be ordered one
    // before the other. Don't use it to find duplicates in a schedule.
    EXPECT_TRUE(other == on);
}

// Queueing and stopping from the UI thread while a real timer ticks away.
TEST(MotivePlayerStorm, StartStopAndRestartWhileTheTimerRuns)
{
    testing_support::ScopedRecordingDriver recording(1);
    TPlayer output;
    output.open(0);
    TInstrumentConf instruments;
    instruments.setMuteDrum(false);
    CountingStopListener stops;
    // The recorder, output, instruments and listeners are declared outside the inner block, so
    // they outlive the player whose timer uses them.
    RecordingListener listener;
    {
        TMotivePlayer player(&output, &instruments);
        player.setStopListener(&stops);
        player.setTempo(199);  // a period of 1 ms
        for (int round = 0; round < 200; ++round) {
            player.playMotive(twoQuarters(), &listener);
            if (round % 3 == 0)
                player.playMotive(twoQuarters(), &listener);
            // Pauses of 0 to 1.2 ms around a 1 ms period make the stop land before, during or
            // after a timer call.
            if (round % 4 != 0)
                std::this_thread::sleep_for(std::chrono::microseconds(300 * (round % 5)));
            if (round % 2 == 0)
                player.stopPlaying();
            // Changes muting while odd rounds are still playing, so some notes are muted between
            // their start and their end.
            instruments.setMuteMelody(round % 7 == 0);
        }
        // Odd rounds leave playback running, so one more stop is needed before the messages are
        // counted. The player is then destroyed at the end of the block.
        player.stopPlaying();
        EXPECT_FALSE(player.isPlaying());
    }
    // Every note that was switched on was switched off again.
    std::map<std::pair<int, int>, int> sounding;
    for (const auto& message : recording.messages()) {
        const int kind = message.bytes[0] & 0xF0;
        const auto key = std::make_pair(message.bytes[0] & 0x0F, int(message.bytes[1]));
        if (kind == 0x90)
            ++sounding[key];
        else if (kind == 0x80)
            --sounding[key];
    }
    for (const auto& [key, count] : sounding)
        EXPECT_LE(count, 0) << "channel " << key.first << " key " << key.second;
    // The 100 even rounds and the final stop give 101. It is a lower bound because a playback that
    // runs out by itself is reported too.
    EXPECT_GE(stops.stops, 101);
}

}  // namespace

// The device is told that notes are played in time before the first of them, and
// no longer once the last is out, however playback ends: on its own, stopped, or
// never started; a motive queued while another plays changes nothing.
TEST_F(MotivePlayerTest, TheDeviceKnowsWhileNotesArePlayedInTime)
{
    using testing_support::SteadyChange;
    player.playMotive(twoQuarters());
    player.playMotive(twoQuarters());
    playToEnd();
    const std::size_t played = recording.messages().size();
    // The last field is the number of messages recorded when the change came: 0 at the start, all
    // of them at the end. Two queued motives still give one pair of changes.
    EXPECT_EQ(recording.steadyChanges(), (std::vector<SteadyChange>{{0, true, 0}, {0, false, played}}));

    recording.clear();
    player.playMotive(twoQuarters());
    tick(3);
    const std::size_t beforeStop = recording.messages().size();
    player.stopPlaying();
    const auto stopped = recording.steadyChanges();
    ASSERT_EQ(stopped.size(), 2u);
    EXPECT_EQ(stopped[0], (SteadyChange{0, true, 0}));
    EXPECT_FALSE(stopped[1].steady);
    // A lower bound, because the stop itself sends note-offs and the change may come before or
    // after them.
    EXPECT_GE(stopped[1].afterMessages, beforeStop) << "told before the last note played in time";

    recording.clear();
    timers.service().refuseStarts = true;
    EXPECT_THROW(player.playMotive(twoQuarters()), std::exception);
    // The device is told before the timer is started, so a refused start has to take the
    // announcement back, with no message sent in between.
    EXPECT_EQ(recording.steadyChanges(), (std::vector<SteadyChange>{{0, true, 0}, {0, false, 0}}))
        << "left steady by a playback that never started";
    player.stopPlaying();
    EXPECT_EQ(recording.steadyChanges().size(), 2u) << "a stop with nothing playing tells nothing";
}
