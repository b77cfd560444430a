/*
 * Checks the motive model: the time line with and without an upbeat, what copying and assignment
 * carry over, which edits tell the listener, and the list helpers that search, replace, measure
 * and mark notes and chords. Most tests build small lists with notesAt and chordAt, run one
 * function and compare the whole result. Times are ticks counted from a bar line, so a motive with
 * an upbeat starts inside its first measure rather than at 0. Notifications go into a
 * RecordingListener, whose log shows both their kind and their order.
 */
#include "model/Motives.h"

#include <gtest/gtest.h>

#include <sstream>

namespace {

// Turns the callbacks into texts in one vector, so a single comparison checks kind, order and
// number. A motive refers to its listener by address, so the tests declare the listener first and
// it outlives the motive.
struct RecordingListener : TMotiveListener {
    void motiveChanged() override { events.push_back("changed"); }
    void positionChanged(int tick) override { events.push_back("position " + std::to_string(tick)); }
    void beforeEdit() override { events.push_back("before"); }
    std::vector<std::string> events;
};

// The chord comes in by value, so setting its time leaves the caller's chord as it was, and one
// dominant can be reused for several times.
TChord chordAt(int time, TChord chord = createTonicThreeChord())
{
    chord.time = time;
    return chord;
}

// Keeps the times in the order given and does not sort them, so callers list them ascending. The
// notes share pitch 20 and duration 30, and gaps between them stay gaps.
TNoteList notesAt(std::initializer_list<int> times)
{
    TNoteList notes;
    for (int time : times)
        notes.emplace_back(time, 20, 30);
    return notes;
}

TEST(TMotive, TimeLineWithAndWithoutAnacrusis)
{
    // Two beats of 120 ticks make a measure of 240, so without an upbeat the motive runs from 0 to
    // 240.
    const TMotive plain(TKey(0, false), TMeasure(2, 120));
    EXPECT_EQ(plain.getStartTime(), 0);
    EXPECT_EQ(plain.getEndTime(), 240);
    EXPECT_EQ(plain.getMeasureCount(), 1);

    // The upbeat of 60 fills the end of the first measure: the start is 240 - 60 = 180 and the end
    // 180 + 240 = 420. That span touches two measures, though it is only one measure long.
    TMotive upbeat(TKey(0, false), TMeasure(2, 120), 60);
    EXPECT_EQ(upbeat.getStartTime(), 180);
    EXPECT_EQ(upbeat.getEndTime(), 420);
    EXPECT_EQ(upbeat.getMeasureCount(), 2);
    EXPECT_TRUE(upbeat.isEmpty());

    TMotive withChord = plain;
    withChord.chords.push_back(chordAt(0));
    EXPECT_TRUE(withChord.hasAllChords());
    // With an upbeat there are two measures, so the chord at 0 covers only the first; the one at
    // 240 completes the set.
    upbeat.chords.push_back(chordAt(0));
    EXPECT_FALSE(upbeat.hasAllChords());
    upbeat.chords.push_back(chordAt(240));
    EXPECT_TRUE(upbeat.hasAllChords());
    EXPECT_FALSE(upbeat.isEmpty());
}

TEST(TMotive, DefaultIsCMajorTwoFour)
{
    const TMotive motive;
    EXPECT_EQ(motive.key, TKey(0, false));
    EXPECT_EQ(motive.measure.getLength(), 240);
    EXPECT_EQ(motive.zatakt, 0);
    EXPECT_EQ(motive.listener, nullptr);
    EXPECT_EQ(motive.historyId, -1);
}

TEST(TMotive, CopiesShowNowhereAndAssignmentKeepsTheListener)
{
    RecordingListener shown;
    TMotive motive(TKey(1, false), TMeasure(3, 60), 60);
    motive.listener = &shown;
    motive.historyId = 7;
    motive.notes = notesAt({0, 60});

    const TMotive copy(motive);
    // A copy is not attached to the original's listener or history entry: both go back to the
    // defaults, while the upbeat and the notes come along.
    EXPECT_EQ(copy.listener, nullptr);
    EXPECT_EQ(copy.historyId, -1);
    EXPECT_EQ(copy.zatakt, 60);
    EXPECT_EQ(copy.notes.size(), 2u);

    RecordingListener other;
    TMotive target;
    target.listener = &other;
    target.historyId = 3;
    target = motive;
    // Assignment replaces the music but leaves the target's own listener and history id alone, so
    // whoever watches the target goes on watching it.
    EXPECT_EQ(target.listener, &other);
    EXPECT_EQ(target.historyId, 3);
    EXPECT_EQ(target.key, TKey(1, false));
    EXPECT_EQ(target.measure.getLength(), 180);
    EXPECT_EQ(target.notes.size(), 2u);
    // Neither the assignment nor writing the public fields directly notifies; code that does so
    // has to call the listener itself if it must know.
    EXPECT_TRUE(other.events.empty());
    EXPECT_TRUE(shown.events.empty());
}

TEST(TMotive, ChangesNotifyTheListener)
{
    RecordingListener shown;
    TMotive motive;
    motive.listener = &shown;
    motive.setNotes(notesAt({0}));
    motive.setChords({chordAt(0)});
    motive.setZatakt(60);
    motive.clearNotes();
    motive.clearChords();
    motive.clear();
    motive.notifyPositionChanged(120);
    motive.notifyBeforeEdit();
    motive.copyNotesAndChords(TMotive());
    // The six calls from setNotes to clear give one "changed" each, and no "before" comes from
    // them: that one is sent only by notifyBeforeEdit. The final copyNotesAndChords adds nothing
    // to the log.
    EXPECT_EQ(shown.events, (std::vector<std::string>{"changed", "changed", "changed", "changed", "changed",
                                                      "changed", "position 120", "before"}));
    // The upbeat set above survives both clear and copyNotesAndChords, although the motive copied
    // from has an upbeat of 0.
    EXPECT_EQ(motive.zatakt, 60);
}

TEST(TMotive, EqualityComparesNotesAndChordsOnly)
{
    TMotive a(TKey(0, false), TMeasure(2, 120));
    // Key, measure and upbeat all differ from those of a, and still the two compare equal once
    // notes and chords match.
    TMotive b(TKey(-3, true), TMeasure(3, 120), 60);
    a.notes = b.notes = notesAt({0, 60});
    a.chords = b.chords = {chordAt(0)};
    EXPECT_EQ(a, b);
    b.notes.back().pitch = 22;
    EXPECT_NE(a, b);
    // Puts the notes back in step first, so that the next difference can come only from the
    // changed soprano voice.
    b.notes = a.notes;
    b.chords.front().voices[SOPRANO] = 24;
    EXPECT_NE(a, b);
    b.chords.clear();
    EXPECT_NE(a, b);
}

TEST(MotiveLists, FirstNoteAndChordFrom)
{
    TNoteList notes = notesAt({0, 119, 240});
    // The search allows one tick of slack: 119 is found for 120 because it is not below 120 - 1.
    EXPECT_EQ(firstNoteFrom(notes, 120)->time, 119);
    TNoteList sparse = notesAt({0, 240});
    EXPECT_EQ(firstNoteFrom(sparse, 120)->time, 240);
    EXPECT_EQ(firstNoteFrom(sparse, 300), sparse.end());

    TChordList chords = {chordAt(0), chordAt(240)};
    EXPECT_EQ(firstChordFrom(chords, 240)->time, 240);
    EXPECT_EQ(firstChordFrom(chords, 1)->time, 0);  // time - 1 is still found
    // 242 - 1 = 241 lies past the last chord at 240, so nothing is found.
    EXPECT_EQ(firstChordFrom(chords, 242), chords.end());
    EXPECT_EQ(findChordAt(chords, 240)->time, 240);
    // Unlike firstChordFrom, this search does not go on to a later chord: 120 gives the end
    // although 240 follows.
    EXPECT_EQ(findChordAt(chords, 120), chords.end());
}

TEST(MotiveLists, PutChord)
{
    const TChord dominant = createDominantThreeChord();
    // What putChord does depends on how many chords there are. An empty list takes the chord; a
    // single chord is replaced at the same time and otherwise gets a neighbour in time order; with
    // two chords only one at the same time is replaced, and any other time leaves the list
    // unchanged.
    const struct {
        const char* what;
        TChordList before;
        int time;
        std::vector<std::pair<int, std::string>> after;
    } cases[] = {
        {"empty list", {}, 240, {{240, DOMINANT_THREE_CHORD}}},
        {"one chord, earlier", {chordAt(240)}, 0, {{0, DOMINANT_THREE_CHORD}, {240, TONIC_THREE_CHORD}}},
        {"one chord, later", {chordAt(0)}, 240, {{0, TONIC_THREE_CHORD}, {240, DOMINANT_THREE_CHORD}}},
        {"one chord, same time", {chordAt(240)}, 240, {{240, DOMINANT_THREE_CHORD}}},
        {"two chords, same time", {chordAt(0), chordAt(240)}, 240,
         {{0, TONIC_THREE_CHORD}, {240, DOMINANT_THREE_CHORD}}},
        {"two chords, no such time", {chordAt(0), chordAt(240)}, 480,
         {{0, TONIC_THREE_CHORD}, {240, TONIC_THREE_CHORD}}},
    };
    // Each case is copied because putChord changes its list and the table is const. The new chord
    // is a dominant among tonics, so the names show which entry was replaced.
    for (auto c : cases) {
        putChord(c.before, chordAt(c.time, dominant));
        std::vector<std::pair<int, std::string>> after;
        for (const auto& chord : c.before)
            after.emplace_back(chord.time, chord.name);
        EXPECT_EQ(after, c.after) << c.what;
    }
}

TEST(MotiveLists, NotesInMeasure)
{
    const TNoteList notes = notesAt({0, 120, 240, 300, 480});
    std::vector<TNote> out;
    // Tick 250 lies in the measure from 240 up to but not including 480, so the note at 480 is
    // left out.
    notesInMeasure(notes, TMeasure(2, 120), out, 250);
    ASSERT_EQ(out.size(), 2u);
    EXPECT_EQ(out[0].time, 240);
    EXPECT_EQ(out[1].time, 300);

    TMotive motive;
    motive.notes = notes;
    std::vector<TNote> first{TNote(999, 1, 30)};
    notesOfMeasure(motive, first, 10);
    ASSERT_EQ(first.size(), 3u);  // appended after what was there
    EXPECT_EQ(first[1].time, 0);
    EXPECT_EQ(first[2].time, 120);
}

TEST(MotiveLists, PreviousNotesInMeasure)
{
    const TMeasure twoFour(2, 120);
    const struct {
        const char* what;
        std::initializer_list<int> notes;
        int time;
        std::vector<int> expectedTimes;  // -1 for a default note
    } cases[] = {
        {"all in the measure", {0, 120, 180}, 200, {180, 120, 0}},
        {"earlier measure and end of list", {180, 240}, 300, {240, -1, -1}},
        {"at a bar start", {120, 180}, 240, {-1, -1, -1}},
        {"after the time", {0, 60, 120}, 60, {0, -1, -1}},
    };
    for (const auto& c : cases) {
        // Looks back from the time within its own measure, newest first, and fills up with default
        // notes to the count asked for. At 300 the measure begins at 240, so the note at 180 is
        // not reached; at 60 the note starting at 60 itself does not count.
        const auto result = previousNotesInMeasure(notesAt(c.notes), 3, twoFour, c.time);
        ASSERT_EQ(result.size(), 3u) << c.what;
        for (std::size_t i = 0; i < 3; ++i) {
            if (c.expectedTimes[i] < 0)
                EXPECT_EQ(result[i], TNote()) << c.what << " " << i;
            else
                EXPECT_EQ(result[i].time, c.expectedTimes[i]) << c.what << " " << i;
        }
    }
}

TEST(MotiveLists, MeasureRhythmOfAnUpbeatMotive)
{
    TMotive motive(TKey(0, false), TMeasure(2, 120), 60);
    motive.notes = {TNote(180, 20, 60), TNote(240, 22, 120)};
    TRhythmList rhythm;
    measureRhythmOfMotive(motive, rhythm);
    // The walk starts at 180: 60 ticks of upbeat, 120 from the bar line to 360, then a rest of 60
    // up to the motive's end at 420.
    EXPECT_EQ(rhythm, (TRhythmList{60, 120, -60}));
}

TEST(MotiveLists, MarkChordTones)
{
    RecordingListener shown;
    TMotive motive(TKey(0, false), TMeasure(2, 120), 60);
    motive.listener = &shown;
    motive.notes = {TNote(180, 20, 60), TNote(240, 21, 60), TNote(300, 24, 60)};
    // New notes start with chording set, so the flags are cleared to make visible which ones the
    // marking sets.
    for (auto& note : motive.notes)
        note.chording = false;
    markChordTones(motive);  // no chords: nothing changes, nobody is told
    EXPECT_TRUE(shown.events.empty());
    EXPECT_FALSE(motive.notes.front().chording);

    motive.chords = {chordAt(0, createDominantThreeChord()), chordAt(240)};
    markChordTones(motive);
    std::vector<bool> flags;
    for (const auto& note : motive.notes)
        flags.push_back(note.chording);
    // C under the dominant no; D and G under the tonic: D no, G yes.
    EXPECT_EQ(flags, (std::vector<bool>{false, false, true}));
    // The listener hears of the whole pass once, not once per note.
    EXPECT_EQ(shown.events, std::vector<std::string>{"changed"});

    // A note in a measure after the last chord stops the marking.
    motive.chords = {chordAt(0)};
    for (auto& note : motive.notes)
        note.chording = false;
    markChordTones(motive);
    EXPECT_TRUE(motive.notes.front().chording);
    // The last note is a G, which the tonic would mark; it stays unmarked because its measure from
    // 240 has no chord.
    EXPECT_FALSE(motive.notes.back().chording);
}

TEST(MotiveLists, UpdateNoteSigns)
{
    TNoteList notes = {TNote(0, 3, 30), TNote(30, 10, 30), TNote(60, 4, 30), TNote(90, -1, 30)};
    updateNoteSigns(notes, TKey(0, true));  // G sharp at 3 and 10
    std::vector<int> signs;
    for (const auto& note : notes)
        signs.push_back(note.sign);
    EXPECT_EQ(signs, (std::vector<int>{1, 1, 0, 0}));
    // A new key overwrites the old signs: the sharp from A minor does not linger in C major.
    updateNoteSigns(notes, TKey(0, false));
    EXPECT_EQ(notes.front().sign, 0);
}

TEST(TMotive, DumpListsMeasureKeyAnacrusisChordsAndNotes)
{
    TMotive motive(TKey(-2, true), TMeasure(3, 60), 60);
    motive.chords = {chordAt(0)};
    motive.notes = {TNote(120, 20, 60)};
    std::ostringstream out;
    motive.dump(out);
    EXPECT_EQ(out.str(), "MOTIVE:\nMeasure:3/60\nTonalnost: Minor -2\nZatakt:60\n"
                         "Chord: Base:1 Tone Count:3 Bass:0\nNote: time:120 pitch:20 duration:60\n");
}

}  // namespace
