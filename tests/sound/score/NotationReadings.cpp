/*
 * Turns MIDI bytes, .mscx files and LilyPond text into small values that a test can compare with
 * each other and with the piece they came from. On the MIDI side playedAsScored builds on
 * soundingOf and checks the opening against firstChordPitches. melodyBeams works out from the
 * piece what expectBeams then holds a reader's result to. The two notation readers walk an XML
 * tree and search text by pattern. Some functions make gtest expectations themselves; these are
 * non-fatal, so a result still comes back after a failure.
 */
#include "sound/score/NotationReadings.h"

#include "platform/XmlDocument.h"
#include "sound/score/MusicXmlScore.h"
#include "sound/score/ReaderPieces.h"
#include "support/SmfReader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <iterator>
#include <map>
#include <regex>

namespace musicxml_test {

std::ostream& operator<<(std::ostream& out, const Sounding& s)
{
    return out << s.pitch << " " << s.on << ".." << s.off;
}

// Starts and ends are paired first in, first out per channel and pitch within one track, so a
// pitch struck twice before its first end still gives two notes. A start that gets no end adds
// nothing, and an end without an open start is ignored.
std::vector<Sounding> soundingOf(const std::string& bytes, int shift)
{
    const testing_support::SmfFile file = testing_support::SmfReader(bytes).read();
    std::vector<Sounding> notes;
    for (const auto& track : file.tracks) {
        std::map<int, std::vector<int>> open;  // channel * 128 + pitch: the starts still sounding
        for (const auto& event : track.events) {
            const int kind = event.status & 0xF0;
            if (kind != 0x80 && kind != 0x90)
                continue;
            const int key = (event.status & 0x0F) * 128 + event.data[0];
            // Adding half the division rounds to the nearest tick: at 480 to the quarter, time 479
            // gives (57480 + 240) / 480 = 120, where truncation would give 119. The shift comes
            // off after scaling, so it is in ticks of 120 to the quarter.
            const int time = (event.time * 120 + file.division / 2) / file.division - shift;
            // In MIDI a note-on with velocity 0 ends a note, so it goes to the branch below with
            // the note-offs.
            if (kind == 0x90 && event.data[1] > 0) {
                open[key].push_back(time);
            } else if (!open[key].empty()) {
                notes.push_back({event.data[0], open[key].front(), time});
                open[key].erase(open[key].begin());
            }
        }
    }
    std::sort(notes.begin(), notes.end());
    return notes;
}

std::map<int, std::set<int>> pitchesByProgram(const std::string& bytes)
{
    const testing_support::SmfFile file = testing_support::SmfReader(bytes).read();
    std::map<int, std::set<int>> pitches;
    // Kept across tracks, so a program set in one track also holds for the channel's notes in a
    // later one. Events are taken track by track, not merged by time, and a channel without a
    // program so far counts as program 0.
    std::map<int, int> programs;  // channel: its program
    for (const auto& track : file.tracks) {
        for (const auto& event : track.events) {
            const int kind = event.status & 0xF0;
            const int channel = event.status & 0x0F;
            if (kind == 0xC0)
                programs[channel] = event.data[0];
            else if (kind == 0x90 && event.data[1] > 0)
                pitches[programs[channel]].insert(event.data[0]);
        }
    }
    return pitches;
}

std::vector<Sounding> playedAsScored(const std::string& motivoMidi, const TPeriodData& piece)
{
    // A 3/4 measure of 360 ticks with an anacrusis of 90 gives a shift of 270: the player's
    // opening chord at 0 lands on -270 and is then moved to 0, its end unchanged. Without an
    // anacrusis the shift is 0 and no early note is accepted.
    const int shift = piece.zatakt != 0 ? piece.measure.getLength() - piece.zatakt : 0;
    std::vector<Sounding> played = soundingOf(motivoMidi, shift);
    EXPECT_FALSE(played.empty());
    std::vector<int> early;
    for (Sounding& note : played) {
        if (note.on >= 0)
            continue;
        EXPECT_EQ(note.on, -shift) << note;
        early.push_back(note.pitch);
        note.on = 0;
    }
    std::sort(early.begin(), early.end());
    EXPECT_EQ(early, shift != 0 ? firstChordPitches(piece) : std::vector<int>{});
    // New starts can change the order among notes of the same pitch, so the earlier sort no longer
    // holds.
    std::sort(played.begin(), played.end());
    return played;
}

BeamExpectation melodyBeams(const TPeriodData& piece)
{
    TPeriodData copy = piece;
    BeamExpectation expected;
    for (const TMotive* motive : motivesOf(copy)) {
        const int beat = motive->measure.getBeatValue();
        const TNote* before = nullptr;
        for (const TNote& note : motive->notes) {
            // Passing over a rest keeps the earlier note in `before`, but the time between them
            // then fails the adjacency test below.
            if (note.isRest())
                continue;
            const bool flagged = note.duration < 120;
            expected.possible = expected.possible || flagged;
            // The last tick, not the end, decides the beat. With a beat of 120, notes at 60..90
            // and 90..120 give 60 / 120 = 0 and 119 / 120 = 0, so a beam is required; eighths at
            // 60 and 120 give 0 and 179 / 120 = 1, so it is not.
            if (before && flagged && before->duration < 120 && before->time + before->duration == note.time
                && before->time / beat == (note.time + note.duration - 1) / beat)
                expected.required = true;
            before = &note;
        }
    }
    return expected;
}

void expectBeams(bool beamed, const BeamExpectation& expected)
{
    if (expected.required) {
        EXPECT_TRUE(beamed) << "two notes shorter than a quarter in one beat, unbeamed";
    }
    if (!expected.possible) {
        EXPECT_FALSE(beamed) << "a beam without a note shorter than a quarter";
    }
}

std::vector<Sounding> distinct(std::vector<Sounding> notes)
{
    std::sort(notes.begin(), notes.end());
    // std::unique drops only equal neighbours, which is why the notes are sorted first.
    notes.erase(std::unique(notes.begin(), notes.end()), notes.end());
    return notes;
}

MscxReading readMscx(const std::string& path)
{
    MscxReading reading;
    std::string error;
    const auto document = platform::XmlDocument::loadFile(path, error);
    EXPECT_TRUE(document) << error;
    // A file that cannot be loaded has already failed the test above; the caller gets a reading
    // with its default values.
    if (!document)
        return reading;
    const std::function<bool(const XmlNode&)> measureRest = [&](const XmlNode& node) {
        for (int i = 0; i < node.childCount(); ++i)
            if ((node.child(i).name() == "durationType" && text(node.child(i)) == "measure") || measureRest(node.child(i)))
                return true;
        return false;
    };
    int staffNumber = 0;
    // Goes down through the whole subtree, so elements are found at whatever depth they stand. It
    // reads staffNumber by reference, so the loop below must raise the number before it visits a
    // staff.
    const std::function<void(const XmlNode&)> visit = [&](const XmlNode& node) {
        for (int i = 0; i < node.childCount(); ++i) {
            const XmlNode item = node.child(i);
            const std::string name = item.name();
            if (name == "Note") {
                bool continued = false;
                // A tie with a "prev" comes from an earlier note, so this one prolongs a sound; a
                // tie with only a "next" still counts as an onset.
                for (const XmlNode& spanner : children(item, "Spanner"))
                    continued = continued || (spanner.attributeValue("type") == "Tie" && !child(spanner, "prev").isNull());
                reading.noteOnsets += continued ? 0 : 1;
            } else if (name == "Harmony") {
                ++reading.chordSymbols;
                reading.chordSymbolStaves.insert(staffNumber);
            } else if (name == "Beam" || (name == "BeamMode" && text(item) == "begin")) {
                reading.beamsInMelody = reading.beamsInMelody || staffNumber == 1;
            } else if (name == "Measure" && item.attributeValue("len")) {
                reading.measureRestInShortMeasure = reading.measureRestInShortMeasure || measureRest(item);
            }
            visit(item);
        }
    };
    const XmlNode score = child(document->documentElement(), "Score");
    for (const XmlNode& staff : children(score, "Staff")) {
        ++staffNumber;
        visit(staff);
        int most = 0;
        for (const XmlNode& measure : children(staff, "Measure")) {
            int voices = 0;
            // A voice holding only rests does not count. Measures with two and then one sounding
            // voice give 2 for the staff.
            for (const XmlNode& voice : children(measure, "voice"))
                voices += child(voice, "Chord").isNull() ? 0 : 1;
            most = std::max(most, voices);
        }
        reading.voicesPerStaff.push_back(most);
    }
    return reading;
}

namespace {

// A variable's music: from "name = " to the brace that closes its first one.
std::string variable(const std::string& text, const std::string& name)
{
    // The line break before and the " =" after make the whole name match, not a longer name that
    // contains it.
    const std::size_t at = text.find("\n" + name + " =");
    if (at == std::string::npos)
        return "";
    const std::size_t open = text.find('{', at);
    int depth = 0;
    for (std::size_t i = open; i < text.size(); ++i) {
        depth += text[i] == '{' ? 1 : text[i] == '}' ? -1 : 0;
        if (depth == 0)
            return text.substr(open, i - open + 1);
    }
    return "";
}

// Without comments, strings and markups' words.
std::string musicOnly(std::string music)
{
    // Comments go first, so that a lone quote in one cannot pair with a quote in the music.
    // Strings go too, since a [ or | inside them would be taken for a beam or a bar check.
    music = std::regex_replace(music, std::regex("%[^\n]*"), "");
    music = std::regex_replace(music, std::regex("\"[^\"]*\""), "");
    return std::regex_replace(music, std::regex("\\\\markup \\{[^}]*\\{[^}]*\\} \\}"), "");
}

}  // namespace

LyReading readLy(const std::string& text)
{
    LyReading reading;
    const std::regex name("\n(PartP[A-Za-z]+Voice[A-Za-z]+) =");
    for (auto it = std::sregex_iterator(text.begin(), text.end(), name); it != std::sregex_iterator(); ++it) {
        const std::string voice = (*it)[1];
        const std::string music = musicOnly(variable(text, voice));
        if (voice.ends_with("Chords")) {
            // The lookahead leaves the space after a chord for the next match to begin with;
            // consumed, it would hide the second chord of "c4 g4:7". Rests such as "s4" and "r4"
            // do not match, nor does the bass in "c4:7/e", as it follows a slash.
            const std::regex chord("(^|[\\s{])[a-g](is|es|s)*[0-9]*\\.*(?=[:/\\s}])");
            reading.chordSymbols += static_cast<int>(
                std::distance(std::sregex_iterator(music.begin(), music.end(), chord), std::sregex_iterator()));
            continue;
        }
        reading.voices.insert(voice);
        if (voice == "PartPOneVoiceOne") {
            reading.beamsInMelody = music.find('[') != std::string::npos;
            std::smatch tempo;
            if (std::regex_search(music, tempo, std::regex("\\\\tempo ([0-9]+\\.*) *=")))
                reading.tempoUnit = tempo[1];
        }
        const std::size_t partial = music.find("\\partial");
        if (partial != std::string::npos) {
            // Without a bar check find gives npos, and the huge length makes substr run to the end
            // of the music.
            const std::string pickup = music.substr(partial, music.find('|', partial) - partial);
            // A capital R is LilyPond's full-measure rest; an ordinary r in the pickup is
            // accepted.
            reading.measureRestInPickup = reading.measureRestInPickup || std::regex_search(pickup, std::regex("\\sR[0-9]"));
        }
    }
    return reading;
}

}  // namespace musicxml_test
