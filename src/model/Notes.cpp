/*
 * Implements the note record, translates durations between ticks and names, and turns notes into
 * rhythm lists. The rhythm path runs from rhythmOfNotes through rhythmOfNoteList, which finds the
 * gaps, to splitRest, which cuts them at a bar line, and appendStandardDurations, which writes
 * them as negative values. Previews go the other way, from a note's pitch position through the
 * key's pitch table to the player.
 */
#include "model/Notes.h"

#include "model/Key.h"
#include "model/MidiChannels.h"
#include "model/Player.h"
#include "model/Utilities.h"

#include <cstdlib>

namespace {

struct NamedDuration {
    short ticks;
    const char* name;
};

// Read in both directions, by durationName and durationTicksFromName, so ticks and names must each
// stay unique.
constexpr NamedDuration kNamedDurations[] = {
    {30, "SIXTEENTH"},
    {60, "EIGHTH"},
    {90, "POINTED_EIGHTH"},
    {120, "QUARTER"},
    {150, "QUARTER_AND_SIXTEENTH"},
    {180, "POINTED_QUARTER"},
    {210, "QUARTER_AND_POINTED_EIGHTH"},
    {240, "HALF"},
};

// Must stay in descending order, because appendStandardDurations takes the largest value that fits
// first. 480 is a rest value but has no name in the table above.
constexpr short kRestValues[] = {480, 240, 210, 180, 150, 120, 90, 60, 30};

}  // namespace

TNote::TNote(int time, int pitch, short duration) : time(time), pitch(pitch), duration(duration) {}

TNote::TNote(const TNote& other)
    : time(other.time), pitch(other.pitch), duration(other.duration), chording(other.chording), sign(other.sign)
{
}

TNote& TNote::operator=(const TNote& other)
{
    if (this != &other) {
        time = other.time;
        pitch = other.pitch;
        duration = other.duration;
        chording = other.chording;
        sign = other.sign;
        // The target stops counting as sounding even if it was being played before the assignment;
        // only self-assignment leaves the flag alone.
        sounding = false;
    }
    return *this;
}

bool TNote::operator==(const TNote& other) const
{
    return time == other.time && pitch == other.pitch && duration == other.duration && sign == other.sign;
}

void TNote::play(TPlayer& player, const TKey& key) const
{
    // The pitch indexes the key's table, so NO_PITCH and positions past the table must be turned
    // away first.
    if (pitch < 0 || pitch >= TKey::kPositionCount)
        return;
    player.noteOn(DRAFT_MELODY_CHANNEL, static_cast<short>(key.getPitchTable()[pitch]), DRAFT_MELODY_VELOCITY);
}

void TNote::stop(TPlayer& player, const TKey& key) const
{
    if (pitch < 0 || pitch >= TKey::kPositionCount)
        return;
    // Looks the pitch up again, so stop needs the same key and an unchanged pitch as play had;
    // otherwise the note-off names another MIDI key and the first one keeps sounding.
    player.noteOff(DRAFT_MELODY_CHANNEL, static_cast<short>(key.getPitchTable()[pitch]), DRAFT_MELODY_VELOCITY);
}

void TNote::dump(std::ostream& out) const
{
    out << "Note: time:" << time << " pitch:" << pitch << " duration:" << duration << "\n";
}

std::string durationName(short ticks)
{
    for (const auto& named : kNamedDurations) {
        if (named.ticks == ticks)
            return named.name;
    }
    return intToString(ticks);
}

short durationFromName(const std::string& name)
{
    // Values beyond 16 bits wrap: "70000" becomes 4464.
    return static_cast<short>(durationTicksFromName(name));
}

int durationTicksFromName(const std::string& name)
{
    if (name.empty())
        return 0;
    for (const auto& named : kNamedDurations) {
        if (name == named.name)
            return named.ticks;
    }
    return toInt(name);
}

bool isDottedDuration(short ticks)
{
    return ticks == 90 || ticks == 180;
}

bool isRestValue(int ticks)
{
    for (short value : kRestValues) {
        // Only negative ticks match: -120 is a rest value, 120 is not, and neither is -300, which
        // has to be split.
        if (ticks == -value)
            return true;
    }
    return false;
}

bool inMelodyRange(int position)
{
    return position >= 13 && position <= 34;
}

void appendStandardDurations(TRhythmList& out, short length)
{
    // The sign of the length is ignored. 330 becomes -240 and -90; 1000 becomes -480, -480 and
    // -30, and the last 10 ticks are dropped.
    int remaining = std::abs(static_cast<int>(length));
    for (short value : kRestValues) {
        if (remaining == 0)
            break;
        const int count = remaining / value;
        out.insert(out.end(), count, static_cast<short>(-value));
        remaining -= count * value;
    }
}

void splitRest(short negativeLength, int time, int measureLength, TRhythmList& out)
{
    const int end = time + std::abs(static_cast<int>(negativeLength));
    if (measureLength <= 0) {
        appendStandardDurations(out, negativeLength);
        return;
    }
    // Integer division rounds down to the bar line. For a rest of 240 from 360 with measures of
    // 480, the end is 600 and the bar lines are 0 and 480, so it is written as -120 up to the bar
    // line and -120 after it.
    const int barOfStart = time / measureLength * measureLength;
    const int barOfEnd = end / measureLength * measureLength;
    if (barOfEnd == barOfStart) {
        appendStandardDurations(out, negativeLength);
        return;
    }
    appendStandardDurations(out, static_cast<short>(barOfEnd - time));
    // A rest that ends exactly on a bar line is already complete after the first part.
    if (end != barOfEnd)
        appendStandardDurations(out, static_cast<short>(end - barOfEnd));
}

void rhythmOfNoteList(const TNoteList& notes, TRhythmList& out, int start, int measureLength, int end)
{
    out.clear();
    int t = start;
    for (const TNote& note : notes) {
        if (note.duration <= 0)
            continue;
        if (note.time != t) {
            // The notes must ascend without overlapping: splitRest takes the absolute value, so an
            // overlap would come out as a rest. From 0 to 480, a single note of 240 at 120 gives
            // -120, 240, -120.
            splitRest(static_cast<short>(t - note.time), t, measureLength, out);
            t = note.time;
        }
        out.push_back(note.duration);
        t += note.duration;
    }
    // Fills up to the end with a rest; a last note that runs past the end keeps its full duration.
    if (t < end)
        splitRest(static_cast<short>(t - end), t, measureLength, out);
}

void rhythmOfNotes(const std::vector<TNote>& notes, TRhythmList& out, int start, int measureLength, int end)
{
    const TNoteList list(notes.begin(), notes.end());
    rhythmOfNoteList(list, out, start, measureLength, end);
}
