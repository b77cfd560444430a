#pragma once
// TScheme: the composition engine's store of what the user may choose next (the
// rhythm scheme, the pitch scheme with its turn kinds, the 21 standard chords, the
// Motive for Contrast and the candidate mode) and what it offers from it: the
// candidate notes of a position (CandidateNotes.cpp) and the candidate chords of a
// position (CandidateChords.cpp). TScVariant is one candidate note.

#include "engine/TurnKinds.h"
#include "model/Chords.h"
#include "model/InstanceCounter.h"
#include "model/Key.h"
#include "model/Measure.h"
#include "model/Motives.h"
#include "model/Notes.h"

#include <array>
#include <cstddef>
#include <unordered_set>
#include <vector>

class TVariantModel;

// The melody's range, which is also the soprano range of the candidate chords' voicings.
inline constexpr int kLowestMelodyPitch = 13;
inline constexpr int kHighestMelodyPitch = 34;

// One candidate pitch of a position with the durations it may take.
class TScVariant {
public:
    TScVariant() = default;
    TScVariant(int pitch, bool chordTone, int turnIndex);
    TScVariant(const TScVariant& other) = default;
    TScVariant& operator=(const TScVariant& other) = default;
    TScVariant(TScVariant&& other) = default;
    TScVariant& operator=(TScVariant&& other) = default;
    virtual ~TScVariant() = default;

    int pitch = NO_PITCH;         // position 13..34; 24 for the rest candidate
    bool raisedSeventh = false;   // minor's leading tone: the note gets the sharp
    TRhythmList durations;        // ticks; a negative value is a rest
    bool chordTone = false;       // becomes the note's chording flag
    int turnIndex = -1;           // pitch-scheme entry whose turn it completes, -1 none
    int rhythmIndex = -1;         // rhythm-scheme value the durations come from, -1 none

private:
    [[no_unique_address]] TInstanceCounter<"TScVariant"> m_instances;
};

// Candidates are told apart by pitch alone: the first one inserted for a pitch
// keeps its mark and indexes.
class TScVariantHash {
public:
    std::size_t operator()(const TScVariant& variant) const { return static_cast<std::size_t>(variant.pitch); }

private:
    [[no_unique_address]] TInstanceCounter<"TScVariantHash"> m_instances;
};

class TScVariantEqual {
public:
    bool operator()(const TScVariant& a, const TScVariant& b) const { return a.pitch == b.pitch; }

private:
    [[no_unique_address]] TInstanceCounter<"TScVariantEqual"> m_instances;
};

using variant_set = std::unordered_set<TScVariant, TScVariantHash, TScVariantEqual>;

class TScheme {
public:
    // Empty schemes and cursors at 0, then the handlers, the standard chords and
    // the default rhythm and pitch schemes.
    TScheme();
    ~TScheme();

    // Copies the list and the flag; an unordered rhythm is kept sorted ascending,
    // rests first. The cursor is left to the caller.
    void setRhythmScheme(const TRhythmList& rhythm, bool inOrder);
    void setPitchScheme(const std::vector<TURN_ROUND>& kinds, bool inOrder);
    // Sixteenth up to half in steps of a sixteenth, not in order.
    void setDefaultRhythmScheme();
    // Kinds 2..10, not in order.
    void setDefaultPitchScheme();
    // Empties the contrast motive and restores both default schemes; the cursors
    // and the mode keep their values.
    void resetScheme();
    void setContrastMotive(const TMotive& motive);
    // While the rhythm scheme is in order it becomes the motive's rhythm over one
    // measure, with the cursor on the value that starts at position.
    void rhythmSchemeFromMotive(const TMotive& motive, int position, int start);
    // In order only: the index of the value that starts at position when the
    // values are laid out from start, rests included; 0 when none does.
    void setRhythmCursorAt(int position, int start);
    void resetCursors();
    // An ordered scheme's cursor moves on and wraps; an unordered one's becomes 0.
    void nextTurn();
    void nextDuration();
    int peekNextTurn() const;
    int peekNextDuration() const;

    const TRhythmList& getRhythmScheme() const { return rhythmScheme; }
    bool isRhythmInOrder() const { return rhythmInOrder; }
    const std::vector<TURN_ROUND>& getPitchScheme() const { return pitchScheme; }
    bool isPitchInOrder() const { return pitchInOrder; }

    // The standard chords of the key from minimumOrder on go to following (emptied
    // first); the tonic-group ones below it are appended to returning.
    void chordsForKey(std::vector<TChord>& following, std::vector<TChord>& returning, int minimumOrder,
                      const TKey& motiveKey) const;

    // The candidate chords at the model's position (ticks), in offering order:
    // voiced, checked against the chord before and told its bass. False, with none,
    // at the model's end.
    bool getChordVariants(TVariantModel& model, int position, std::vector<TChord>& candidates) const;

    // The candidates of the note at position that may last until end: the rest
    // rule, the pitch rule of the mode, the duration rule. See CandidateNotes.cpp.
    void getNoteVariants(const TNoteList* notes, const TChord& chord, bool useNextTurn, bool useNextDuration,
                         bool atBarStart, variant_set& out, const TMeasure* motiveMeasure, const TKey* motiveKey,
                         int position, int end);

    std::vector<TChord> standardChords;  // the 21 chord candidates, in offering order
    TMotive contrastMotive;              // drawn behind the candidate rows
    int turnCursor = 0;                  // current entry of an ordered pitch scheme
    int rhythmCursor = 0;                // current value of an ordered rhythm scheme
    int mode = 0;                        // 0 pitch scheme, 1 near pitches, 2 all pitches

private:
    using TTurnHandler = void (TScheme::*)(const TTurnVector& previous, const TChord& chord, variant_set& out,
                                           int index) const;

    void fillTurnHandlers();
    void buildStandardChords();

    // The running computation (CandidateNotes.cpp).
    bool addRestCandidate(variant_set& out, int durationIndex, int room) const;
    void prepareDurations(int durationIndex, int room);
    void addPitchCandidates(const TNoteList& notes, const TChord& chord, bool useNextTurn, bool atBarStart,
                            variant_set& out, int position) const;
    void addVariant(variant_set& out, int pitch, bool chordTone, int turnIndex) const;
    void addAllAsChordTones(variant_set& out) const;
    void addAllPitches(const TChord& chord, variant_set& out) const;
    void addChordTones(const TChord& chord, variant_set& out) const;
    void addNearPitches(const TTurnVector& previous, const TChord& chord, variant_set& out) const;
    void addPitchRange(int low, int high, const TChord& chord, variant_set& out) const;
    void addChordTonesAround(const TNote& note, const TChord& chord, variant_set& out, int index, bool up,
                             bool down, int k) const;
    void addChordToneSteps(const TNote& note, const TChord& chord, variant_set& out, int index, bool up, bool down,
                           int k) const;
    void addNonChordSteps(const TNote& note, const TChord& chord, variant_set& out, bool up, bool down) const;
    void addNonChordSkips(const TNote& note, const TChord& chord, variant_set& out, bool up, bool down,
                          int k) const;

    bool endsAtBar(const TTurnVector& previous) const;
    static bool cameFromBelow(const TTurnVector& previous);
    static bool steppedFromChordTone(const TTurnVector& previous);

    void turnChordRepeat(const TTurnVector& previous, const TChord& chord, variant_set& out, int index) const;
    template <int K>
    void turnChordSkip(const TTurnVector& previous, const TChord& chord, variant_set& out, int index) const;
    void turnNeighbour(const TTurnVector& previous, const TChord& chord, variant_set& out, int index) const;
    void turnPassing(const TTurnVector& previous, const TChord& chord, variant_set& out, int index) const;
    void turnChanging(const TTurnVector& previous, const TChord& chord, variant_set& out, int index) const;
    void turnLeapResolve(const TTurnVector& previous, const TChord& chord, variant_set& out, int index) const;
    void turnEscape(const TTurnVector& previous, const TChord& chord, variant_set& out, int index) const;

    TRhythmList rhythmScheme;        // ticks, rests negative; ascending unless in order
    bool rhythmInOrder = false;
    std::vector<TURN_ROUND> pitchScheme;  // kinds 2..10
    bool pitchInOrder = false;
    std::array<TTurnHandler, kTurnKindCount> turnHandlers{};  // by kind; null: no rule
    const TKey* key = nullptr;            // of the running computation, not owned
    const TMeasure* measure = nullptr;    // of the running computation, not owned
    TRhythmList pendingDurations;         // what every candidate of the computation takes
    int pendingRhythmIndex = -1;
    [[no_unique_address]] TInstanceCounter<"TScheme"> m_instances;
};
