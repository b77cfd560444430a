#pragma once
// The piece laid out on the score's time line: what sounds on each staff, the
// measures with their bar lines, and the phrases' letters. The score starts where
// the music starts, with the anacrusis (MusicXmlExport.h says how that meets the
// player's time).

#include <array>
#include <string>
#include <vector>

class TChord;
class TKey;
class TMotive;
class TPeriodData;

// What one voice sounds for a while: a melody note, or a chord's note in one of
// the four voices.
struct TScoreEvent {
    int start = 0;     // score ticks
    int duration = 0;  // ticks
    int position = 0;  // diatonic position in the key (Key.h)
    bool tiedFromPrevious = false;  // a chord held on from the previous one
    bool tiedToNext = false;

    int end() const { return start + duration; }
};
using TVoiceEvents = std::vector<TScoreEvent>;

// A chord symbol: where the harmony changes to a chord with a function.
struct TScoreHarmony {
    int tick = 0;
    const TChord* chord = nullptr;
};

struct TScoreMeasure {
    int start = 0;  // score ticks
    int end = 0;
    bool implicit = false;           // the anacrusis, or what follows a sentence's end inside a bar
    const char* barStyle = nullptr;  // the right bar line's style; none for a plain bar line
};

struct TScoreMark {
    int tick = 0;
    std::string text;
};

struct TScore {
    TVoiceEvents melody;
    std::array<TVoiceEvents, 4> chordVoices;  // soprano, alto, tenor, bass (Chords.h's voice indexes)
    std::vector<TScoreHarmony> harmonies;     // in time order, one where the harmony changes
    std::vector<TScoreMeasure> measures;
    std::vector<TScoreMark> marks;  // the phrases' letters at their first notes' places
};

class TScoreLayout {
public:
    explicit TScoreLayout(const TPeriodData& piece);

    // Call once: it hands over the score it gathered.
    TScore build();

private:
    void addMelody(const TMotive& motive, int origin);
    void addChords(const TMotive& motive, int origin);
    void addChord(const TChord& chord, int start, int duration, bool held);
    // A symbol where the harmony changes: not for the same chord going on, nor for a
    // chord that names no function; after a gap the harmony is named again.
    void addHarmony(const TChord& chord, int start, int end);

    static void addEvent(TVoiceEvents& voice, TScoreEvent event);
    // Puts a voice's events in time order and keeps them apart, whatever a motive
    // holds: one that begins inside the one before cuts that one short.
    static void keepApart(TVoiceEvents& voice);

    // Bar lines every measure after the anacrusis; a sentence that ends inside a
    // bar ends its measure there with the double bar, and the next sentence's
    // anacrusis stands in an implicit measure of its own.
    void addMeasures(int total, const std::vector<int>& sentenceEnds);

    const TPeriodData& m_piece;
    const int m_length;
    const int m_zatakt;
    TScore m_score;
    const TChord* m_lastSounding = nullptr;  // the chord sounding at the end of the motive before
    int m_harmonyEnd = -1;                   // where the last chord with a symbol stops sounding
};
