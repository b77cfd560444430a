#pragma once
// TChord, TChordArrangement, TDoubling: chords of functional harmony inside a
// key: the 29 kinds of the catalogue, their four-part voicings, the voice-leading
// check between neighbouring chords, the chord-tone queries over the key's 42
// positions and the chord preview.

#include "model/InstanceCounter.h"
#include "platform/Types.h"

#include <array>
#include <cstdint>
#include <map>
#include <ostream>
#include <string>
#include <vector>

class TKey;
class TPlayer;

namespace platform {
class XmlNode;
}

using platform::COLORREF;
using platform::TRect;

// Voice indexes of TChord::voices and of the voicings under test.
enum TVoice : int { SOPRANO = 0, ALT = 1, TENOR = 2, BASS = 3 };

inline constexpr int kNoPosition = 42;  // chord-tone queries: no position

// How many of the three upper voices sound each chord tone; the counts add up to 3.
struct TDoubling {
    int root = 0;
    int third = 0;
    int fifth = 0;
    int seventh = 0;
    // Count of tone 0 root, 1 third, 2 fifth, 3 seventh.
    std::array<int, 4> counts() const { return {root, third, fifth, seventh}; }
};

// One four-part voicing, with up to three bass alternatives an octave apart.
class TChordArrangement {
public:
    bool hasEnabledBass() const;

    int soprano = -1;
    int alto = -1;
    int tenor = -1;
    std::array<int, 3> bass{-1, -1, -1};     // highest first, 7 positions apart
    int bassCount = 0;                       // valid alternatives, 1..3
    std::array<bool, 3> bassEnabled{};       // allowed by the last progression check
    std::uint8_t spacing = 0;                // 0 close, 1 open, 2 mixed

private:
    [[no_unique_address]] TInstanceCounter<"TChordArrangement"> m_instances;
};

// The voicings of one doubling keyed by soprano position; equal keys keep insertion order.
using TChordArrangementMap = std::multimap<int, TChordArrangement>;

class TChord {
public:
    using Voices = std::array<int, 4>;  // SOPRANO, ALT, TENOR, BASS; -1 unset

    // A chord without kind: no doublings, no voicing, every field defined.
    TChord();
    TChord(int degree, int toneCount, int bassTone);

    // Same kind name, time and voices; presentation data is not compared.
    bool operator==(const TChord& other) const;
    bool operator!=(const TChord& other) const { return !(*this == other); }
    bool operator<(const TChord& other) const { return time < other.time; }
    void copyFrom(const TChord& other) { *this = other; }

    void setName(const std::string& kindName) { name = kindName; }
    void addDoubling(const TDoubling& doubling) { doublings.push_back(doubling); }
    void setVoices(const int newVoices[4]);
    void setVoices(const Voices& newVoices) { voices = newVoices; }
    void clearVoices() { voices = {-1, -1, -1, -1}; }
    // Only the soprano is tested.
    bool hasVoicing() const { return voices[SOPRANO] != -1; }
    bool sameVoices(const int other[4]) const;
    bool isAvailableIn(const TKey& key) const;
    // Sum of the column counts: the chord block of the chord editor is sum * 15 + 14 wide.
    int getColumnCount() const;
    void setPreviousBass(int bass, bool rising);
    void dump(std::ostream& out) const;

    // The CHORD element of documents: kind name, time and the four voices.
    void writeXml(std::ostream& out, int level) const;
    void readXml(const platform::XmlNode& node);

    // Voicing (see ChordVoicing.cpp): every voicing with its soprano in low..high.
    void buildArrangements(const TKey& key, int low, int high);
    static int spacingClass(int distance);

    // Voice leading (see VoiceLeading.cpp).
    void checkProgression(const int previous[4], const TKey& key, int low, int high);
    int chooseBass(const TChordArrangement& arrangement) const;
    void arrangeNear(int position);

    // Chord tones over the key's positions 0..41 (see ChordTones.cpp); 42 means none.
    void toneMask(bool out[42], const TKey& key) const;
    std::uint64_t toneBits(const TKey& key) const;
    std::vector<int> chordTonePositions(const TKey& key) const;
    bool isChordTone(int position, const TKey& key) const;
    int nextChordTone(int position, const TKey& key, int count) const;
    int prevChordTone(int position, const TKey& key, int count) const;
    int nextNonChordTone(int position, const TKey& key, int count) const;
    int prevNonChordTone(int position, const TKey& key, int count) const;
    int chordStepsBetween(int from, int to, const TKey& key) const;
    int nonChordStepsBetween(int from, int to, const TKey& key) const;
    // Preview of the voicing on the chord-preview channel; unset voices stay silent.
    void play(TPlayer& player, const TKey& key) const;
    void stop(TPlayer& player, const TKey& key) const;

    // Soprano motions an allowed voicing offers: leap up, step up, same, step down,
    // leap down, and [5] tonic in the soprano of a degree-I chord.
    std::array<bool, 6> sopranoMotion{true, true, true, true, true, true};
    bool previousBassRising = false;
    int previousBass = -1;                  // bass position of the previous chord, -1 none
    int time = 0;                           // first tick of the measure it harmonises
    short duration = 0;                     // ticks; carried, never read
    int degree = 0;                         // scale degree of the root 1..7; 0 without kind
    int toneCount = 0;                      // 3 triad, 4 seventh chord; 0 without kind
    int bassTone = 0;                       // 0 root, 1 third, 2 fifth, 3 seventh
    std::vector<TDoubling> doublings;
    std::vector<TChordArrangementMap> arrangements;  // one per doubling
    std::vector<int> columnCounts;                    // one per doubling
    Voices voices{-1, -1, -1, -1};
    TRect functionGlyph;
    TRect figureGlyph;
    COLORREF color = 0;
    bool availableInMajor = true;
    bool availableInMinor = true;
    int order = 0;                          // progression level 1..19
    bool tonicGroup = false;
    std::string name;

private:
    void placeTenor(TChordArrangementMap& map, int soprano, int alto, int altoTone,
                    std::array<int, 4>& counts, int altoTenorClass, std::uint8_t spacing) const;
    void placeBass(TChordArrangementMap& map, int soprano, int alto, int tenor, int tenorTone,
                   std::uint8_t spacing) const;
    void markMotion(int previousSoprano, int soprano, const TKey& key);

    [[no_unique_address]] TInstanceCounter<"TChord"> m_instances;
};

// The six voice-leading rules; true means allowed. Voices in SOPRANO..BASS order.
bool atMostTwoLeaps(const int previous[4], const int next[4], const TKey& key);
bool noVoiceOverlap(const int previous[4], const int next[4], const TKey& key);
bool notAllVoicesOneWay(const int previous[4], const int next[4], const TKey& key);
bool noParallelFifthsOrOctaves(const int previous[4], const int next[4], const TKey& key);
bool noAugmentedIntervals(const int previous[4], const int next[4], const TKey& key);
bool noHiddenFifthsOrOctaves(const int previous[4], const int next[4], const TKey& key);

// The kind names, in catalogue order.
extern const std::string TONIC_THREE_CHORD;
extern const std::string TONIC_SIXTH_CHORD;
extern const std::string TONIC_FOUR_CHORD;
extern const std::string TOPM_THREE_CHORD;
extern const std::string LOWM_THREE_CHORD;
extern const std::string TOPM_FOUR_CHORD;
extern const std::string SUBDOMINANT_THREE_CHORD;
extern const std::string SUBDOMINANT_SIXTH_CHORD;
extern const std::string SUBDOMINANT_FOUR_CHORD;
extern const std::string LOWINTRO_THREE_CHORD;
extern const std::string LOWINTRO_SIXTH_CHORD;
extern const std::string LOWINTRO_FOUR_CHORD;
extern const std::string LOWINTRO_SIXTH_FIFTH_CHORD;
extern const std::string LOWINTRO_FOURTH_THIRD_CHORD;
extern const std::string LOWINTRO_SECOND_CHORD;
extern const std::string K_SIXTH_FOURTH_CHORD;
extern const std::string LOWM_FOUR_CHORD;
extern const std::string DOMINANT_THREE_CHORD;
extern const std::string LOWM_SIXTH_CHORD;
extern const std::string DOMINANT_SIXTH_CHORD;
extern const std::string DOMINANT_FOUR_CHORD;
extern const std::string DOMINANT_SIXTH_FIFTH_CHORD;
extern const std::string DOMINANT_FOURTH_THIRD_CHORD;
extern const std::string DOMINANT_SECOND_CHORD;
extern const std::string TOPINTRO_SIXTH_CHORD;
extern const std::string TOPINTRO_FOUR_CHORD;
extern const std::string TOPINTRO_SIXTH_FIFTH_CHORD;
extern const std::string TOPINTRO_FOURTH_THIRD_CHORD;
extern const std::string TOPINTRO_SECOND_CHORD;

// The 29 kind names in catalogue order.
const std::vector<std::string>& chordKindNames();

TChord createTonicThreeChord();
TChord createTonicSixthChord();
TChord createTonicFourChord();
TChord createTopMThreeChord();
TChord createLowMThreeChord();
TChord createTopMFourChord();
TChord createSubdominantThreeChord();
TChord createSubdominantSixthChord();
TChord createSubdominantFourChord();
TChord createLowIntroThreeChord();
TChord createLowIntroSixthChord();
TChord createLowIntroFourChord();
TChord createLowIntroSixthFifthChord();
TChord createLowIntroFourthThirdChord();
TChord createLowIntroSecondChord();
TChord createKSixthFourthChord();
TChord createLowMFourChord();
TChord createDominantThreeChord();
TChord createLowMSixthChord();
TChord createDominantSixthChord();
TChord createDominantFourChord();
TChord createDominantSixthFifthChord();
TChord createDominantFourthThirdChord();
TChord createDominantSecondChord();
TChord createTopIntroSixthChord();
TChord createTopIntroFourChord();
TChord createTopIntroSixthFifthChord();
TChord createTopIntroFourthThirdChord();
TChord createTopIntroSecondChord();

// The catalogue chord of that exact kind name; TChord() for any other name.
TChord createChordOfKind(const std::string& kindName);
