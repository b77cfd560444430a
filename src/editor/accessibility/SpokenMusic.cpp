/*
 * Puts notes, chords and places in a motive into English words. Small pieces build the larger
 * ones: pitch and duration make a note, notes and chords make the content of a motive, and a time
 * with a note makes the edit position. Pitches are spelled in the key by TStaffSpelling, and
 * lengths are in ticks, whose sign is dropped before they are named. The functions keep no state
 * and leave their arguments unchanged.
 */
#include "editor/accessibility/SpokenMusic.h"

#include "model/Composition.h"
#include "model/StaffSpelling.h"
#include "sound/score/ChordKind.h"

#include <algorithm>
#include <cstdlib>

namespace spoken {

namespace {

struct NamedValue {
    int ticks;
    const char* name;
};

// The values one note head (with a dot) writes; a sixteenth is 30 ticks.
constexpr NamedValue kValues[] = {
    {30, "sixteenth"},       {60, "eighth"},  {90, "dotted eighth"},     {120, "quarter"},
    {180, "dotted quarter"}, {240, "half"},   {360, "dotted half"},      {480, "whole"},
};

// Only exact lengths match; null tells duration to split the value.
const char* valueName(int ticks)
{
    for (const NamedValue& value : kValues)
        if (value.ticks == ticks)
            return value.name;
    return nullptr;
}

// The spaces on both sides let the word stand between letter and octave, as in "F sharp 4"; chord
// cuts off the last one.
const char* alterationName(int alter)
{
    switch (alter) {
    case -2: return " double flat ";
    case -1: return " flat ";
    case 1: return " sharp ";
    case 2: return " double sharp ";
    default: return "";
    }
}

std::string joined(const std::vector<std::string>& parts, const char* separator)
{
    std::string text;
    for (const std::string& part : parts) {
        if (!text.empty())
            text += separator;
        text += part;
    }
    return text;
}

// A silence of that length as the staff writes it: standard values, largest first.
void addRests(std::vector<std::string>& out, int length)
{
    TRhythmList values;
    appendStandardDurations(values, static_cast<short>(length));
    for (const short value : values)
        out.push_back(duration(std::abs(value)) + " rest");
}

// MusicXML's kind words as spoken: "dominant" is a seventh chord.
std::string kindWords(const std::string& kind)
{
    if (kind == "dominant")
        return "dominant seventh";
    // "major-seventh" becomes "major seventh".
    std::string words = kind;
    std::replace(words.begin(), words.end(), '-', ' ');
    return words;
}

}  // namespace

std::string pitch(const TKey& key, int position)
{
    const TSpelledPitch spelled = TStaffSpelling(key).spell(position);
    const std::string octave = std::to_string(spelled.octave);
    const std::string letter(1, letterName(spelled.letter));
    // A natural is written without a space, as "G4".
    if (spelled.alter == 0)
        return letter + octave;
    return letter + alterationName(spelled.alter) + octave;
}

std::string duration(int ticks)
{
    ticks = std::abs(ticks);
    if (const char* name = valueName(ticks))
        return name;
    std::vector<std::string> parts;
    TRhythmList values;
    // A length without a name of its own is split as the staff writes it, and a piece still
    // without a name is split again into standard values. Pieces of 120 and 30 read "quarter tied
    // to sixteenth". The bare number of ticks is read only when no piece has a name.
    for (const short written : TStaffSpelling::writtenValues(static_cast<short>(ticks))) {
        if (valueName(written))
            values.push_back(written);
        else
            appendStandardDurations(values, written);
    }
    for (const short value : values)
        if (const char* name = valueName(std::abs(value)))
            parts.push_back(name);
    return parts.empty() ? std::to_string(ticks) + " ticks" : joined(parts, " tied to ");
}

std::string note(const TKey& key, const TNote& value)
{
    // This must come before pitch, as a rest has nothing to spell.
    if (value.isRest() || value.pitch == NO_PITCH)
        return duration(value.duration) + " rest";
    return pitch(key, value.pitch) + " " + duration(value.duration);
}

std::string chord(const TKey& key, const TChord& value)
{
    if (value.degree < 1 || value.degree > 7)
        return "no chord";
    const TSpelledPitch root = TStaffSpelling(key).spellDegree(value.degree);
    std::string name(1, letterName(root.letter));
    if (root.alter != 0) {
        const std::string alteration = alterationName(root.alter);
        // The trailing space is dropped because no octave follows: " flat " gives "B flat".
        name += alteration.substr(0, alteration.size() - 1);
    }
    const TChordKind kind = chordKindOf(key, value.degree, value.toneCount);
    if (kind.value.empty())
        return name;
    // The raised fifth of a major seventh chord makes it the augmented one.
    return name + (kind.fifthAlter > 0 ? " augmented " : " ") + kindWords(kind.value);
}

std::string motiveContent(const TMotive& motive)
{
    std::vector<std::string> notes;
    // The cursor is the end of the music read so far. With a start of 0, a note at 0 lasting 120
    // and the next at 180, the gap of 60 is read as rests.
    int cursor = motive.getStartTime();
    for (const TNote& value : motive.notes) {
        if (value.time > cursor)
            addRests(notes, value.time - cursor);
        notes.push_back(note(motive.key, value));
        // The maximum keeps the cursor from going back when a note ends before an earlier one
        // does.
        cursor = std::max(cursor, value.time + std::abs(value.duration));
    }
    std::vector<std::string> chords;
    for (const TChord& value : motive.chords)
        chords.push_back(chord(motive.key, value));
    if (notes.empty() && chords.empty())
        return "empty";
    std::string text = notes.empty() ? "no notes" : joined(notes, ", ");
    if (!chords.empty())
        text += "; chords: " + joined(chords, ", ");
    return text;
}

std::string time(const TMotive& motive, int tick)
{
    const int length = motive.measure.getLength();
    const int beat = motive.measure.getBeatValue();
    if (length <= 0 || beat <= 0 || tick < 0)
        return "Outside the motive";
    // Without an anacrusis bars count from 1; with one, the first stretch is bar 0 and gets its
    // own word. For a length of 480, a beat of 120 and zatakt 0, tick 570 is in bar 2 at offset
    // 90: "Bar 2, beat 1 plus dotted eighth".
    const int bar = tick / length + (motive.zatakt == 0 ? 1 : 0);
    const int offset = tick % length;
    std::string text = bar == 0 ? "Anacrusis" : "Bar " + std::to_string(bar);
    text += ", beat " + std::to_string(offset / beat + 1);
    if (offset % beat != 0)
        text += " plus " + duration(offset % beat);
    return text;
}

std::string editPosition(const TMotive& motive, int tick)
{
    if (tick < 0)
        return "No edit position";
    for (const TNote& value : motive.notes)
        if (value.time <= tick && tick < value.time + std::abs(value.duration))
            return time(motive, tick) + ": " + note(motive.key, value);
    return time(motive, tick) + ": nothing entered";
}

std::string formPlace(int sentence, std::uint8_t phraseLetter, int motive)
{
    return "Sentence " + std::to_string(sentence) + ", phrase " + phraseLetterName(phraseLetter) + ", motive "
           + std::to_string(motive);
}

std::string candidate(const TKey& key, const TScVariant& value)
{
    // The test for an empty list is needed because all_of is true on an empty range, which would
    // turn a pitched candidate without durations into a rest.
    const bool rest = value.pitch == NO_PITCH
                      || (!value.durations.empty()
                          && std::all_of(value.durations.begin(), value.durations.end(), [](short d) { return d < 0; }));
    if (rest)
        return "rest";
    return pitch(key, value.pitch) + (value.chordTone ? ", chord tone" : ", not a chord tone");
}

std::vector<TScVariant> rowsTopDown(const variant_set& candidates)
{
    // The set is copied and stays as it is; the highest pitch comes first, as row 0.
    std::vector<TScVariant> rows(candidates.begin(), candidates.end());
    std::sort(rows.begin(), rows.end(), [](const TScVariant& a, const TScVariant& b) { return a.pitch > b.pitch; });
    return rows;
}

}  // namespace spoken
