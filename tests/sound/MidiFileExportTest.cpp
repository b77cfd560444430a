#include "sound/MidiFileExport.h"

#include "engine/AutomaticChords.h"
#include "engine/VariantModelAssistant.h"

#include "model/Chords.h"
#include "model/Composition.h"
#include "model/MessageBundle.h"
#include "model/Utilities.h"
#include "sound/InstrumentConf.h"
#include "sound/score/MusicXmlExport.h"

#include "support/MessageRecorder.h"
#include "support/SmfReader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iomanip>
#include <iterator>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using namespace testing_support;

// One note event as the player schedules it and as the file carries it.
struct NoteEvent {
    int time;
    bool on;
    int key;
    int velocity;
    bool operator==(const NoteEvent&) const = default;
};

std::ostream& operator<<(std::ostream& out, const NoteEvent& e)
{
    return out << (e.on ? "on " : "off ") << e.key << "/" << e.velocity << "@" << e.time;
}

// The notes of a channel as the piece's offline playback schedules them.
std::vector<NoteEvent> playedNotes(const TPeriodData& piece, int channel)
{
    TMotivePlayer player;
    for (const TSentenceData& sentence : piece.sentences)
        for (const TPhraseData& phrase : sentence.phrases)
            for (const TMotive& motive : phrase.motives)
                player.playMotive(motive);
    std::vector<NoteEvent> notes;
    for (const TPlayUnit& unit : player.getAllUnits())
        if (unit.channel == channel)
            notes.push_back({unit.time, unit.on, unit.key, unit.velocity});
    return notes;
}

std::vector<NoteEvent> fileNotes(const SmfTrack& track, int channel)
{
    std::vector<NoteEvent> notes;
    for (const SmfEvent& event : track.events) {
        const int kind = event.status & 0xF0;
        if (kind != 0x80 && kind != 0x90)
            continue;
        EXPECT_EQ(event.status & 0x0F, channel);
        notes.push_back({event.time, kind == 0x90, event.data[0], event.data[1]});
    }
    return notes;
}

TChord chordWith(TChord chord, std::array<int, 4> voices)
{
    chord.setVoices(voices.data());
    return chord;
}

// A melody over the anacrusis and both measures, and a chord for each measure.
void fillMotive(TMotive& motive, int firstPitch, bool withChords)
{
    const int length = motive.measure.getLength();
    const int start = length - motive.zatakt;
    motive.notes = {TNote(start, firstPitch, motive.zatakt), TNote(length, firstPitch + 2, 120),
                    TNote(length + 120, firstPitch + 1, 60)};
    if (withChords)
        motive.chords = {chordWith(createTonicThreeChord(), {27, 24, 22, 13}),
                         chordWith(createDominantThreeChord(), {26, 23, 21, 11})};
}

// Built as a new piece is: sentences A B | A1 B1 of two motives each.
TPeriodData makePiece(TKey key, TMeasure measure, short zatakt, int tempo, bool filled = true)
{
    TPeriodData piece;
    const std::uint8_t letters[4] = {LETTER_A, LETTER_A + 1, LETTER_A + 5, LETTER_A + 6};
    int next = 0;
    for (int s = 0; s < 2; ++s) {
        TSentenceData sentence;
        for (int p = 0; p < 2; ++p)
            sentence.phrases.emplace_back(2, letters[next++], key, measure, zatakt);
        piece.sentences.push_back(sentence);
    }
    piece.key = key;
    piece.measure = measure;
    piece.zatakt = zatakt;
    piece.setTempo(tempo);
    if (filled) {
        int pitch = 18;
        int n = 0;
        for (TSentenceData& sentence : piece.sentences)
            for (TPhraseData& phrase : sentence.phrases)
                for (TMotive& motive : phrase.motives) {
                    // Every third motive stays empty: its neighbours join across it.
                    if (n % 3 != 2)
                        fillMotive(motive, pitch + n % 4, n % 2 == 0 || n == 3);
                    ++n;
                }
    }
    return piece;
}

TInstrumentConf instrumentsWith(int melody, int chord, int bass)
{
    TInstrumentConf instruments;
    instruments.setMelodyVoice(melody);
    instruments.setChordVoice(chord);
    instruments.setBassVoice(bass);
    return instruments;
}

Bytes bytesOf(std::initializer_list<int> values)
{
    Bytes bytes;
    for (int v : values)
        bytes.push_back(static_cast<std::uint8_t>(v));
    return bytes;
}

struct PieceCase {
    const char* name;
    TKey key;
    TMeasure measure;
    short zatakt;
    int tempo;
    Bytes timeSignature;   // nn dd 18 08
    Bytes keySignature;    // sf mi
    Bytes tempoBytes;      // microseconds per quarter, three bytes
};

const PieceCase kPieces[] = {
    {"default piece", TKey(-2, true), TMeasure(2, 120), 60, 100, bytesOf({2, 2, 0x18, 8}), bytesOf({0xFE, 1}),
     bytesOf({0x0C, 0x35, 0x00})},
    {"three-four slow", TKey(3, false), TMeasure(3, 120), 60, 50, bytesOf({3, 2, 0x18, 8}), bytesOf({3, 0}),
     bytesOf({0x12, 0x4F, 0x80})},
    {"three-four fast", TKey(-1, true), TMeasure(3, 120), 120, 150, bytesOf({3, 2, 0x18, 8}), bytesOf({0xFF, 1}),
     bytesOf({0x06, 0x1A, 0x80})},
    {"three-eight", TKey(0, false), TMeasure(3, 60), 0, 100, bytesOf({3, 3, 0x18, 8}), bytesOf({0, 0}),
     bytesOf({0x0C, 0x35, 0x00})},
};

TEST(MidiFileExport, DecodesToTheNotesAndTimesOfTheOfflinePlayback)
{
    const TInstrumentConf instruments = instrumentsWith(5, 48, 33);
    const int programs[3] = {5, 48, 33};
    for (const PieceCase& c : kPieces) {
        SCOPED_TRACE(c.name);
        const TPeriodData piece = makePiece(c.key, c.measure, c.zatakt, c.tempo);
        const SmfFile file = SmfReader(buildMidiFile(piece, instruments)).read();

        EXPECT_EQ(file.header, bytesOf({'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 1, 0, 4, 0, 0x78}));
        ASSERT_EQ(file.tracks.size(), 4u) << "header, conductor and three voices: five chunks";

        const SmfTrack& conductor = file.tracks[0];
        Bytes expectedConductor = bytesOf({0, 0xFF, 0x58, 4});
        expectedConductor.insert(expectedConductor.end(), c.timeSignature.begin(), c.timeSignature.end());
        expectedConductor.insert(expectedConductor.end(), {0, 0xFF, 0x59, 2});
        expectedConductor.insert(expectedConductor.end(), c.keySignature.begin(), c.keySignature.end());
        expectedConductor.insert(expectedConductor.end(), {0, 0xFF, 0x51, 3});
        expectedConductor.insert(expectedConductor.end(), c.tempoBytes.begin(), c.tempoBytes.end());
        expectedConductor.insert(expectedConductor.end(), {0, 0xFF, 0x2F, 0});
        EXPECT_EQ(conductor.raw, expectedConductor);

        for (int channel = 0; channel < 3; ++channel) {
            SCOPED_TRACE("channel " + std::to_string(channel));
            const SmfTrack& track = file.tracks[static_cast<std::size_t>(channel) + 1];
            ASSERT_GE(track.events.size(), 2u);
            EXPECT_EQ(track.events.front().status, 0xC0 + channel);
            EXPECT_EQ(track.events.front().time, 0);
            EXPECT_EQ(track.events.front().data, bytesOf({programs[channel]}));
            const std::vector<NoteEvent> played = playedNotes(piece, channel);
            EXPECT_FALSE(played.empty()) << "the piece has something on every voice";
            EXPECT_EQ(fileNotes(track, channel), played);
            EXPECT_EQ(track.events.back().data, bytesOf({0x2F})) << "ends with the end of track";
            EXPECT_EQ(track.events.back().time, played.empty() ? 0 : played.back().time);
            // Running status: a status byte exactly where the status changes.
            int last = -1;
            for (const SmfEvent& event : track.events) {
                if (event.status == 0xFF)
                    continue;
                EXPECT_EQ(event.explicitStatus, event.status != last) << "event at " << event.time;
                last = event.status;
            }
        }
    }
}

// The bytes in hexadecimal, a line per chunk, for a readable difference.
std::string hexOf(const Bytes& bytes)
{
    std::ostringstream out;
    out << std::hex << std::uppercase << std::setfill('0');
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        if (i > 0)
            out << (i + 3 < bytes.size() && bytes[i] == 'M' && bytes[i + 1] == 'T' ? '\n' : ' ');
        out << std::setw(2) << int(bytes[i]);
    }
    return out.str();
}

std::string hexOf(const std::string& bytes)
{
    return hexOf(Bytes(bytes.begin(), bytes.end()));
}

TChord placedChord(TChord chord, int time, std::array<int, 4> voices)
{
    chord.time = time;
    chord.setVoices(voices.data());
    return chord;
}

// The piece the program opens with: sentences A B | A1 B1 of two motives each, G
// minor, 2/4 with an eighth's upbeat, tempo 100, no notes, and the first motive's
// automatic chords; played with the default instruments.
TEST(MidiFileExport, TheStartUpPieceByteForByte)
{
    TPeriodData piece = makePiece(TKey(-2, true), TMeasure(2, 120), 60, 100, false);
    TMotive& first = piece.sentences[0].phrases[0].motives[0];
    first.chords = chooseChords(first, nullptr, CONTEXT_FIRST_WITH_ANACRUSIS, TScheme());
    // What the piece holds: the dominant over the upbeat's measure, then the tonic.
    // G minor (harmonic) from position 0: D 26, Eb 27, F# 30, G 31, A 33, Bb 34, C 36,
    // an octave (12) higher every seven positions.
    const TChordList chords = {placedChord(createDominantThreeChord(), 0, {25, 23, 21, 7}),   // A4 F#4 D4 / D2
                               placedChord(createTonicThreeChord(), 240, {24, 21, 19, 10})};  // G4 D4 Bb3 / G2
    ASSERT_EQ(first.chords, chords);

    // The offline player places the first motive at 0: the dominant from 0 to the bar
    // line at 240, the tonic from there to the motive's end, 240 + 240 - 60 = 420,
    // where the empty second motive ends it. No other motive sounds.
    const Bytes expected = bytesOf({
        'M', 'T', 'h', 'd', 0x00, 0x00, 0x00, 0x06,  // header chunk, 6 bytes:
        0x00, 0x01, 0x00, 0x04, 0x00, 0x78,          //   format 1, 4 tracks, 120 ticks a quarter
        'M', 'T', 'r', 'k', 0x00, 0x00, 0x00, 0x19,  // conductor, 25 bytes:
        0x00, 0xFF, 0x58, 0x04, 0x02, 0x02, 0x18, 0x08,  //   2/4
        0x00, 0xFF, 0x59, 0x02, 0xFE, 0x01,              //   two flats, minor
        0x00, 0xFF, 0x51, 0x03, 0x0C, 0x35, 0x00,        //   800000 us a quarter
        0x00, 0xFF, 0x2F, 0x00,                          //   end of track
        'M', 'T', 'r', 'k', 0x00, 0x00, 0x00, 0x07,  // melody, channel 0, 7 bytes:
        0x00, 0xC0, 0x01,                                //   program 1
        0x00, 0xFF, 0x2F, 0x00,                          //   no notes
        'M', 'T', 'r', 'k', 0x00, 0x00, 0x00, 0x31,  // chord voices, channel 1, 49 bytes:
        0x00, 0xC1, 0x59,                                //   program 89
        0x00, 0x91, 0x45, 0x5A,                          //   0: on A4 (69), velocity 90
        0x00, 0x42, 0x5A,                                //      F#4 (66), running status
        0x00, 0x3E, 0x5A,                                //      D4 (62)
        0x81, 0x70, 0x81, 0x45, 0x5A,                    //   240 (two-byte delta): off A4
        0x00, 0x42, 0x5A,                                //      F#4
        0x00, 0x3E, 0x5A,                                //      D4
        0x00, 0x91, 0x43, 0x5A,                          //   240: on G4 (67)
        0x00, 0x3E, 0x5A,                                //      D4 (62)
        0x00, 0x3A, 0x5A,                                //      Bb3 (58)
        0x81, 0x34, 0x81, 0x43, 0x5A,                    //   420 (delta 180): off G4
        0x00, 0x3E, 0x5A,                                //      D4
        0x00, 0x3A, 0x5A,                                //      Bb3
        0x00, 0xFF, 0x2F, 0x00,                          //   end of track
        'M', 'T', 'r', 'k', 0x00, 0x00, 0x00, 0x19,  // bass, channel 2, 25 bytes:
        0x00, 0xC2, 0x20,                                //   program 32
        0x00, 0x92, 0x26, 0x6E,                          //   0: on D2 (38), velocity 110
        0x81, 0x70, 0x82, 0x26, 0x6E,                    //   240: off D2
        0x00, 0x92, 0x2B, 0x6E,                          //   240: on G2 (43)
        0x81, 0x34, 0x82, 0x2B, 0x6E,                    //   420: off G2
        0x00, 0xFF, 0x2F, 0x00,                          //   end of track
    });
    EXPECT_EQ(hexOf(buildMidiFile(piece, TInstrumentConf())), hexOf(expected));
}

// One phrase of two motives in F major, 3/4 with a quarter's upbeat, tempo 80. The
// first motive's second chord and the second motive's first chord have the same
// voices, so the chord is held across the joint: it is neither ended nor struck again
// where the second motive's upbeat begins.
TEST(MidiFileExport, AnUpbeatAndAChordHeldAcrossTwoMotivesByteForByte)
{
    const TKey fMajor(-1, false);
    const TMeasure threeFour(3, 120);
    TPeriodData piece;
    TSentenceData sentence;
    sentence.phrases.emplace_back(2, LETTER_A, fMajor, threeFour, 120);
    piece.sentences.push_back(sentence);
    piece.key = fMajor;
    piece.measure = threeFour;
    piece.zatakt = 120;
    piece.setTempo(80);
    // F major from position 0: D 26, E 28, F 29, G 31, A 33, Bb 34, C 36, an octave
    // (12) higher every seven positions. A motive spans 0..600: the upbeat from 240,
    // the bar line at 360.
    const std::array<int, 4> tonic = {23, 20, 18, 9};      // F4 C4 A3 / F2: 65 60 57 / 41
    const std::array<int, 4> dominant = {22, 20, 17, 6};   // E4 C4 G3 / C2: 64 60 55 / 36
    std::vector<TMotive>& motives = piece.sentences[0].phrases[0].motives;
    motives[0].notes = {TNote(240, 20, 120), TNote(360, 23, 120), TNote(480, 22, 60)};  // C4 | F4 E4, rest
    motives[0].chords = {placedChord(createTonicThreeChord(), 0, tonic),
                         placedChord(createDominantThreeChord(), 360, dominant)};
    motives[1].notes = {TNote(240, 21, 120), TNote(360, 20, 240)};  // D4 | C4
    motives[1].chords = {placedChord(createDominantThreeChord(), 0, dominant),
                         placedChord(createTonicThreeChord(), 360, tonic)};

    // The second motive is placed at the bar line 360 before the first one's end
    // (600): its notes sound from 600, its first chord (held) ends at 360 + 360 = 720
    // and its second chord sounds from 720 to its end, 360 + 720 - 120 = 960. Melody
    // notes on a bar line (360, 720) have velocity 110, the others 105.
    const Bytes expected = bytesOf({
        'M', 'T', 'h', 'd', 0x00, 0x00, 0x00, 0x06,  // header chunk, 6 bytes:
        0x00, 0x01, 0x00, 0x04, 0x00, 0x78,          //   format 1, 4 tracks, 120 ticks a quarter
        'M', 'T', 'r', 'k', 0x00, 0x00, 0x00, 0x19,  // conductor, 25 bytes:
        0x00, 0xFF, 0x58, 0x04, 0x03, 0x02, 0x18, 0x08,  //   3/4
        0x00, 0xFF, 0x59, 0x02, 0xFF, 0x00,              //   one flat, major
        0x00, 0xFF, 0x51, 0x03, 0x0E, 0xA6, 0x00,        //   8000 x 120 = 960000 us a quarter
        0x00, 0xFF, 0x2F, 0x00,                          //   end of track
        'M', 'T', 'r', 'k', 0x00, 0x00, 0x00, 0x31,  // melody, channel 0, 49 bytes:
        0x00, 0xC0, 0x49,                                //   program 73
        0x81, 0x70, 0x90, 0x3C, 0x69,                    //   240: on C4 (60), velocity 105
        0x78, 0x80, 0x3C, 0x69,                          //   360: off C4
        0x00, 0x90, 0x41, 0x6E,                          //   360: on F4 (65), velocity 110
        0x78, 0x80, 0x41, 0x6E,                          //   480: off F4
        0x00, 0x90, 0x40, 0x69,                          //   480: on E4 (64)
        0x3C, 0x80, 0x40, 0x69,                          //   540: off E4
        0x3C, 0x90, 0x3E, 0x69,                          //   600: on D4 (62), the second motive
        0x78, 0x80, 0x3E, 0x69,                          //   720: off D4
        0x00, 0x90, 0x3C, 0x6E,                          //   720: on C4, velocity 110
        0x81, 0x70, 0x80, 0x3C, 0x6E,                    //   960: off C4
        0x00, 0xFF, 0x2F, 0x00,                          //   end of track
        'M', 'T', 'r', 'k', 0x00, 0x00, 0x00, 0x46,  // chord voices, channel 1, 70 bytes:
        0x00, 0xC1, 0x30,                                //   program 48
        0x00, 0x91, 0x41, 0x5A,                          //   0: on F4 (65), velocity 90
        0x00, 0x3C, 0x5A,                                //      C4 (60)
        0x00, 0x39, 0x5A,                                //      A3 (57)
        0x82, 0x68, 0x81, 0x41, 0x5A,                    //   360 (two-byte delta): off F4
        0x00, 0x3C, 0x5A,                                //      C4
        0x00, 0x39, 0x5A,                                //      A3
        0x00, 0x91, 0x40, 0x5A,                          //   360: on E4 (64)
        0x00, 0x3C, 0x5A,                                //      C4 (60)
        0x00, 0x37, 0x5A,                                //      G3 (55)
        0x82, 0x68, 0x81, 0x40, 0x5A,                    //   720, nothing at the joint (600): off E4
        0x00, 0x3C, 0x5A,                                //      C4
        0x00, 0x37, 0x5A,                                //      G3
        0x00, 0x91, 0x41, 0x5A,                          //   720: on F4
        0x00, 0x3C, 0x5A,                                //      C4
        0x00, 0x39, 0x5A,                                //      A3
        0x81, 0x70, 0x81, 0x41, 0x5A,                    //   960: off F4
        0x00, 0x3C, 0x5A,                                //      C4
        0x00, 0x39, 0x5A,                                //      A3
        0x00, 0xFF, 0x2F, 0x00,                          //   end of track
        'M', 'T', 'r', 'k', 0x00, 0x00, 0x00, 0x22,  // bass, channel 2, 34 bytes:
        0x00, 0xC2, 0x21,                                //   program 33
        0x00, 0x92, 0x29, 0x6E,                          //   0: on F2 (41), velocity 110
        0x82, 0x68, 0x82, 0x29, 0x6E,                    //   360: off F2
        0x00, 0x92, 0x24, 0x6E,                          //   360: on C2 (36)
        0x82, 0x68, 0x82, 0x24, 0x6E,                    //   720: off C2
        0x00, 0x92, 0x29, 0x6E,                          //   720: on F2
        0x81, 0x70, 0x82, 0x29, 0x6E,                    //   960: off F2
        0x00, 0xFF, 0x2F, 0x00,                          //   end of track
    });
    EXPECT_EQ(hexOf(buildMidiFile(piece, instrumentsWith(73, 48, 33))), hexOf(expected));
}

TEST(MidiFileExport, LongDeltasAreVariableLengthQuantities)
{
    // A delta of 16384 ticks needs three bytes, one of 127 a single byte.
    const TPeriodData piece = makePiece(TKey(0, false), TMeasure(2, 120), 0, 100, false);
    TPlayUnitList units;
    units.emplace_back(0, 60, 0, 100, true, 0, -1, nullptr);
    units.emplace_back(120, 60, 0, 100, false, 0, -1, nullptr);
    units.emplace_back(120 + 16384, 62, 0, 90, true, 1, -1, nullptr);
    units.emplace_back(120 + 16384 + 127, 62, 0, 90, false, 1, -1, nullptr);
    const std::string file = buildMidiFile(piece, units, TInstrumentConf());
    const SmfFile decoded = SmfReader(file).read();
    ASSERT_EQ(decoded.tracks.size(), 4u);
    EXPECT_EQ(decoded.tracks[1].raw, bytesOf({0, 0xC0, 1, 0, 0x90, 60, 100, 0x78, 0x80, 60, 100, 0x81, 0x80, 0x00,
                                              0x90, 62, 90, 0x7F, 0x80, 62, 90, 0, 0xFF, 0x2F, 0}));
}

TEST(MidiFileExport, APieceWithoutNotesOrChordsWritesOnlyProgramChanges)
{
    const TPeriodData piece = makePiece(TKey(-2, true), TMeasure(2, 120), 60, 100, false);
    const SmfFile file = SmfReader(buildMidiFile(piece, TInstrumentConf())).read();
    ASSERT_EQ(file.tracks.size(), 4u);
    const int defaults[3] = {1, 89, 32};
    for (int channel = 0; channel < 3; ++channel) {
        const SmfTrack& track = file.tracks[static_cast<std::size_t>(channel) + 1];
        EXPECT_EQ(track.length, 7u);
        EXPECT_EQ(track.raw, bytesOf({0, 0xC0 + channel, defaults[channel], 0, 0xFF, 0x2F, 0}));
    }
}

TEST(MidiFileExport, TheMotivesAreTakenInPeriodOrder)
{
    const TPeriodData piece = makePiece(TKey(-2, true), TMeasure(2, 120), 60, 100);
    const std::vector<const TMotive*> motives = periodMotives(piece);
    std::vector<const TMotive*> expected;
    for (const auto& sentence : piece.sentences)
        for (const auto& phrase : sentence.phrases)
            for (const auto& motive : phrase.motives)
                expected.push_back(&motive);
    EXPECT_EQ(motives, expected);
    ASSERT_EQ(motives.size(), 8u);
    // Given another order, the file follows it: the motive list is what is played.
    std::vector<const TMotive*> reversed(motives.rbegin(), motives.rend());
    EXPECT_NE(buildMidiFile(piece, reversed, TInstrumentConf()), buildMidiFile(piece, TInstrumentConf()));
}

TEST(MidiFileExport, WritesTheFileAndReportsAFailedWriteWithoutLeavingAFile)
{
    const TEngMessageBundle bundle;
    const TPeriodData piece = makePiece(TKey(-2, true), TMeasure(2, 120), 60, 100);
    const std::vector<const TMotive*> motives = periodMotives(piece);
    const fs::path folder = fs::path(programFolder()) / "mids";
    fs::create_directories(folder);

    const std::string good = (folder / "piece.mid").string();
    {
        testing_support::MessageRecorder recorder;
        EXPECT_TRUE(exportMidiFile(good, piece, motives, TInstrumentConf(), bundle).ok());
        EXPECT_TRUE(recorder.messages.empty());
    }
    std::ifstream in(good, std::ios::binary);
    const std::string written{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    EXPECT_EQ(written, buildMidiFile(piece, motives, TInstrumentConf()));

    // A missing folder, and a name taken by a folder.
    const std::string missing = (folder / "absent" / "piece.mid").string();
    const fs::path taken = folder / "taken.mid";
    fs::create_directories(taken);
    const struct {
        std::string path;
        std::string why;  // what the reason line must say
    } failures[] = {
        {missing, "No such file or directory"},
        {taken.string(), "is a folder"},
    };
    for (const auto& failure : failures) {
        SCOPED_TRACE(failure.path);
        // The export shows nothing itself: its caller shows what it returns.
        testing_support::MessageRecorder recorder;
        const TFileResult result = exportMidiFile(failure.path, piece, motives, TInstrumentConf(), bundle);
        EXPECT_FALSE(result.ok());
        EXPECT_TRUE(recorder.messages.empty());
        // The first lines as ever, then why on a line of its own.
        const std::string firstLines = "The error occurs while saving of the file\n" + failure.path + "\n";
        const std::string& text = result.message;
        ASSERT_EQ(text.rfind(firstLines, 0), 0u) << text;
        const std::string reason = text.substr(firstLines.size());
        EXPECT_EQ(reason.rfind("The file cannot be written (", 0), 0u) << reason;
        EXPECT_NE(reason.find(failure.why), std::string::npos) << reason;
        EXPECT_EQ(reason.find('\n'), std::string::npos) << reason;
        EXPECT_EQ(result.caption, "Error");
    }
    EXPECT_FALSE(fs::exists(missing));
    EXPECT_TRUE(fs::is_directory(taken));
    std::vector<std::string> left;
    for (const auto& entry : fs::directory_iterator(folder))
        left.push_back(entry.path().filename().string());
    std::sort(left.begin(), left.end());
    EXPECT_EQ(left, (std::vector<std::string>{"piece.mid", "taken.mid"})) << "no temporary stays behind";
}

// A piece with nothing to play, or a tempo the player does not play, is no file:
// both exports refuse it with the same reason and write nothing (a tempo of 200 once
// gave a MIDI tempo of 00 00 00, a file that cannot be played).
TEST(MidiFileExport, RefusesWhatTheScoreRefusesWithTheSameReason)
{
    const TEngMessageBundle bundle;
    const fs::path folder = fs::path(programFolder()) / "refused";
    fs::create_directories(folder);
    struct Case {
        const char* name;
        int tempo;
        bool withMotives;
        const char* why;
    };
    const Case cases[] = {
        {"the tempo's quarter lasts no time", 200, true, "(the tempo is beyond what the player plays)"},
        {"a tempo beyond it", 230, true, "(the tempo is beyond what the player plays)"},
        {"a quarter too long for the file's three bytes", -2000, true, "(the tempo is beyond what the player plays)"},
        {"no motive", 100, false, "(the piece has no motive)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TPeriodData piece = makePiece(TKey(0, false), TMeasure(2, 120), 0, c.tempo);
        if (!c.withMotives)
            piece.sentences.clear();
        const std::vector<const TMotive*> motives = periodMotives(piece);
        const std::string midi = (folder / "refused.mid").string();
        const std::string score = (folder / "refused.musicxml").string();
        const TFileResult midiResult = exportMidiFile(midi, piece, motives, TInstrumentConf(), bundle);
        const TFileResult scoreResult = exportMusicXmlFile(score, piece, TInstrumentConf(), bundle);
        EXPECT_NE(midiResult.message.find("The piece cannot be written as a MIDI file " + std::string(c.why)),
                  std::string::npos)
            << midiResult.message;
        EXPECT_NE(scoreResult.message.find("The piece cannot be written as a MusicXML score " + std::string(c.why)),
                  std::string::npos)
            << scoreResult.message;
        EXPECT_FALSE(fs::exists(midi));
        EXPECT_FALSE(fs::exists(score));
    }
    // The slowest and the fastest tempo the file holds are written as they are.
    const struct {
        int tempo;
        std::string meta;  // the set-tempo event's bytes
    } edges[] = {{-1897, std::string("\xFF\x51\x03\xFF\xFB\x40", 6)}, {199, std::string("\xFF\x51\x03\x00\x1F\x40", 6)}};
    for (const auto& edge : edges) {
        const TPeriodData piece = makePiece(TKey(0, false), TMeasure(2, 120), 0, edge.tempo);
        EXPECT_NE(buildMidiFile(piece, TInstrumentConf()).find(edge.meta), std::string::npos) << edge.tempo;
    }
}

TEST(MidiFileExport, TempoInMicrosecondsPerQuarter)
{
    const struct {
        int tempo;
        int microseconds;
    } cases[] = {{100, 800000}, {50, 1200000}, {150, 400000}, {199, 8000}, {1, 1592000}};
    for (const auto& c : cases)
        EXPECT_EQ(midiTempoOf(c.tempo), c.microseconds) << c.tempo;
}

}  // namespace
