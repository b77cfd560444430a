#pragma once
// TInstrForm: the modal window in which the user edits the instrument set in use,
// row by row with previews, writes a test motive and plays it with the set, and
// creates, opens and saves set files. It edits the main window's own set, so
// every change sounds at once; it never restores earlier values.

#include "app/instruments/InstrumentControllers.h"
#include "app/instruments/InstrumentFormControls.h"
#include "editor/widgets/Buttons.h"
#include "model/InstanceCounter.h"
#include "model/Motives.h"
#include "sound/InstrumentCatalogue.h"
#include "sound/InstrumentConf.h"

#include <QDialog>

#include <array>
#include <memory>
#include <string>

class QAction;
class QGroupBox;
class QMenuBar;
class QPushButton;
class TBaseActionInterface;
class TBaseService;
class TInstrForm;
class TUMotiveCanvas;

// A toolbar button's listener: executes one of the form's actions.
template <ClassName Name>
class TInstrFormActionListener : public TButtonListener {
public:
    TInstrFormActionListener(TInstrForm* window, QAction* TInstrForm::*action) : window(window), action(action) {}
    void buttonPressed(QWidget* sender) override;

private:
    TInstrForm* window;  // the owner
    QAction* TInstrForm::*action;
    [[no_unique_address]] TInstanceCounter<Name> m_instances;
};

using TNewActionListener = TInstrFormActionListener<"TNewActionListener">;
using TOpenActionListener = TInstrFormActionListener<"TOpenActionListener">;
using TSaveActionListener = TInstrFormActionListener<"TSaveActionListener">;

// The test play button's listener: runs the form's play, which queues the test
// motive on the motive player.
class TPlayButtonListener : public TButtonListener {
public:
    TPlayButtonListener(TInstrForm* window, void (TInstrForm::*play)()) : window(window), play(play) {}
    void buttonPressed(QWidget* sender) override;

private:
    TInstrForm* window;  // the owner
    void (TInstrForm::*play)();
    [[no_unique_address]] TInstanceCounter<"TPlayButtonListener"> m_instances;
};

class TInstrForm : public QDialog, public TInstrConfListener {
public:
    static constexpr int kClientWidth = 578;
    static constexpr int kClientHeight = 674;

    // Builds the whole window over the main window's set; the caller shows it
    // modally. manualWasShown: the creator closed the manual window, shown again
    // beside this one when it opens.
    TInstrForm(QWidget* owner, TBaseService* service, std::string setName, TBaseActionInterface* actions,
               bool manualWasShown);
    ~TInstrForm() override;

    // The name the set is saved under: the one it was opened with, or the last
    // one given by New, Open or Save As; read after OK.
    const std::string& getSetName() const { return setName; }

protected:
    void showEvent(QShowEvent* event) override;  // FormShow
    void closeEvent(QCloseEvent* event) override;

private:
    // TInstrConfListener: a setter changed the set.
    void instrConfChanged() override;
    // Labels, boxes and caption from the set.
    void updateControls();

    // The handlers of the form's actions and buttons.
    void NewActionExecute();
    void OpenActionExecute();
    void SaveActionExecute();
    void SaveAsActionExecute();
    void okButtonClick();
    void cancelButtonClick();
    void helpBtnClick();
    void playTestMotive();

    void createVoiceRows();
    void createToolbar();
    void createTestArea();
    // One row of a group box: caption panel, name label and pitch button, and
    // the volume and mute parts when given (-1: none in this row).
    void placeRow(QGroupBox* box, const char* caption, int top, TInstrumentVoice voice, TButtonListener* pitch,
                  int volume, TButtonListener* volumeListener, int mute, TButtonListener* muteListener);
    void placeVolume(QGroupBox* box, int top, int volume, TButtonListener* listener);
    void placeMute(QGroupBox* box, int top, int mute, TButtonListener* listener);
    QAction* makeAction(const char* name, const char* caption, void (TInstrForm::*body)());
    void applySet();
    void stopPlaying();

    // The rows' controls, in the orders of their enums: voices as MELODY_VOICE ..
    // UP_BEAT_DRUM_VOICE, volumes as MELODY_VOLUME .., mutes as MUTE_MELODY ..
    std::array<TNameControl*, VOICE_COUNT> nameLabels{};
    std::array<TEditButton*, VOICE_COUNT> pitchButtons{};
    std::array<TNameControl*, VOLUME_COUNT> volumeLabels{};
    std::array<TEditButton*, VOLUME_COUNT> volumeButtons{};
    std::array<TMuteCheckBox*, MUTE_COUNT> muteBoxes{};

    // The main window's set in use, the catalogues and the services, shared with
    // the controllers.
    TInstrSetEditing editing;
    bool manualWasShown = false;

    // Children of the form, each named after its field (the rows' controls after
    // their array and index: "nameLabels3") for tests that find them as a user does.
    QMenuBar* MainMenu1 = nullptr;
    QWidget* client = nullptr;
    QAction* NewAction = nullptr;
    QAction* OpenAction = nullptr;
    QAction* SaveAction = nullptr;
    QAction* SaveAsAction = nullptr;
    QGroupBox* playModePanel = nullptr;
    QGroupBox* sgiModePanel = nullptr;
    QGroupBox* metronomePanel = nullptr;
    QGroupBox* testPanel = nullptr;
    QPushButton* okButton = nullptr;
    QPushButton* cancelButton = nullptr;
    QPushButton* helpBtn = nullptr;
    TFlatButton* newButton = nullptr;
    TFlatButton* openButton = nullptr;
    TFlatButton* saveButton = nullptr;
    TFlatButton* playButton = nullptr;

    TFlatGroup buttonGroup;
    TNewActionListener newActionListener{this, &TInstrForm::NewAction};
    TOpenActionListener openActionListener{this, &TInstrForm::OpenAction};
    TSaveActionListener saveActionListener{this, &TInstrForm::SaveAction};
    TMelodyPitchNameController melodyPitch{editing, kMelodyPitchSpec};
    TMelodyVolumeNameController melodyVolume{editing, kMelodyVolumeSpec};
    TMelodyMuteController melodyMute{editing, kMelodyMuteSpec};
    TChordPitchNameController chordPitch{editing, kChordPitchSpec};
    TChordVolumeController chordVolume{editing, kChordVolumeSpec};
    TChordMuteController chordMute{editing, kChordMuteSpec};
    TBassPitchNameController bassPitch{editing, kBassPitchSpec};
    TBassVolumeController bassVolume{editing, kBassVolumeSpec};
    TBassMuteController bassMute{editing, kBassMuteSpec};
    TSGIMelodyPitchNameController sgiMelodyPitch{editing, kSgiMelodyPitchSpec};
    TSGIMelodyVolumeController sgiMelodyVolume{editing, kSgiMelodyVolumeSpec};
    TSGIChordPitchNameController sgiChordPitch{editing, kSgiChordPitchSpec};
    TSGIChordVolumeController sgiChordVolume{editing, kSgiChordVolumeSpec};
    TMetronomeUpBeatPitchNameController upBeatPitch{editing, kUpBeatPitchSpec};
    TMetronomeBeatPitchNameController beatPitch{editing, kBeatPitchSpec};
    TMetronomeVolumeController metronomeVolume{editing, kMetronomeVolumeSpec};
    TMetronomeMuteController metronomeMute{editing, kMetronomeMuteSpec};
    TPlayButtonListener playListener{this, &TInstrForm::playTestMotive};
    std::unique_ptr<TUMotiveCanvas> testCanvas;  // child of the "Test:" box; freed first
    TMotive testMotive;
    std::string setName;  // the name the set is saved under; read after OK

    [[no_unique_address]] TInstanceCounter<"TInstrForm"> m_instances;
};
