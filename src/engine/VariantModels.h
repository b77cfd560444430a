#pragma once
// The editing models behind the variant view: every note or chord the user picks
// reaches a motive through one of them, and so does every move of the editing
// position, within the motive and on to its neighbours in the piece.
//
// Positions are ticks from the start of the motive's first measure. The note
// content runs from TMotive::getStartTime to getEndTime; chords sit at 0 and, with
// an anacrusis, at one measure length. A chord model may also stand at the motive
// end, where a pick becomes the next motive's first downbeat chord.

#include "engine/VariantModelAssistant.h"
#include "model/Chords.h"
#include "model/InstanceCounter.h"
#include "model/Key.h"
#include "model/Measure.h"
#include "model/Motives.h"
#include "model/Notes.h"

#include <cstdint>
#include <vector>

// What the variant view and its strategies ask of a model. Deleting a model never
// deletes its motive.
class TVariantModel {
public:
    virtual ~TVariantModel() = default;

    virtual TKey getKey() const = 0;
    virtual TMeasure getMeasure() const = 0;
    // The live list, not a copy.
    virtual TNoteList& getNotes() = 0;
    // The chord source's chords at negative times, then the motive's own.
    virtual const TChordList& getDisplayChords() = 0;
    virtual int getPosition() const = 0;
    // Stores the position, then tells the motive's listener.
    virtual void setPosition(int tick) = 0;
    // The first position that may not be edited.
    virtual int getEndPosition() const = 0;
    virtual bool isChordModel() const = 0;
    virtual bool isNoteModel() const = 0;
    // The chord's time is its position; a pick at the motive end lowers it onto the
    // next motive.
    virtual void addChord(TChord& chord) = 0;
    virtual void addNote(const TNote& note) = 0;
    virtual void filterChordVariants(std::vector<TChord>& candidates, int position) = 0;
    // TContextKind of the motive the position belongs to.
    virtual std::uint8_t getContextKindAt(int position) const = 0;
    virtual bool showsContrastMotive() const = 0;
    // The note that sounds into the motive; a default note (no pitch) here.
    virtual TNote getPrecedingNote() const { return TNote(); }
    virtual int getStartPosition() const = 0;
    virtual TMotive* getCurrentMotive() const = 0;
    virtual void toMeasureStart() = 0;
    virtual void toMotiveStart() = 0;
    virtual bool toNextNote() = 0;
    virtual bool toPreviousNote() = 0;
    virtual bool toNextMotive() = 0;
    virtual bool toPreviousMotive() = 0;
    virtual TMotive* getMotive() const = 0;
    // The model reads or writes the motive: the one it edits, or one it takes its
    // context from. Whoever holds the model lets go of it before that motive goes.
    virtual bool refersTo(const TMotive& other) const = 0;
    virtual void notifyChanged() = 0;
    virtual void notifyPosition() = 0;
    // Lets the canvas of the motive take an undo snapshot.
    virtual void notifyBeforeEdit() = 0;
};

// Told when the model that builds a motive's harmony afresh has put a chord in.
class TForHarmEffectVariantModelListener {
public:
    virtual ~TForHarmEffectVariantModelListener() = default;
    virtual void chordsChanged() = 0;
};

// The chord model all others build on. It borrows the motives and the assistant;
// it owns only the display chords.
class TChordMotiveVariantModel : public TVariantModel {
public:
    TChordMotiveVariantModel(TVariantModelAsistent* assistant, TMotive* motive, TMotive* chordSourceMotive,
                             int position, std::uint8_t contextKind);
    ~TChordMotiveVariantModel() override;

    TKey getKey() const override;
    TMeasure getMeasure() const override;
    TNoteList& getNotes() override;
    const TChordList& getDisplayChords() override;
    int getPosition() const override;
    void setPosition(int tick) override;
    int getEndPosition() const override;
    bool isChordModel() const override;
    bool isNoteModel() const override;
    void addChord(TChord& chord) override;
    void addNote(const TNote& note) override;
    void filterChordVariants(std::vector<TChord>& candidates, int position) override;
    std::uint8_t getContextKindAt(int position) const override;
    bool showsContrastMotive() const override;
    int getStartPosition() const override;
    TMotive* getCurrentMotive() const override;
    void toMeasureStart() override;
    void toMotiveStart() override;
    bool toNextNote() override;
    bool toPreviousNote() override;
    bool toNextMotive() override;
    bool toPreviousMotive() override;
    TMotive* getMotive() const override;
    bool refersTo(const TMotive& other) const override;
    void notifyChanged() override;
    void notifyPosition() override;
    void notifyBeforeEdit() override;

    // A motive with an anacrusis and a chord source starts on the source's last
    // harmony; the position moves to the downbeat. False when nothing changed.
    virtual bool prepareChords();

    TMotive* getChordSourceMotive() const { return chordSourceMotive; }
    std::uint8_t getContextKind() const { return contextKind; }

protected:
    int measureLength() const { return motive->measure.getLength(); }
    bool isMotiveEnd(int position) const;
    // The first downbeat of a motive: 0, or one measure in with an anacrusis.
    static int firstDownbeat(const TMotive& target);
    // At the motive end the model moves to the next motive and the chord to its
    // first downbeat. False when there is no next motive to take it.
    bool moveChordPastEnd(TChord& chord);
    // The base chord entry; false when the chord was dropped.
    bool enterChord(TChord& chord);
    bool switchMotive(TMotive* next);

    int position;
    TMotive* motive;
    TMotive* chordSourceMotive;
    TChordList displayChords;
    std::uint8_t contextKind;
    TVariantModelAsistent* assistant;

private:
    [[no_unique_address]] TInstanceCounter<"TChordMotiveVariantModel"> m_instances;
};

// The note-entry base: notes are offered, chords only when chordFlag is set.
class TMotiveVariantModel : public TChordMotiveVariantModel {
public:
    TMotiveVariantModel(TVariantModelAsistent* assistant, TMotive* motive, TMotive* chordSourceMotive, int position,
                        std::uint8_t contextKind, std::uint8_t contrastFlag, std::uint8_t chordFlag);
    ~TMotiveVariantModel() override;

    bool isChordModel() const override;
    bool isNoteModel() const override;
    // Puts the note in time order; a note at an existing onset replaces that note.
    // Notes outside the motive's content are ignored.
    void addNote(const TNote& note) override;
    bool showsContrastMotive() const override;

protected:
    std::uint8_t chordFlag;
    std::uint8_t contrastFlag;

private:
    [[no_unique_address]] TInstanceCounter<"TMotiveVariantModel"> m_instances;
};

// Note entry that overwrites: a new note replaces what it covers.
class TEditMotiveVariantModel : public TMotiveVariantModel {
public:
    TEditMotiveVariantModel(TVariantModelAsistent* assistant, TMotive* motive, TMotive* chordSourceMotive,
                            int position, std::uint8_t contextKind, TMotive* previousMotive);
    ~TEditMotiveVariantModel() override;

    void addNote(const TNote& note) override;
    TNote getPrecedingNote() const override;
    void toMeasureStart() override;
    void toMotiveStart() override;
    bool toNextNote() override;
    bool toPreviousNote() override;
    bool toNextMotive() override;
    bool toPreviousMotive() override;
    bool refersTo(const TMotive& other) const override;

    TMotive* getPreviousMotive() const { return previousMotive; }

private:
    // The scheme follows the motive and the canvas redraws.
    void report();
    bool switchNoteMotive(TMotive* next);

    TMotive* previousMotive;
    [[no_unique_address]] TInstanceCounter<"TEditMotiveVariantModel"> m_instances;
};

// Chords that fit the notes; chord-tone marks follow every chord change.
class TRawVariantModel : public TChordMotiveVariantModel {
public:
    TRawVariantModel(TVariantModelAsistent* assistant, TMotive* motive, TMotive* chordSourceMotive, int position,
                     std::uint8_t contextKind);
    ~TRawVariantModel() override;

    void addChord(TChord& chord) override;
    void filterChordVariants(std::vector<TChord>& candidates, int position) override;
    bool prepareChords() override;

private:
    [[no_unique_address]] TInstanceCounter<"TRawVariantModel"> m_instances;
};

// For development results: switching motives takes no undo snapshot.
class TRawVariantModelForEffect : public TRawVariantModel {
public:
    TRawVariantModelForEffect(TVariantModelAsistent* assistant, TMotive* motive, TMotive* chordSourceMotive,
                              int position, std::uint8_t contextKind);
    ~TRawVariantModelForEffect() override;

    void notifyBeforeEdit() override;

private:
    [[no_unique_address]] TInstanceCounter<"TRawVariantModelForEffect"> m_instances;
};

// Carries the melody over: after each chord change the melody is regenerated with
// its rhythm, turns and anchors over the new chords.
class TWithTransparentVariantModel : public TChordMotiveVariantModel {
public:
    TWithTransparentVariantModel(TVariantModelAsistent* assistant, TMotive* motive, TMotive* chordSourceMotive,
                                 int position, std::uint8_t contextKind);
    ~TWithTransparentVariantModel() override;

    void addChord(TChord& chord) override;
    bool prepareChords() override;

private:
    [[no_unique_address]] TInstanceCounter<"TWithTransparentVariantModel"> m_instances;
};

// Builds a harmony afresh and tells its listener after each chord.
class TForHarmEffectVariantModel : public TChordMotiveVariantModel {
public:
    TForHarmEffectVariantModel(TForHarmEffectVariantModelListener* listener, TVariantModelAsistent* assistant,
                               TMotive* motive, TMotive* chordSourceMotive, int position, std::uint8_t contextKind);
    ~TForHarmEffectVariantModel() override;

    void addChord(TChord& chord) override;
    void notifyBeforeEdit() override;
    bool prepareChords() override;

private:
    void tellListener();

    TForHarmEffectVariantModelListener* listener;
    [[no_unique_address]] TInstanceCounter<"TForHarmEffectVariantModel"> m_instances;
};
