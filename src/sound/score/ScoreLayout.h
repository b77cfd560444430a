#pragma once
// The piece laid out on the score's time line: what sounds on each staff, the
// measures with their bar lines, and the phrases' letters. The score starts where
// the music starts, with the anacrusis (MusicXmlExport.h says how that meets the
// player's time).

#include <cstdint>
#include <string>
#include <vector>

class TChord;
class TKey;
class TMotive;
class TPeriodData;

// What sounds on one staff for a while: a melody note, or the chord's voices on
// that staff, written top down.
struct TScoreEvent {
    int start = 0;     // score ticks
    int duration = 0;  // ticks
    std::vector<int> positions;
    std::vector<std::uint8_t> signs;  // TAccidental beside each, on its first written value
    bool tiedFromPrevious = false;    // a chord held on from the previous one
    bool tiedToNext = false;
    const TChord* harmony = nullptr;  // its chord symbol, written before it

    int end() const { return start + duration; }
};
using TStaffEvents = std::vector<TScoreEvent>;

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
    TStaffEvents melody;
    TStaffEvents upper;  // soprano and alto, treble clef
    TStaffEvents lower;  // tenor and bass, bass clef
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
    void addChord(const TChord& chord, int start, int duration, const TKey& key, bool held);

    // Keeps a staff's events apart: one that would begin inside the one before
    // cuts that one short.
    static void addEvent(TStaffEvents& staff, TScoreEvent event);

    // Bar lines every measure after the anacrusis; a sentence that ends inside a
    // bar ends its measure there with the double bar, and the next sentence's
    // anacrusis stands in an implicit measure of its own.
    void addMeasures(int total, const std::vector<int>& sentenceEnds);

    const TPeriodData& m_piece;
    const int m_length;
    const int m_zatakt;
    TScore m_score;
    const TChord* m_lastSounding = nullptr;  // the chord sounding at the end of the motive before
};
