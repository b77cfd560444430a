// The 29 chord kinds: degree, tones, bass tone, doublings, progression level,
// colour and the symbol pictures of each kind.

#include "model/Chords.h"

#include "model/Key.h"

#include <ostream>

// The text of these names is the lookup key for the catalogue, compared exactly and with case.
// Each must stay unique, because the first matching row wins.
const std::string TONIC_THREE_CHORD = "TONIC_THREE_CHORD";
const std::string TONIC_SIXTH_CHORD = "TONIC_SIXTH_CHORD";
const std::string TONIC_FOUR_CHORD = "TONIC_FOUR_CHORD";
const std::string TOPM_THREE_CHORD = "TOPM_THREE_CHORD";
const std::string LOWM_THREE_CHORD = "LOWM_THREE_CHORD";
const std::string TOPM_FOUR_CHORD = "TOPM_FOUR_CHORD";
const std::string SUBDOMINANT_THREE_CHORD = "SUBDOMINANT_THREE_CHORD";
const std::string SUBDOMINANT_SIXTH_CHORD = "SUBDOMINANT_SIXTH_CHORD";
const std::string SUBDOMINANT_FOUR_CHORD = "SUBDOMINANT_FOUR_CHORD";
const std::string LOWINTRO_THREE_CHORD = "LOWINTRO_THREE_CHORD";
const std::string LOWINTRO_SIXTH_CHORD = "LOWINTRO_SIXTH_CHORD";
const std::string LOWINTRO_FOUR_CHORD = "LOWINTRO_FOUR_CHORD";
const std::string LOWINTRO_SIXTH_FIFTH_CHORD = "LOWINTRO_SIXTH_FIFTH_CHORD";
const std::string LOWINTRO_FOURTH_THIRD_CHORD = "LOWINTRO_FOURTH_THIRD_CHORD";
const std::string LOWINTRO_SECOND_CHORD = "LOWINTRO_SECOND_CHORD";
// Built on degree 1 like the tonic chords, yet with its fifth in the bass and outside the tonic
// group.
const std::string K_SIXTH_FOURTH_CHORD = "K_SIXTH_FOURTH_CHORD";
const std::string LOWM_FOUR_CHORD = "LOWM_FOUR_CHORD";
const std::string DOMINANT_THREE_CHORD = "DOMINANT_THREE_CHORD";
const std::string LOWM_SIXTH_CHORD = "LOWM_SIXTH_CHORD";
const std::string DOMINANT_SIXTH_CHORD = "DOMINANT_SIXTH_CHORD";
const std::string DOMINANT_FOUR_CHORD = "DOMINANT_FOUR_CHORD";
const std::string DOMINANT_SIXTH_FIFTH_CHORD = "DOMINANT_SIXTH_FIFTH_CHORD";
const std::string DOMINANT_FOURTH_THIRD_CHORD = "DOMINANT_FOURTH_THIRD_CHORD";
const std::string DOMINANT_SECOND_CHORD = "DOMINANT_SECOND_CHORD";
// Degree 7 has no root-position triad in the catalogue; its one three-tone kind is this sixth
// chord.
const std::string TOPINTRO_SIXTH_CHORD = "TOPINTRO_SIXTH_CHORD";
const std::string TOPINTRO_FOUR_CHORD = "TOPINTRO_FOUR_CHORD";
const std::string TOPINTRO_SIXTH_FIFTH_CHORD = "TOPINTRO_SIXTH_FIFTH_CHORD";
const std::string TOPINTRO_FOURTH_THIRD_CHORD = "TOPINTRO_FOURTH_THIRD_CHORD";
const std::string TOPINTRO_SECOND_CHORD = "TOPINTRO_SECOND_CHORD";

namespace {

// Pictures on the glyph sheet: function symbols and inversion figures.
constexpr TRect kGlyphT{49, 102, 56, 118};
constexpr TRect kGlyphII{57, 102, 62, 118};
constexpr TRect kGlyphIII{66, 102, 75, 118};
constexpr TRect kGlyphS{78, 102, 85, 118};
constexpr TRect kGlyphD{49, 122, 56, 138};
constexpr TRect kGlyphVI{59, 122, 70, 138};
constexpr TRect kGlyphVII{73, 122, 86, 138};
constexpr TRect kGlyphK{94, 98, 101, 114};
// Stands for degree and inversion in one picture, so its row pairs it with kFigureSmall instead of
// kFigure6. The same holds for kGlyphIII6.
constexpr TRect kGlyphII6{102, 2, 114, 18};
constexpr TRect kGlyphIII6{116, 2, 128, 18};
// The figure follows from tone count and bass tone. Three tones take triad, 6 or 64 for bass tone
// 0, 1 or 2; four tones take 7, 65, 43 or 2 for bass tone 0 to 3. The table states it by hand, so
// a changed bass tone needs a changed figure as well.
constexpr TRect kFigureTriad{48, 142, 62, 150};
constexpr TRect kFigure6{65, 142, 70, 150};
constexpr TRect kFigure64{73, 142, 87, 150};
constexpr TRect kFigure7{48, 154, 53, 162};
constexpr TRect kFigure65{56, 154, 70, 162};
constexpr TRect kFigure43{72, 154, 86, 162};
constexpr TRect kFigure2{48, 165, 53, 173};
// Fills the figure field where the function glyph already shows the inversion; used by the sixth
// chords of degrees 2 and 3.
constexpr TRect kFigureSmall{48, 69, 49, 70};

// One row of the catalogue, filled by position. Four plain integers follow each other, so swapping
// fields or values still compiles and gives wrong chords.
struct ChordKind {
    // Points at the constant instead of copying it; the constants live as long as the program, and
    // so does the table.
    const std::string* name;
    int degree;
    int toneCount;
    // Counted from 0 within the chord: 0 root, 1 third, 2 fifth, 3 seventh. It must stay below
    // toneCount, so 3 occurs only with four tones.
    int bassTone;
    // Progression level from 1 to 19, neither unique nor ascending by row. The inversions of a
    // seventh chord share one level, such as 17 for the dominant, and LOWM_THREE_CHORD has 13
    // although it is the fifth row.
    int order;
    // COLORREF keeps red in the lowest byte, so 0xFFFFB9 is blue FF, green FF and red B9, a light
    // cyan and not a light yellow.
    COLORREF color;
    // False for just two kinds, the root-position triads of degrees 2 and 3; their other forms
    // stay available.
    bool availableInMinor;
    // Set in the first five rows: the three tonic kinds and the triads of degrees 6 and 3.
    bool tonicGroup;
    std::vector<TDoubling> doublings;
    TRect functionGlyph;
    TRect figureGlyph;
};

// How often root, third, fifth and seventh occur, in this order. Each doubling adds up to three
// and leaves the bass tone out: with kRootThirdFifth over a root in the bass, the root sounds
// twice.
const TDoubling kRootThirdFifth{1, 1, 1, 0};
// The root is missing here because the bass already has it; kNoThird and kNoFifth do the same for
// a third or fifth in the bass. DOMINANT_FOUR_CHORD also lists kNoFifth over its root, which gives
// two roots and no fifth.
const TDoubling kNoRoot{0, 1, 1, 1};        // seventh chords in root position
const TDoubling kNoThird{1, 0, 1, 1};       // sixth-fifth chords
const TDoubling kNoFifth{1, 1, 0, 1};       // fourth-third chords
// Over a root in the bass this makes three roots and a third, without a fifth. Just the tonic
// triad allows it.
const TDoubling kTwoRoots{2, 1, 0, 0};
// Used with kRootTwoFifths for sixth chords of degrees 1, 4 and 5: the third lies in the bass and
// is not repeated above it.
const TDoubling kTwoRootsFifth{2, 0, 1, 0};
const TDoubling kRootTwoFifths{1, 0, 2, 0};
const TDoubling kTwoThirds{0, 2, 1, 0};
const TDoubling kThirdTwoFifths{0, 1, 2, 0};

// In catalogue order, which is the order of the lookup by name.
const std::vector<ChordKind>& kinds()
{
    // Built on the first call, from the names and doublings defined above. Those must be
    // initialised by then, so static initialisers of other source files should not ask for chords.
    static const std::vector<ChordKind> table = {
        {&TONIC_THREE_CHORD, 1, 3, 0, 1, 0xFFFFB9, true, true, {kRootThirdFifth, kTwoRoots}, kGlyphT, kFigureTriad},
        {&TONIC_SIXTH_CHORD, 1, 3, 1, 2, 0xFFE0DF, true, true, {kTwoRootsFifth, kRootTwoFifths}, kGlyphT, kFigure6},
        {&TONIC_FOUR_CHORD, 1, 4, 0, 3, 0xFFDCB9, true, true, {kNoRoot}, kGlyphT, kFigure7},
        {&TOPM_THREE_CHORD, 6, 3, 0, 4, 0xC7EBD0, true, true, {kRootThirdFifth, kTwoThirds}, kGlyphVI, kFigureTriad},
        {&LOWM_THREE_CHORD, 3, 3, 0, 13, 0xF4D8FA, false, true, {kRootThirdFifth, kThirdTwoFifths}, kGlyphIII, kFigureTriad},
        {&TOPM_FOUR_CHORD, 6, 4, 0, 5, 0xBCE7BF, true, false, {kNoRoot}, kGlyphVI, kFigure7},
        {&SUBDOMINANT_THREE_CHORD, 4, 3, 0, 6, 0xC7EBD0, true, false, {kRootThirdFifth, kThirdTwoFifths}, kGlyphS, kFigureTriad},
        {&SUBDOMINANT_SIXTH_CHORD, 4, 3, 1, 7, 0xC8FFC1, true, false, {kTwoRootsFifth, kRootTwoFifths}, kGlyphS, kFigure6},
        {&SUBDOMINANT_FOUR_CHORD, 4, 4, 0, 8, 0xB7FFC6, true, false, {kNoRoot}, kGlyphS, kFigure7},
        {&LOWINTRO_THREE_CHORD, 2, 3, 0, 9, 0xD9E8BD, false, false, {kRootThirdFifth, kTwoThirds}, kGlyphII, kFigureTriad},
        {&LOWINTRO_SIXTH_CHORD, 2, 3, 1, 10, 0xC5E2A5, true, false, {kRootThirdFifth}, kGlyphII6, kFigureSmall},
        {&LOWINTRO_FOUR_CHORD, 2, 4, 0, 11, 0xC5E2A5, true, false, {kNoRoot}, kGlyphII, kFigure7},
        {&LOWINTRO_SIXTH_FIFTH_CHORD, 2, 4, 1, 11, 0xC5E2A5, true, false, {kNoThird}, kGlyphII, kFigure65},
        {&LOWINTRO_FOURTH_THIRD_CHORD, 2, 4, 2, 11, 0xC5E2A5, true, false, {kNoFifth}, kGlyphII, kFigure43},
        {&LOWINTRO_SECOND_CHORD, 2, 4, 3, 11, 0xC5E2A5, true, false, {kRootThirdFifth}, kGlyphII, kFigure2},
        {&K_SIXTH_FOURTH_CHORD, 1, 3, 2, 12, 0xFECBF3, true, false, {kRootThirdFifth}, kGlyphK, kFigure64},
        {&LOWM_FOUR_CHORD, 3, 4, 0, 14, 0xF1D0F9, true, false, {kNoRoot}, kGlyphIII, kFigure7},
        {&DOMINANT_THREE_CHORD, 5, 3, 0, 15, 0xE3CCFD, true, false, {kRootThirdFifth, kThirdTwoFifths}, kGlyphD, kFigureTriad},
        {&LOWM_SIXTH_CHORD, 3, 3, 1, 15, 0xE4CCFD, true, false, {kRootThirdFifth}, kGlyphIII6, kFigureSmall},
        {&DOMINANT_SIXTH_CHORD, 5, 3, 1, 16, 0xE3CEFB, true, false, {kTwoRootsFifth, kRootTwoFifths}, kGlyphD, kFigure6},
        {&DOMINANT_FOUR_CHORD, 5, 4, 0, 17, 0xDEC2FC, true, false, {kNoRoot, kNoFifth}, kGlyphD, kFigure7},
        {&DOMINANT_SIXTH_FIFTH_CHORD, 5, 4, 1, 17, 0xDEC2FC, true, false, {kNoThird}, kGlyphD, kFigure65},
        {&DOMINANT_FOURTH_THIRD_CHORD, 5, 4, 2, 17, 0xDEC2FC, true, false, {kNoFifth}, kGlyphD, kFigure43},
        {&DOMINANT_SECOND_CHORD, 5, 4, 3, 17, 0xDEC2FC, true, false, {kRootThirdFifth}, kGlyphD, kFigure2},
        {&TOPINTRO_SIXTH_CHORD, 7, 3, 1, 18, 0xD7D6FC, true, false, {kRootThirdFifth}, kGlyphVII, kFigure6},
        {&TOPINTRO_FOUR_CHORD, 7, 4, 0, 19, 0xD0CFFC, true, false, {kNoRoot}, kGlyphVII, kFigure7},
        {&TOPINTRO_SIXTH_FIFTH_CHORD, 7, 4, 1, 19, 0xD0CFFC, true, false, {kNoThird}, kGlyphVII, kFigure65},
        {&TOPINTRO_FOURTH_THIRD_CHORD, 7, 4, 2, 19, 0xD0CFFC, true, false, {kNoFifth}, kGlyphVII, kFigure43},
        {&TOPINTRO_SECOND_CHORD, 7, 4, 3, 19, 0xD0CFFC, true, false, {kRootThirdFifth}, kGlyphVII, kFigure2},
    };
    return table;
}

// Turns a row into an independent chord; changes to it never reach the table. The constructor
// takes the three values that define the tones, and the rest is set afterwards.
TChord makeChord(const ChordKind& kind)
{
    TChord chord(kind.degree, kind.toneCount, kind.bassTone);
    // Keeps the row's order, so TONIC_THREE_CHORD gets kRootThirdFifth first and kTwoRoots second.
    for (const auto& doubling : kind.doublings)
        chord.addDoubling(doubling);
    chord.functionGlyph = kind.functionGlyph;
    chord.figureGlyph = kind.figureGlyph;
    chord.color = kind.color;
    chord.order = kind.order;
    chord.tonicGroup = kind.tonicGroup;
    chord.availableInMinor = kind.availableInMinor;
    chord.setName(*kind.name);
    return chord;
}

// Searches the rows from the top. An unknown name is no error: the caller gets a
// default-constructed TChord and has to recognise it.
TChord makeChordNamed(const std::string& name)
{
    for (const auto& kind : kinds()) {
        if (*kind.name == name)
            return makeChord(kind);
    }
    return TChord();
}

}  // namespace

// The names in table order, collected once and returned by reference to a list that lives on. Each
// of them finds its row in createChordOfKind.
const std::vector<std::string>& chordKindNames()
{
    static const std::vector<std::string> names = [] {
        std::vector<std::string> result;
        for (const auto& kind : kinds())
            result.push_back(*kind.name);
        return result;
    }();
    return names;
}

// Entry for names known only at run time, such as stored ones; a misspelt name yields the default
// chord.
TChord createChordOfKind(const std::string& kindName)
{
    return makeChordNamed(kindName);
}

// The functions from here on bind one name each, so a wrong kind is caught by the compiler and not
// by a failed lookup. Each call builds a new chord.
TChord createTonicThreeChord() { return makeChordNamed(TONIC_THREE_CHORD); }
TChord createTonicSixthChord() { return makeChordNamed(TONIC_SIXTH_CHORD); }
TChord createTonicFourChord() { return makeChordNamed(TONIC_FOUR_CHORD); }
TChord createTopMThreeChord() { return makeChordNamed(TOPM_THREE_CHORD); }
TChord createLowMThreeChord() { return makeChordNamed(LOWM_THREE_CHORD); }
TChord createTopMFourChord() { return makeChordNamed(TOPM_FOUR_CHORD); }
TChord createSubdominantThreeChord() { return makeChordNamed(SUBDOMINANT_THREE_CHORD); }
TChord createSubdominantSixthChord() { return makeChordNamed(SUBDOMINANT_SIXTH_CHORD); }
TChord createSubdominantFourChord() { return makeChordNamed(SUBDOMINANT_FOUR_CHORD); }
TChord createLowIntroThreeChord() { return makeChordNamed(LOWINTRO_THREE_CHORD); }
// Not just an inversion of the chord above: this one is available in minor and has level 10
// instead of 9.
TChord createLowIntroSixthChord() { return makeChordNamed(LOWINTRO_SIXTH_CHORD); }
TChord createLowIntroFourChord() { return makeChordNamed(LOWINTRO_FOUR_CHORD); }
TChord createLowIntroSixthFifthChord() { return makeChordNamed(LOWINTRO_SIXTH_FIFTH_CHORD); }
TChord createLowIntroFourthThirdChord() { return makeChordNamed(LOWINTRO_FOURTH_THIRD_CHORD); }
TChord createLowIntroSecondChord() { return makeChordNamed(LOWINTRO_SECOND_CHORD); }
TChord createKSixthFourthChord() { return makeChordNamed(K_SIXTH_FOURTH_CHORD); }
TChord createLowMFourChord() { return makeChordNamed(LOWM_FOUR_CHORD); }
TChord createDominantThreeChord() { return makeChordNamed(DOMINANT_THREE_CHORD); }
// Degree 3, but on the same level as the dominant triad, 15, while the root-position triad of this
// degree has 13.
TChord createLowMSixthChord() { return makeChordNamed(LOWM_SIXTH_CHORD); }
TChord createDominantSixthChord() { return makeChordNamed(DOMINANT_SIXTH_CHORD); }
TChord createDominantFourChord() { return makeChordNamed(DOMINANT_FOUR_CHORD); }
TChord createDominantSixthFifthChord() { return makeChordNamed(DOMINANT_SIXTH_FIFTH_CHORD); }
TChord createDominantFourthThirdChord() { return makeChordNamed(DOMINANT_FOURTH_THIRD_CHORD); }
TChord createDominantSecondChord() { return makeChordNamed(DOMINANT_SECOND_CHORD); }
TChord createTopIntroSixthChord() { return makeChordNamed(TOPINTRO_SIXTH_CHORD); }
TChord createTopIntroFourChord() { return makeChordNamed(TOPINTRO_FOUR_CHORD); }
TChord createTopIntroSixthFifthChord() { return makeChordNamed(TOPINTRO_SIXTH_FIFTH_CHORD); }
TChord createTopIntroFourthThirdChord() { return makeChordNamed(TOPINTRO_FOURTH_THIRD_CHORD); }
// The seventh is in the bass, so the doubling above it is root, third and fifth, one of each.
TChord createTopIntroSecondChord() { return makeChordNamed(TOPINTRO_SECOND_CHORD); }
