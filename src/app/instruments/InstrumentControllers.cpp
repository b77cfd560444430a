/*
 * Turns a press on an edit button or mute box into a change of the instrument set, with a spec
 * telling each controller which value, caption and setter to use. A press first stops playback.
 * Pitch and volume presses then open a modal dialog on the current value and call the setter only
 * if it is accepted, while a mute press takes the box's state directly. While the pitch chooser is
 * open it drives startPreview and stopPreview, which use the same player as the set, so the whole
 * set is applied again afterwards.
 */
#include "app/instruments/InstrumentControllers.h"

#include "app/instruments/InstrumentDialogs.h"
#include "app/instruments/InstrumentFormControls.h"
#include "app/instruments/VolumeForm.h"
#include "editor/services/BaseService.h"
#include "model/Player.h"
#include "sound/InstrumentCatalogue.h"
#include "sound/MotivePlayer.h"

#include <QString>

namespace {

constexpr int kChordChannel = 1;
// Channels count from zero here, so 9 is the tenth, which General MIDI keeps for percussion: a key
// there selects a drum, not a pitch.
constexpr int kPercussionChannel = 9;

}  // namespace

// Controllers hold references to these specs, so a spec must outlive its controller. The setter
// lambdas capture nothing, which is what lets them convert to the spec's plain function pointer.
const TPitchControllerSpec kMelodyPitchSpec{MELODY_VOICE, false, 0, {72}, "instruments play mode melody",
                                            [](TInstrumentConf& s, auto v) { s.setMelodyVoice(v); }};
// Four keys let the chosen program be heard as a chord: 72, 64, 55 and 36 are C, E, G and a low C.
const TPitchControllerSpec kChordPitchSpec{CHORD_VOICE, false, kChordChannel, {72, 64, 55, 36},
                                           "instruments play mode chord", [](TInstrumentConf& s, auto v) { s.setChordVoice(v); }};
const TPitchControllerSpec kBassPitchSpec{BASS_VOICE, false, 2, {36}, "instruments play mode bass",
                                          [](TInstrumentConf& s, auto v) { s.setBassVoice(v); }};
const TPitchControllerSpec kSgiMelodyPitchSpec{DRAFT_MELODY_VOICE, false, 3, {72}, "instruments sgi mode melody",
                                               [](TInstrumentConf& s, auto v) { s.setDraftMelodyVoice(v); }};
const TPitchControllerSpec kSgiChordPitchSpec{DRAFT_CHORD_VOICE, false, 4, {72, 64, 55, 36},
                                              "instruments sgi mode chord", [](TInstrumentConf& s, auto v) { s.setDraftChordVoice(v); }};
// The key list is empty because in a drum preview the chosen number is itself the key played.
const TPitchControllerSpec kUpBeatPitchSpec{UP_BEAT_DRUM_VOICE, true, kPercussionChannel, {},
                                            "instruments metronome upbeat", [](TInstrumentConf& s, auto v) { s.setUpBeatDrumVoice(v); }};
const TPitchControllerSpec kBeatPitchSpec{DRUM_VOICE, true, kPercussionChannel, {}, "instruments metronome beat",
                                          [](TInstrumentConf& s, auto v) { s.setDrumVoice(v); }};
const TVolumeControllerSpec kMelodyVolumeSpec{MELODY_VOLUME, "volume play mode melody",
                                              [](TInstrumentConf& s, auto v) { s.setMelodyVolume(v); }};
const TVolumeControllerSpec kChordVolumeSpec{CHORD_VOLUME, "volume play mode chord",
                                             [](TInstrumentConf& s, auto v) { s.setChordVolume(v); }};
const TVolumeControllerSpec kBassVolumeSpec{BASS_VOLUME, "volume play mode bass", [](TInstrumentConf& s, auto v) { s.setBassVolume(v); }};
const TVolumeControllerSpec kSgiMelodyVolumeSpec{DRAFT_MELODY_VOLUME, "volume sgi mode melody",
                                                 [](TInstrumentConf& s, auto v) { s.setDraftMelodyVolume(v); }};
const TVolumeControllerSpec kSgiChordVolumeSpec{DRAFT_CHORD_VOLUME, "volume sgi mode chord",
                                                [](TInstrumentConf& s, auto v) { s.setDraftChordVolume(v); }};
const TVolumeControllerSpec kMetronomeVolumeSpec{DRUM_VOLUME, "volume metronome", [](TInstrumentConf& s, auto v) { s.setDrumVolume(v); }};
const TMuteControllerSpec kMelodyMuteSpec{MUTE_MELODY, [](TInstrumentConf& s, auto v) { s.setMuteMelody(v); }};
const TMuteControllerSpec kChordMuteSpec{MUTE_CHORD, [](TInstrumentConf& s, auto v) { s.setMuteChord(v); }};
const TMuteControllerSpec kBassMuteSpec{MUTE_BASS, [](TInstrumentConf& s, auto v) { s.setMuteBass(v); }};
const TMuteControllerSpec kMetronomeMuteSpec{MUTE_DRUM, [](TInstrumentConf& s, auto v) { s.setMuteDrum(v); }};

void TPitchNameController::buttonPressed(QWidget*)
{
    runReporting(editing.service->getMessageBundle(), [this] { chooseNumber(); });
}

void TPitchNameController::chooseNumber()
{
    TBaseService* service = editing.service;
    service->getMotivePlayer()->stopPlaying();
    // Noted before the form is closed, because the chooser is told whether it was open.
    const bool manualShown = service->isTheoryFormVisible();
    if (manualShown)
        service->closeTheoryForm();
    // A drum voice's number is a percussion key and another voice's is a program, so each kind
    // needs its own catalogue.
    const TInstrumentSet& catalogue = spec.drums ? editing.drumCatalogue : editing.instrumentCatalogue;
    {
        // The block destroys the chooser, which has this controller as its listener, before the
        // set is applied below.
        TPitchList chooser(editing.window, &catalogue.categories, editing.actions, manualShown);
        chooser.selectNumber(editing.set->voice[spec.voice]);
        chooser.setSelectionListener(this);
        chooser.setWindowTitle(QString::fromStdString(bundleText(service->getMessageBundle(), spec.captionKey)));
        // The chooser ends a preview still held when it closes.
        const bool chosen = chooser.exec() == QDialog::Accepted;
        // An accepted chooser may still return -1; the voice then keeps its number.
        if (chosen && chooser.getSelectedNumber() != -1)
            spec.setter(*editing.set, chooser.getSelectedNumber());
    }
    // The previews left their program and volume on the channel.
    editing.set->applyToPlayer(*service->getPlayer());
}

void TPitchNameController::startPreview(int number)
{
    // The earlier preview ends first: soundingKey is overwritten below, and the old drum key could
    // then no longer be released.
    stopPreview();
    TPlayer& player = *editing.service->getPlayer();
    const auto channel = static_cast<short>(spec.channel);
    if (spec.drums) {
        soundingKey = number;
        player.setVolume(channel, kPreviewVolume);
        player.noteOn(channel, static_cast<short>(number), kPreviewVelocity);
    } else {
        // The number is a program here. For the chord spec, 40 sends program 40 and volume 100 on
        // channel 1, then note-ons for 72, 64, 55 and 36. The program goes first because it
        // affects the notes started after it.
        player.programChange(channel, static_cast<short>(number));
        player.setVolume(channel, kPreviewVolume);
        for (int key : spec.keys)
            player.noteOn(channel, static_cast<short>(key), kPreviewVelocity);
    }
    sounding = true;
}

void TPitchNameController::stopPreview()
{
    // Calling this with nothing sounding is normal: startPreview does so for the first preview.
    if (!sounding)
        return;
    TPlayer& player = *editing.service->getPlayer();
    const auto channel = static_cast<short>(spec.channel);
    if (spec.drums) {
        player.noteOff(channel, static_cast<short>(soundingKey), kPreviewVelocity);
        soundingKey = -1;
    } else {
        // These are the keys startPreview struck, since both read the same constant spec.
        for (int key : spec.keys)
            player.noteOff(channel, static_cast<short>(key), kPreviewVelocity);
    }
    sounding = false;
}

void TVolumeController::buttonPressed(QWidget*)
{
    runReporting(editing.service->getMessageBundle(), [this] { chooseVolume(); });
}

void TVolumeController::chooseVolume()
{
    TBaseService* service = editing.service;
    service->getMotivePlayer()->stopPlaying();
    TVolumeForm dialog(editing.window, service);
    dialog.setVolume(editing.set->volume[spec.volume]);
    dialog.setWindowTitle(QString::fromStdString(bundleText(service->getMessageBundle(), spec.captionKey)));
    // Cancelling leaves the set as it was.
    if (dialog.exec() == QDialog::Accepted)
        spec.setter(*editing.set, dialog.getVolume());
}

void TMuteController::buttonPressed(QWidget* sender)
{
    editing.service->getMotivePlayer()->stopPlaying();
    // The box already shows its new state, so it is passed on unchanged. A sender of another type
    // changes nothing, though playback has stopped.
    if (const auto* box = dynamic_cast<const TMuteCheckBox*>(sender))
        spec.setter(*editing.set, box->isChecked());
}
