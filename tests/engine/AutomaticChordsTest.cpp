#include "engine/AutomaticChords.h"

#include "engine/VariantModelAssistant.h"

#include "engine/EngineFixtures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <string>
#include <vector>

namespace {

using engine_test::namesOf;
using engine_test::ScopedDraws;
using Voices = TChord::Voices;

const TMeasure kTwoFour(2, 120);
const TMeasure kThreeFour(3, 120);

struct Placed {
    std::string name;
    int time;
    Voices voices;
    bool operator==(const Placed&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Placed& p)
{
    return out << p.name << " at " << p.time << " (" << p.voices[0] << ' ' << p.voices[1] << ' ' << p.voices[2]
               << ' ' << p.voices[3] << ')';
}

std::vector<Placed> placed(const TChordList& chords)
{
    std::vector<Placed> out;
    for (const TChord& chord : chords)
        out.push_back({chord.name, chord.time, chord.voices});
    return out;
}

TChord voiced(TChord chord, int time, Voices voices)
{
    chord.time = time;
    chord.setVoices(voices);
    return chord;
}

const TKey kGMinor(-2, true);

// In G minor the seventh chord of the seventh degree voiced low and close: after
// it only its own level and the tonic group may come, and voice leading admits
// none of them.
TChord deadEnd(int time = 0)
{
    return voiced(createTopIntroFourChord(), time, {13, 8, 4, 2});
}

TEST(AutomaticChords, OneChordPerMeasureByContext)
{
    const TScheme scheme;
    const struct {
        const char* what;
        TKey key;
        TMeasure meter;
        short zatakt;
        std::uint8_t kind;
        std::vector<TChord> source;  // the chord source's chords; empty: no source
        std::vector<int> draws;
        std::vector<Placed> expected;
        std::size_t drawsTaken;
    } cases[] = {
        {"C major 2/4, first motive of one measure: the tonic near 25", TKey(0, false), kTwoFour, 0,
         CONTEXT_FIRST_ONE_MEASURE, {}, {}, {{TONIC_THREE_CHORD, 0, {24, 22, 20, 6}}}, 0},
        {"G major 3/4, first motive of one measure", TKey(1, false), kThreeFour, 0, CONTEXT_FIRST_ONE_MEASURE, {},
         {}, {{TONIC_THREE_CHORD, 0, {24, 21, 19, 10}}}, 0},
        {"two flats minor, anacrusis: the dominant level, then the tonic", TKey(-2, true), kTwoFour, 60,
         CONTEXT_FIRST_WITH_ANACRUSIS, {}, {},
         {{DOMINANT_THREE_CHORD, 0, {25, 23, 21, 7}}, {TONIC_THREE_CHORD, 240, {24, 21, 19, 10}}}, 0},
        {"no context: a random chord of the key (draw 35 of 21: the dominant triad, level 15)", TKey(0, false),
         kTwoFour, 0, CONTEXT_NONE, {}, {35}, {{DOMINANT_THREE_CHORD, 0, {24, 21, 19, 10}}}, 1},
        {"a new sentence keeps the copied anacrusis chord and starts the downbeat afresh", kGMinor, kTwoFour, 60,
         CONTEXT_NEW_SENTENCE, {deadEnd()}, {0},
         {{TOPINTRO_FOUR_CHORD, 0, {13, 8, 4, 2}}, {TONIC_THREE_CHORD, 240, {24, 21, 19, 10}}}, 1},
        {"voice leading leaves nothing: the measure gets no chord and nothing is drawn", kGMinor, kTwoFour, 0,
         CONTEXT_SAME_SENTENCE, {deadEnd()}, {0}, {}, 0},
        {"the same with an anacrusis: only the copied chord", kGMinor, kTwoFour, 60, CONTEXT_SAME_SENTENCE,
         {deadEnd()}, {0}, {{TOPINTRO_FOUR_CHORD, 0, {13, 8, 4, 2}}}, 0},
        {"the copy of a source's last chord at 240 starts at the motive's own 0", kGMinor, kTwoFour, 60,
         CONTEXT_SAME_SENTENCE, {voiced(createTonicThreeChord(), 0, {24, 21, 19, 10}), deadEnd(240)}, {0},
         {{TOPINTRO_FOUR_CHORD, 0, {13, 8, 4, 2}}}, 0},
    };
    for (const auto& c : cases) {
        TMotive motive(c.key, c.meter, c.zatakt);
        motive.notes.push_back(TNote(motive.getStartTime(), 20, 60));
        TMotive source(c.key, c.meter, c.zatakt);
        source.chords.assign(c.source.begin(), c.source.end());
        const ScopedDraws draws(c.draws);
        const TChordList chords = chooseChords(motive, c.source.empty() ? nullptr : &source, c.kind, scheme);
        EXPECT_EQ(placed(chords), c.expected) << c.what;
        EXPECT_EQ(draws.taken(), c.drawsTaken) << c.what;
        EXPECT_TRUE(motive.chords.empty()) << c.what;
    }
}

TEST(AutomaticChords, InsideASentenceAfterLevel17TheDominantGroupThenTheTonicGroup)
{
    // C major: the dominant seventh with F 23, D 21, B 19 over G 10.
    const TScheme scheme;
    const TKey cMajor(0, false);
    const TChord previous = voiced(createDominantFourChord(), 0, {23, 21, 19, 10});
    const std::vector<TChord> offered = automaticChordCandidates(scheme, cMajor, &previous);
    const std::vector<std::string> expected{
        DOMINANT_FOUR_CHORD, DOMINANT_SIXTH_FIFTH_CHORD, TOPINTRO_SIXTH_CHORD, TOPINTRO_FOUR_CHORD,
        TONIC_THREE_CHORD,   TONIC_SIXTH_CHORD,          TONIC_FOUR_CHORD,     TOPM_THREE_CHORD,
        LOWM_THREE_CHORD,
    };
    EXPECT_EQ(namesOf(offered), expected);
    for (const TChord& chord : offered)
        EXPECT_EQ(chord.previousBass, 10) << chord.name;

    // The choice is the drawn one among them, voiced within 7 positions of F 23.
    TMotive motive(cMajor, kTwoFour);
    TMotive source(cMajor, kTwoFour);
    source.chords.push_back(previous);
    for (int draw : {0, 4, 8, 9 + 5}) {
        const ScopedDraws draws({draw});
        const TChordList chords = chooseChords(motive, &source, CONTEXT_SAME_SENTENCE, scheme);
        ASSERT_EQ(chords.size(), 1u) << draw;
        const TChord& chosen = chords.front();
        EXPECT_EQ(chosen.name, expected[static_cast<std::size_t>(draw) % expected.size()]) << draw;
        EXPECT_GE(chosen.voices[SOPRANO], 16) << draw;
        EXPECT_LE(chosen.voices[SOPRANO], 30) << draw;
    }
}

// A previous voicing after which a chord is reached only by a leap down of the
// soprano (motion flag [4]), and one voicing of it that passes the six rules.
TEST(AutomaticChords, AChordReachedOnlyByALeapDownIsOffered)
{
    const TScheme scheme;
    const struct {
        const char* what;
        TKey key;
        TChord previous;
        std::string kind;
        Voices allowed;
    } cases[] = {
        // A minor, E4 E3 A2 C2 to E3 D3 B2 G#1: the soprano falls an octave (22 to 15, the
        // edge of its window), the bass a third; two leaps, no overlap, no parallels, no
        // augmented step (C to G# down is a diminished fourth), outer voices a sixth apart.
        {"an octave down", TKey(0, true), voiced(createTonicSixthChord(), 0, {22, 15, 11, 6}),
         DOMINANT_SIXTH_FIFTH_CHORD, {15, 14, 12, 3}},
        // C major, G4 C4 E3 C2 to D4 B3 F3 D2: the soprano falls a fourth (24 to 21), the bass
        // rises; one leap, the octave A-B and the fifth S-A are left, not repeated.
        {"a fourth down", TKey(0, false), voiced(createTonicThreeChord(), 0, {24, 20, 15, 6}),
         TOPINTRO_SIXTH_CHORD, {21, 19, 16, 7}},
    };
    for (const auto& c : cases) {
        const std::vector<TChord> offered = automaticChordCandidates(scheme, c.key, &c.previous);
        const auto chord = std::find_if(offered.begin(), offered.end(),
                                        [&](const TChord& candidate) { return candidate.name == c.kind; });
        ASSERT_NE(chord, offered.end()) << c.what;
        EXPECT_EQ(chord->sopranoMotion, (std::array<bool, 6>{false, false, false, false, true, false})) << c.what;
        bool allowed = false;
        for (const auto& map : chord->arrangements) {
            const auto [first, last] = map.equal_range(c.allowed[SOPRANO]);
            for (auto it = first; it != last; ++it) {
                const TChordArrangement& v = it->second;
                for (int j = 0; j < v.bassCount; ++j)
                    allowed = allowed || (v.alto == c.allowed[ALT] && v.tenor == c.allowed[TENOR]
                                          && v.bass[j] == c.allowed[BASS] && v.bassEnabled[j]);
            }
        }
        EXPECT_TRUE(allowed) << c.what;
    }
}

TEST(AutomaticChords, TheChosenChordIsVoicedNearThePreviousSoprano)
{
    // C major: after the tonic C4 G3 E3 C2 the subdominant can hold the common tone C
    // in the soprano (C4 A3 F3 F2 passes the six rules), so its soprano stays at 20
    // rather than coming near the previous alto G (17).
    const TScheme scheme;
    const TKey cMajor(0, false);
    const TChord previous = voiced(createTonicThreeChord(), 0, {20, 17, 15, 6});
    const std::vector<std::string> offered = namesOf(automaticChordCandidates(scheme, cMajor, &previous));
    const auto subdominant = std::find(offered.begin(), offered.end(), SUBDOMINANT_THREE_CHORD);
    ASSERT_NE(subdominant, offered.end());

    TMotive motive(cMajor, kTwoFour);
    TMotive source(cMajor, kTwoFour);
    source.chords.push_back(previous);
    const ScopedDraws draws({static_cast<int>(subdominant - offered.begin())});
    const TChordList chords = chooseChords(motive, &source, CONTEXT_SAME_SENTENCE, scheme);
    ASSERT_EQ(chords.size(), 1u);
    EXPECT_EQ(chords.front().name, SUBDOMINANT_THREE_CHORD);
    EXPECT_EQ(chords.front().voices[SOPRANO], 20);
}

}  // namespace
