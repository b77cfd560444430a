#pragma once
// The 17 controllers behind the instrument-set editor's edit buttons and mute
// boxes: seven pitch-name controllers (choose an instrument or percussion key in
// the chooser while hearing it), six volume controllers (ask for a volume) and
// four mute controllers. Each changes the set in use through its setters only.

#include "app/instruments/PitchList.h"
#include "editor/widgets/Buttons.h"
#include "model/InstanceCounter.h"
#include "sound/InstrumentCatalogue.h"
#include "sound/InstrumentConf.h"

#include <vector>

class QWidget;
class TBaseActionInterface;
class TBaseService;

// What the controllers edit and work with: the set in use, the catalogues their
// choosers show, the window their dialogs stand over and the program's services.
// The instrument-set editor holds one for its controllers.
struct TInstrSetEditing {
    // The catalogues start empty: their owner loads them.
    TInstrSetEditing(QWidget* window, TBaseService* service, TBaseActionInterface* actions, TInstrumentConf* set)
        : window(window), service(service), actions(actions), set(set)
    {
    }

    QWidget* window = nullptr;                // the dialogs' owner; not owned
    TBaseService* service = nullptr;          // not owned
    TBaseActionInterface* actions = nullptr;  // not owned
    TInstrumentConf* set = nullptr;           // the main window's set in use; not owned
    TInstrumentSet instrumentCatalogue;
    TInstrumentSet drumCatalogue;
};

// What a pitch-name controller edits and how it previews.
struct TPitchControllerSpec {
    TInstrumentVoice voice;
    bool drums;               // the drum catalogue and percussion previews on channel 9
    int channel;
    std::vector<int> keys;    // the melodic preview's keys
    const char* captionKey;   // the chooser's caption
    void (*setter)(TInstrumentConf&, int);
};

struct TVolumeControllerSpec {
    TInstrumentVolume volume;
    const char* captionKey;  // the dialog's caption
    void (*setter)(TInstrumentConf&, int);
};

struct TMuteControllerSpec {
    TInstrumentMute mute;
    void (*setter)(TInstrumentConf&, bool);
};

class TPitchNameController : public TButtonListener, public TPitchSelectionListener {
public:
    static constexpr int kPreviewVolume = 100;
    static constexpr int kPreviewVelocity = 100;

    TPitchNameController(TInstrSetEditing& editing, const TPitchControllerSpec& spec) : editing(editing), spec(spec) {}

    // Stops playback, opens the chooser on the voice's number with previews, sets
    // the chosen number on OK, and applies the whole set afterwards in any case.
    void buttonPressed(QWidget* sender) override;
    void startPreview(int number) override;
    void stopPreview() override;

    bool isSounding() const { return sounding; }

private:
    void chooseNumber();

    TInstrSetEditing& editing;  // the owner's
    const TPitchControllerSpec& spec;
    bool sounding = false;
    int soundingKey = -1;  // the percussion key sounding; -1 none
};

class TVolumeController : public TButtonListener {
public:
    TVolumeController(TInstrSetEditing& editing, const TVolumeControllerSpec& spec) : editing(editing), spec(spec) {}
    // Stops playback and asks for the volume; an accepted one goes to the setter.
    void buttonPressed(QWidget* sender) override;

private:
    void chooseVolume();

    TInstrSetEditing& editing;  // the owner's
    const TVolumeControllerSpec& spec;
};

class TMuteController : public TButtonListener {
public:
    TMuteController(TInstrSetEditing& editing, const TMuteControllerSpec& spec) : editing(editing), spec(spec) {}
    // Stops playback and sets the mute from the box (the sender), which the press
    // has inverted.
    void buttonPressed(QWidget* sender) override;

private:
    TInstrSetEditing& editing;  // the owner's
    const TMuteControllerSpec& spec;
};

// The controllers under their own names, each traced as such.
template <typename Base, typename Spec, ClassName Name>
class TNamedController : public Base {
public:
    TNamedController(TInstrSetEditing& editing, const Spec& spec) : Base(editing, spec) {}

private:
    [[no_unique_address]] TInstanceCounter<Name> m_instances;
};

template <ClassName Name>
using TPitchControllerOf = TNamedController<TPitchNameController, TPitchControllerSpec, Name>;
template <ClassName Name>
using TVolumeControllerOf = TNamedController<TVolumeController, TVolumeControllerSpec, Name>;
template <ClassName Name>
using TMuteControllerOf = TNamedController<TMuteController, TMuteControllerSpec, Name>;

using TMelodyPitchNameController = TPitchControllerOf<"TMelodyPitchNameController">;
using TChordPitchNameController = TPitchControllerOf<"TChordPitchNameController">;
using TBassPitchNameController = TPitchControllerOf<"TBassPitchNameController">;
using TSGIMelodyPitchNameController = TPitchControllerOf<"TSGIMelodyPitchNameController">;
using TSGIChordPitchNameController = TPitchControllerOf<"TSGIChordPitchNameController">;
using TMetronomeUpBeatPitchNameController = TPitchControllerOf<"TMetronomeUpBeatPitchNameController">;
using TMetronomeBeatPitchNameController = TPitchControllerOf<"TMetronomeBeatPitchNameController">;
using TMelodyVolumeNameController = TVolumeControllerOf<"TMelodyVolumeNameController">;
using TChordVolumeController = TVolumeControllerOf<"TChordVolumeController">;
using TBassVolumeController = TVolumeControllerOf<"TBassVolumeController">;
using TSGIMelodyVolumeController = TVolumeControllerOf<"TSGIMelodyVolumeController">;
using TSGIChordVolumeController = TVolumeControllerOf<"TSGIChordVolumeController">;
using TMetronomeVolumeController = TVolumeControllerOf<"TMetronomeVolumeController">;
using TMelodyMuteController = TMuteControllerOf<"TMelodyMuteController">;
using TChordMuteController = TMuteControllerOf<"TChordMuteController">;
using TBassMuteController = TMuteControllerOf<"TBassMuteController">;
using TMetronomeMuteController = TMuteControllerOf<"TMetronomeMuteController">;

// What each controller edits, in the window's order.
extern const TPitchControllerSpec kMelodyPitchSpec;
extern const TPitchControllerSpec kChordPitchSpec;
extern const TPitchControllerSpec kBassPitchSpec;
extern const TPitchControllerSpec kSgiMelodyPitchSpec;
extern const TPitchControllerSpec kSgiChordPitchSpec;
extern const TPitchControllerSpec kUpBeatPitchSpec;
extern const TPitchControllerSpec kBeatPitchSpec;
extern const TVolumeControllerSpec kMelodyVolumeSpec;
extern const TVolumeControllerSpec kChordVolumeSpec;
extern const TVolumeControllerSpec kBassVolumeSpec;
extern const TVolumeControllerSpec kSgiMelodyVolumeSpec;
extern const TVolumeControllerSpec kSgiChordVolumeSpec;
extern const TVolumeControllerSpec kMetronomeVolumeSpec;
extern const TMuteControllerSpec kMelodyMuteSpec;
extern const TMuteControllerSpec kChordMuteSpec;
extern const TMuteControllerSpec kBassMuteSpec;
extern const TMuteControllerSpec kMetronomeMuteSpec;
