/*
 * Sounds at most one previewed note, one chord and one click through the service's player. A
 * record of each is kept when it starts; the matching stop reads that record, ends the sound and
 * marks it silent again. Starting a sound first stops the old one of its kind. The methods that
 * look up a note or chord around the model's position end in these calls and need a model in the
 * view.
 */
#include "editor/variantview/ViewPreview.h"

#include "editor/services/BaseService.h"
#include "editor/variantview/VariantView.h"
#include "engine/VariantModels.h"
#include "model/MidiChannels.h"
#include "model/Player.h"
#include "sound/InstrumentConf.h"

namespace {

const TChord* chordAt(const TChordList& chords, int time)
{
    const auto found = findChordAt(chords, time);
    return found == chords.end() ? nullptr : &*found;
}

}  // namespace

TViewPreview::TViewPreview(TVariantView& view, TBaseService* service) : view(view), baseService(service)
{
    // Both records start out as silent, so the first stop has nothing to end.
    previewedChord.clearVoices();
    previewedNote.pitch = NO_PITCH;
}

TNote TViewPreview::getNoteBeforePosition() const
{
    TVariantModel& model = *view.getModel();
    const int position = model.getPosition();
    if (position == model.getStartPosition()) {
        const TNote preceding = model.getPrecedingNote();
        if (preceding.pitch != NO_PITCH)
            return preceding;
    }
    // The note must end exactly at the position: for position 96 a note at 72 lasting 24 fits, one
    // ending at 90 does not. Without a match the result has pitch NO_PITCH.
    for (const TNote& note : model.getNotes())
        if (!note.isRest() && note.time + note.duration == position)
            return note;
    TNote none;
    none.pitch = NO_PITCH;
    return none;
}

void TViewPreview::previewNote(const TNote& note)
{
    // Stopping comes before the rest check, so previewing a rest silences the note before it.
    stopNotePreview();
    if (note.isRest())
        return;
    previewedNote = note;
    if (TPlayer* player = baseService->getPlayer())
        note.play(*player, view.getModel()->getKey());
}

void TViewPreview::stopNotePreview()
{
    if (previewedNote.pitch == NO_PITCH)
        return;
    if (TPlayer* player = baseService->getPlayer(); player && view.getModel())
        previewedNote.stop(*player, view.getModel()->getKey());
    // Cleared even when no player or model was there to take the stop, so a repeated call does
    // nothing.
    previewedNote.pitch = NO_PITCH;
}

void TViewPreview::previewChord(const TChord& chord)
{
    // A chord with the voices already sounding is held on, not struck again.
    if (previewedChord.sameVoices(chord.voices.data()))
        return;
    stopChordPreview();
    previewedChord = chord;
    if (TPlayer* player = baseService->getPlayer())
        chord.play(*player, view.getModel()->getKey());
}

void TViewPreview::stopChordPreview()
{
    if (!previewedChord.hasVoicing())
        return;
    if (TPlayer* player = baseService->getPlayer(); player && view.getModel())
        previewedChord.stop(*player, view.getModel()->getKey());
    previewedChord.clearVoices();
}

void TViewPreview::playClick(bool accented)
{
    stopClick();
    const TInstrumentConf* instruments = baseService->getInstrumentConf();
    TPlayer* player = baseService->getPlayer();
    if (!instruments || !player)
        return;
    // The key and velocity are kept because stopClick needs the same key for its note-off.
    clickKey = instruments->voice[accented ? UP_BEAT_DRUM_VOICE : DRUM_VOICE];
    clickVelocity = accented ? DRUM_BAR_VELOCITY : DRUM_VELOCITY;
    player->noteOn(DRUM_CHANNEL, static_cast<short>(clickKey), static_cast<short>(clickVelocity));
}

void TViewPreview::stopClick()
{
    if (clickKey == -1)
        return;
    if (TPlayer* player = baseService->getPlayer())
        player->noteOff(DRUM_CHANNEL, static_cast<short>(clickKey), static_cast<short>(clickVelocity));
    clickKey = -1;
}

void TViewPreview::stopAll()
{
    stopChordPreview();
    stopNotePreview();
    stopClick();
}

void TViewPreview::forgetSounding()
{
    // Sends no note-offs, so later stops skip the note and the click. The chord's record stays,
    // and stopChordPreview can still end it.
    previewedNote.pitch = NO_PITCH;
    clickKey = -1;
}

void TViewPreview::previewChordAtTime(int time)
{
    if (const TChord* chord = chordAt(view.getModel()->getDisplayChords(), time))
        previewChord(*chord);
    else
        stopChordPreview();
}

void TViewPreview::previewContextChord()
{
    TVariantModel& model = *view.getModel();
    const int position = model.getPosition();
    const TMeasure measure = model.getMeasure();
    const int length = measure.getLength();
    // Notes are heard over the harmony they start in; a chord over the one before.
    int time = measure.isBarStart(position) ? position - length : measure.floorToBar(position);
    // With bars of 96 counted from 0, position 120 gives 96 for a note model and 0 for a chord
    // model; position 96 gives 0 for both.
    if (model.isChordModel() && !measure.isBarStart(position))
        time -= length;
    if (const TChord* chord = chordAt(model.getDisplayChords(), time)) {
        previewChord(*chord);
    } else {
        stopChordPreview();
        previewedChord.clearVoices();
    }
}

void TViewPreview::previewChordAtBarStart()
{
    TVariantModel& model = *view.getModel();
    const int position = model.getPosition();
    // Inside a bar nothing changes, and a chord already sounding goes on.
    if (model.getMeasure().isBarStart(position))
        previewChordAtTime(position);
}

void TViewPreview::previewChordOfMeasure()
{
    TVariantModel& model = *view.getModel();
    previewChordAtTime(model.getMeasure().floorToBar(model.getPosition()));
}

void TViewPreview::previewNoteBeforePosition()
{
    if (!view.getModel()->isNoteModel())
        return;
    const TNote before = getNoteBeforePosition();
    // With no note ending here, a preview already sounding is left alone.
    if (before.pitch != NO_PITCH)
        previewNote(before);
}
