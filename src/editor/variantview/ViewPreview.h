#pragma once
// TViewPreview: what the variant view lets the user hear while choosing. One note,
// one chord and one metronome click sound at a time, each stopped before the next
// starts, in the key of the view's model and through the service's player. The
// harmony previews pick the chord that the position's notes sound over.

#include "model/Chords.h"
#include "model/InstanceCounter.h"
#include "model/Notes.h"

class TBaseService;
class TVariantView;

class TViewPreview {
public:
    // Previews of the view's model through the service's player and instruments.
    TViewPreview(TVariantView& view, TBaseService* service);

    void previewNote(const TNote& note);
    void stopNotePreview();
    // A chord with the voices of the one sounding is not started again.
    void previewChord(const TChord& chord);
    void stopChordPreview();
    // A metronome click that sounds until the next click or a stop.
    void playClick(bool accented);
    void stopClick();
    // Stops the note, the chord and the click.
    void stopAll();
    // Forgets what sounded for a show that was already silenced.
    void forgetSounding();

    // The chord the notes at the model's position sound over (for a chord model: the
    // one before the position's measure); silence without one.
    void previewContextChord();
    // At a bar start, the chord there.
    void previewChordAtBarStart();
    // The chord of the measure the position lies in.
    void previewChordOfMeasure();
    // In a note model, the note that ends at the position.
    void previewNoteBeforePosition();

    // The note that ends at the position (a rest never does), or the model's
    // preceding note at the start; a note without pitch when there is none.
    TNote getNoteBeforePosition() const;

    const TNote& getPreviewedNote() const { return previewedNote; }
    const TChord& getPreviewedChord() const { return previewedChord; }
    int getClickKey() const { return clickKey; }

private:
    void previewChordAtTime(int time);

    TVariantView& view;
    TBaseService* baseService;  // not owned
    TChord previewedChord;      // no voicing: nothing sounding
    TNote previewedNote;        // pitch -1: nothing sounding
    int clickVelocity = 0;
    int clickKey = -1;          // -1: no click sounding
    [[no_unique_address]] TInstanceCounter<"TViewPreview"> m_instances;
};
