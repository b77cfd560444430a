/*
 * Builds the window-modal editor of the instrument set in use and keeps its controls, the set and
 * the player in step. Menu entries and toolbar buttons run the same actions, while edit buttons
 * and mute boxes go to controllers that change the set. As the set's listener, the form refreshes
 * its labels and sends the set to the player in instrConfChanged. The set is edited in place, and
 * the form saves it to a file only on Save, Save As and OK. Controls and catalogues must be ready
 * before the first refresh, and playback must stop before the test canvas is destroyed.
 */
#include "app/instruments/InstrumentForm.h"

#include "app/instruments/InstrumentDialogs.h"
#include "app/instruments/NewInstrumentForm.h"
#include "app/instruments/OpenInstrumentForm.h"
#include "editor/services/BaseActionInterface.h"
#include "editor/services/BaseService.h"
#include "editor/canvas/MotiveCanvas.h"
#include "editor/services/PlaybackEvents.h"
#include "editor/canvas/UMotiveCanvas.h"
#include "editor/widgets/FormFont.h"
#include "model/Player.h"
#include "model/ProgramFolders.h"
#include "sound/MotivePlayer.h"

#include <QAction>
#include <QCloseEvent>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>

namespace {

constexpr const char* kHelpChapter = "set_instruments";

// Group boxes (left, top, width, height) in the client area.
constexpr QRect kPlayModeBox{5, 39, 568, 140};
// The boxes stand 6 pixels apart: the play box ends at 39 + 140 = 179 and this one starts at 185.
// A change to one height moves every top below it, down to kButtonTop.
constexpr QRect kSgiModeBox{5, 185, 568, 111};
constexpr QRect kMetronomeBox{5, 302, 568, 111};
constexpr QRect kTestBox{5, 419, 568, 210};
constexpr int kButtonTop = 640;
constexpr int kOkLeft = 210;
constexpr int kCancelLeft = 292;
// Lines up the Help button with the boxes' right edge: 498 + 75 = 573 = 5 + 568.
constexpr int kHelpLeft = 498;

// Columns inside a group box.
constexpr int kHeaderTop = 20;
// Rows leave 5 pixels between them: the header ends at 20 + 24 = 44 and the first row starts at
// 49, then 78 and 107, each 29 further down.
constexpr int kRowHeight = 24;
constexpr int kCaptionLeft = 9;
constexpr int kCaptionWidth = 161;
constexpr int kNameLeft = 175;
constexpr int kNameWidth = 189;
constexpr int kPitchButtonLeft = 367;
constexpr int kVolumeLeft = 399;
constexpr int kVolumeWidth = 73;
constexpr int kVolumeButtonLeft = 475;
constexpr int kMuteLeft = 520;
constexpr int kFirstRowTop = 49;
constexpr int kSecondRowTop = 78;
constexpr int kThirdRowTop = 107;
// Halfway between the two metronome rows: (49 + 78) / 2 = 63, rounded down.
constexpr int kMetronomeSharedTop = 63;

// The toolbar and the test area.
constexpr int kToolButtonTop = 5;
// Also the step between toolbar buttons, whose lefts 5, 33 and 61 in createToolbar make them
// touch. A new size needs new lefts there.
constexpr int kToolButtonSize = 28;
constexpr TRect kNewImage{186, 259, 200, 277};
constexpr TRect kOpenImage{207, 259, 228, 276};
constexpr TRect kSaveImage{161, 259, 179, 277};
constexpr TRect kPlayImage{418, 146, 439, 166};
// This place and the play button's count from the test box's corner, not the client area's, since
// the box is their parent.
constexpr QPoint kTestCanvasPlace{20, 22};
constexpr QRect kPlayButtonPlace{251, 152, 27, 26};

QLabel* headerPanel(QGroupBox* box, const char* text, int left, int width)
{
    // The box owns the label as its Qt parent, so callers may ignore the returned pointer.
    auto* panel = new QLabel(QString::fromUtf8(text), box);
    panel->setFrameStyle(QFrame::Panel | QFrame::Raised);
    panel->setAlignment(Qt::AlignCenter);
    panel->setGeometry(left, kHeaderTop, width, kRowHeight);
    return panel;
}

// A row control's name: its array's and its index in it, "nameLabels3".
QString indexedName(const char* array, int index)
{
    return QString::fromLatin1(array) + QString::number(index);
}

}  // namespace

// Triggers the menu's action rather than calling its body, so a toolbar press takes the same path
// as the menu entry, including the error reporting that makeAction wraps around it.
template <ClassName Name>
void TInstrFormActionListener<Name>::buttonPressed(QWidget*)
{
    (window->*action)->trigger();
}

// The template's member is defined in this source file, so the names used elsewhere must be
// instantiated here; a further listener name needs its own line.
template class TInstrFormActionListener<"TNewActionListener">;
template class TInstrFormActionListener<"TOpenActionListener">;
template class TInstrFormActionListener<"TSaveActionListener">;

// Calls the form's method directly, with no action between them, so that method has to report its
// own errors, as playTestMotive does.
void TPlayButtonListener::buttonPressed(QWidget*)
{
    (window->*play)();
}

// The order matters: the rows, toolbar and test area are created first, then the catalogues are
// loaded, and only then can updateControls fill the labels with names. The service and the set are
// used without null checks, so both must exist.
TInstrForm::TInstrForm(QWidget* owner, TBaseService* service, std::string setName, TBaseActionInterface* actions,
                       bool manualWasShown)
    : QDialog(owner), editing{this, service, actions, service->getInstrumentConf()}, manualWasShown(manualWasShown),
      setName(std::move(setName))
{
    setObjectName(QStringLiteral("InstrForm"));
    setFont(formFont());
    // Window-modal: the motive editor, a window of its own, stays usable over the
    // test staff while the main window is blocked.
    setWindowModality(Qt::WindowModal);

    MainMenu1 = new QMenuBar(this);
    MainMenu1->setObjectName(QStringLiteral("MainMenu1"));
    NewAction = makeAction("NewAction", "New", &TInstrForm::NewActionExecute);
    OpenAction = makeAction("OpenAction", "Open...", &TInstrForm::OpenActionExecute);
    SaveAction = makeAction("SaveAction", "Save", &TInstrForm::SaveActionExecute);
    SaveAsAction = makeAction("SaveAsAction", "Save As...", &TInstrForm::SaveAsActionExecute);
    QMenu* file = MainMenu1->addMenu(QStringLiteral("File"));
    file->addActions({NewAction, OpenAction, SaveAction, SaveAsAction});
    // Asked for only after the File menu has been added, so that the hint reflects the bar's real
    // content.
    const int menuHeight = MainMenu1->sizeHint().height();
    MainMenu1->setGeometry(0, 0, kClientWidth, menuHeight);
    // Everything below the menu stands in this widget, which keeps the layout constants
    // independent of the bar's height. With a bar 22 high, the play box at 39 appears at 61 in the
    // dialog, and the dialog grows by 22.
    client = new QWidget(this);
    client->setObjectName(QStringLiteral("client"));
    client->setGeometry(0, menuHeight, kClientWidth, kClientHeight);
    setFixedSize(kClientWidth, kClientHeight + menuHeight);

    playModePanel = new QGroupBox(QStringLiteral("Play Mode:"), client);
    playModePanel->setObjectName(QStringLiteral("playModePanel"));
    playModePanel->setGeometry(kPlayModeBox);
    sgiModePanel = new QGroupBox(QStringLiteral("Edit Mode:"), client);
    sgiModePanel->setObjectName(QStringLiteral("sgiModePanel"));
    sgiModePanel->setGeometry(kSgiModeBox);
    metronomePanel = new QGroupBox(QStringLiteral("Metronome:"), client);
    metronomePanel->setObjectName(QStringLiteral("metronomePanel"));
    metronomePanel->setGeometry(kMetronomeBox);
    testPanel = new QGroupBox(QStringLiteral("Test:"), client);
    testPanel->setObjectName(QStringLiteral("testPanel"));
    testPanel->setGeometry(kTestBox);

    okButton = new QPushButton(QStringLiteral("OK"), client);
    okButton->setObjectName(QStringLiteral("okButton"));
    okButton->setGeometry(kOkLeft, kButtonTop, kDialogButtonWidth, kDialogButtonHeight);
    // Return presses OK. Cancel and Help turn autoDefault off below, since otherwise they would
    // take over as the default button when focused.
    okButton->setDefault(true);
    connect(okButton, &QPushButton::clicked, this, [this] { okButtonClick(); });
    cancelButton = new QPushButton(QStringLiteral("Cancel"), client);
    cancelButton->setObjectName(QStringLiteral("cancelButton"));
    cancelButton->setGeometry(kCancelLeft, kButtonTop, kDialogButtonWidth, kDialogButtonHeight);
    cancelButton->setAutoDefault(false);
    connect(cancelButton, &QPushButton::clicked, this, [this] { cancelButtonClick(); });
    helpBtn = new QPushButton(QStringLiteral("Help"), client);
    helpBtn->setObjectName(QStringLiteral("helpBtn"));
    helpBtn->setGeometry(kHelpLeft, kButtonTop, kDialogButtonWidth, kDialogButtonHeight);
    helpBtn->setAutoDefault(false);
    connect(helpBtn, &QPushButton::clicked, this, [this] { helpBtnClick(); });

    createVoiceRows();
    createToolbar();
    createTestArea();
    editing.instrumentCatalogue.load(kInstrumentCatalogueFile);
    editing.drumCatalogue.load(kDrumCatalogueFile);
    // The set belongs to the main window and is not owned here, so the destructor must clear this
    // pointer again.
    editing.set->listener = this;
    paintFormFace(*this);
    for (QGroupBox* box : {playModePanel, sgiModePanel, metronomePanel, testPanel})
        paintFormFace(*box);
    updateControls();
    editing.service->setActiveControl(this);
}

// Playback stops first because the player was handed the test canvas. The canvas is then
// unregistered from the service before it is deleted, and the set and the service finally let go
// of the form itself.
TInstrForm::~TInstrForm()
{
    stopPlaying();
    editing.service->setCurrentCanvas(nullptr);
    // Deleted explicitly while testMotive, which it points to, still exists. Deleting a Qt child
    // also removes it from its parent, so testPanel does not delete it a second time.
    testCanvas.reset();
    editing.set->listener = nullptr;
    editing.service->setActiveControl(nullptr);
}

// Wraps the body in runReporting, so an exception from a menu or toolbar command ends in a message
// box and not in the event loop. The form owns the action as its parent.
QAction* TInstrForm::makeAction(const char* name, const char* caption, void (TInstrForm::*body)())
{
    auto* action = new QAction(QString::fromUtf8(caption), this);
    action->setObjectName(QString::fromLatin1(name));
    connect(action, &QAction::triggered, this,
            [this, body] { runReporting(editing.service->getMessageBundle(), [this, body] { (this->*body)(); }); });
    return action;
}

// The volume number is the index into both arrays here and into the set's volumes in
// updateControls, so each number must be placed exactly once.
void TInstrForm::placeVolume(QGroupBox* box, int top, int volume, TButtonListener* listener)
{
    auto* label = new TNameControl(box);
    label->setObjectName(indexedName("volumeLabels", volume));
    label->setGeometry(kVolumeLeft, top, kVolumeWidth, TNameControl::kHeight);
    volumeLabels[static_cast<std::size_t>(volume)] = label;
    auto* button = new TEditButton(box);
    button->setObjectName(indexedName("volumeButtons", volume));
    button->move(kVolumeButtonLeft, top);
    button->listener = listener;
    volumeButtons[static_cast<std::size_t>(volume)] = button;
}

void TInstrForm::placeMute(QGroupBox* box, int top, int mute, TButtonListener* listener)
{
    auto* check = new TMuteCheckBox(box);
    check->setObjectName(indexedName("muteBoxes", mute));
    check->move(kMuteLeft, top);
    check->setListener(listener);
    muteBoxes[static_cast<std::size_t>(mute)] = check;
}

// Builds one voice's row from left to right: caption, instrument name, edit button, then volume
// and mute if wanted. The voice indexes the label that updateControls fills, so the pitch listener
// passed must edit that same voice. The listeners are kept as bare pointers and must live as long
// as the buttons.
void TInstrForm::placeRow(QGroupBox* box, const char* caption, int top, TInstrumentVoice voice,
                          TButtonListener* pitch, int volume, TButtonListener* volumeListener, int mute,
                          TButtonListener* muteListener)
{
    auto* captionPanel = new QLabel(QString::fromUtf8(caption), box);
    captionPanel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    captionPanel->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    captionPanel->setGeometry(kCaptionLeft, top, kCaptionWidth, kRowHeight);
    auto* name = new TNameControl(box);
    name->setObjectName(indexedName("nameLabels", voice));
    name->setGeometry(kNameLeft, top, kNameWidth, TNameControl::kHeight);
    nameLabels[voice] = name;
    auto* button = new TEditButton(box);
    button->setObjectName(indexedName("pitchButtons", voice));
    button->move(kPitchButtonLeft, top);
    button->listener = pitch;
    pitchButtons[voice] = button;
    // A volume or mute of -1 means the row has none; its listener is then not used and may be
    // null.
    if (volume >= 0)
        placeVolume(box, top, volume, volumeListener);
    if (mute >= 0)
        placeMute(box, top, mute, muteListener);
}

void TInstrForm::createVoiceRows()
{
    for (QGroupBox* box : {playModePanel, sgiModePanel, metronomePanel}) {
        headerPanel(box, "Name", kCaptionLeft, kCaptionWidth);
        // The heading spans the name and its edit button: 175 + 219 = 394. The next starts 5
        // further on at 399 and covers the volume and its button up to 502.
        headerPanel(box, "Instrument", kNameLeft, 219);
        headerPanel(box, "Volume", kVolumeLeft, 103);
    }
    // Edit Mode gets no such heading, as its rows are placed without mute boxes.
    headerPanel(playModePanel, "Mute", 507, 52);
    headerPanel(metronomePanel, "Mute", 507, 52);

    placeRow(playModePanel, " Melody", kFirstRowTop, MELODY_VOICE, &melodyPitch, MELODY_VOLUME, &melodyVolume,
             MUTE_MELODY, &melodyMute);
    placeRow(playModePanel, " Chord", kSecondRowTop, CHORD_VOICE, &chordPitch, CHORD_VOLUME, &chordVolume,
             MUTE_CHORD, &chordMute);
    placeRow(playModePanel, " Bass", kThirdRowTop, BASS_VOICE, &bassPitch, BASS_VOLUME, &bassVolume, MUTE_BASS,
             &bassMute);
    placeRow(sgiModePanel, " Melody", kFirstRowTop, DRAFT_MELODY_VOICE, &sgiMelodyPitch, DRAFT_MELODY_VOLUME,
             &sgiMelodyVolume, -1, nullptr);
    placeRow(sgiModePanel, " Chord", kSecondRowTop, DRAFT_CHORD_VOICE, &sgiChordPitch, DRAFT_CHORD_VOLUME,
             &sgiChordVolume, -1, nullptr);
    // Both metronome rows pass -1 twice, because their volume and mute are shared and placed
    // separately below.
    placeRow(metronomePanel, " Up Beat", kFirstRowTop, UP_BEAT_DRUM_VOICE, &upBeatPitch, -1, nullptr, -1, nullptr);
    placeRow(metronomePanel, " Beat", kSecondRowTop, DRUM_VOICE, &beatPitch, -1, nullptr, -1, nullptr);
    // One volume and one mute for both metronome rows, between them.
    placeVolume(metronomePanel, kMetronomeSharedTop, DRUM_VOLUME, &metronomeVolume);
    placeMute(metronomePanel, kMetronomeSharedTop, MUTE_DRUM, &metronomeMute);
}

void TInstrForm::createToolbar()
{
    const TMessageBundle* bundle = editing.service->getMessageBundle();
    // The tooltip falls back to the key itself when there is no bundle. All the buttons join
    // buttonGroup, which the play button of the test area shares.
    auto make = [&](const char* name, const TRect& image, int left, const char* hintKey, TButtonListener* listener) {
        auto* button = new TFlatButton(client, image);
        button->setObjectName(QString::fromLatin1(name));
        button->setGeometry(left, kToolButtonTop, kToolButtonSize, kToolButtonSize);
        button->joinGroup(buttonGroup);
        button->setToolTip(QString::fromStdString(bundleText(bundle, hintKey)));
        button->pressListener = listener;
        return button;
    };
    newButton = make("newButton", kNewImage, 5, "new", &newActionListener);
    openButton = make("openButton", kOpenImage, 33, "open", &openActionListener);
    saveButton = make("saveButton", kSaveImage, 61, "save", &saveActionListener);
}

void TInstrForm::createTestArea()
{
    // Has two owners in a sense: testPanel is its Qt parent, but the unique_ptr decides when it
    // goes, and the destructor resets it before the panel is destroyed.
    testCanvas = std::make_unique<TUMotiveCanvas>(testPanel, &testMotive, editing.service);
    testCanvas->setObjectName(QStringLiteral("testCanvas"));
    // The id of the registered canvas, by which the sounding-note marks reach it.
    testCanvas->setCanvasId(kCurrentCanvasId);
    testCanvas->setGeometry(QRect(kTestCanvasPlace, QSize(testCanvas->getPreferredWidth(), TMotiveCanvas::kCanvasHeight)));
    // The service now refers to this canvas, so the destructor has to withdraw it before deleting
    // it.
    editing.service->setCurrentCanvas(testCanvas.get());
    testCanvas->setHistoryButtonsShown(false);
    testCanvas->setDropEnabled(false);
    testCanvas->generateChords();
    playButton = new TFlatButton(testPanel, kPlayImage);
    playButton->setObjectName(QStringLiteral("playButton"));
    playButton->setGeometry(kPlayButtonPlace);
    playButton->joinGroup(buttonGroup);
    playButton->pressListener = &playListener;
}

// Reached through the set's listener pointer. It shows and applies the whole set rather than the
// one value that changed, so it needs no account of what that was.
void TInstrForm::instrConfChanged()
{
    updateControls();
    applySet();
}

// Reads everything from the set and writes it to the controls. It does not check for missing
// controls, so every voice, volume and mute index below its count must have been placed first.
void TInstrForm::updateControls()
{
    for (int voice = 0; voice < VOICE_COUNT; ++voice) {
        // The two metronome voices hold percussion keys, so their names come from the drum
        // catalogue; the same number in the other catalogue would name a melodic instrument.
        const bool drum = voice == DRUM_VOICE || voice == UP_BEAT_DRUM_VOICE;
        const TInstrumentSet& catalogue = drum ? editing.drumCatalogue : editing.instrumentCatalogue;
        nameLabels[static_cast<std::size_t>(voice)]->setText(catalogue.nameOf(editing.set->voice[static_cast<std::size_t>(voice)]));
    }
    for (int volume = 0; volume < VOLUME_COUNT; ++volume)
        volumeLabels[static_cast<std::size_t>(volume)]->setText(intToString(editing.set->volume[static_cast<std::size_t>(volume)]));
    for (int mute = 0; mute < MUTE_COUNT; ++mute)
        muteBoxes[static_cast<std::size_t>(mute)]->setChecked(editing.set->mute[static_cast<std::size_t>(mute)]);
    // The text and the name are joined without a separator, so any space between them has to come
    // from the bundle's text.
    setWindowTitle(QString::fromStdString(bundleText(editing.service->getMessageBundle(), "instr set") + setName));
}

void TInstrForm::applySet()
{
    // Without a player the set is still edited and shown; it is just not sounded.
    if (TPlayer* player = editing.service->getPlayer())
        editing.set->applyToPlayer(*player);
}

void TInstrForm::stopPlaying()
{
    if (TMotivePlayer* player = editing.service->getMotivePlayer())
        player->stopPlaying();
}

// Resets the set in memory only; the new name gets its file on the next Save or OK. Cancelling the
// name dialog leaves the set and the name alone.
void TInstrForm::NewActionExecute()
{
    stopPlaying();
    TNewInstrForm dialog(this, editing.service);
    if (dialog.exec() != QDialog::Accepted)
        return;
    editing.set->resetToDefaults();
    // Assigned again so that the form is the listener whatever the reset leaves in this field.
    editing.set->listener = this;
    setName = dialog.name;
    updateControls();
    applySet();
}

void TInstrForm::OpenActionExecute()
{
    stopPlaying();
    TOpenInstrumentForm dialog(this, editing.service->getMessageBundle());
    if (dialog.exec() != QDialog::Accepted)
        return;
    // A refused load has already been shown to the user, and setName then stays, so a later Save
    // still goes to the former name. A load with skipped parts counts as read and goes on.
    if (!showSetLoad(editing.set->load(dialog.name, *editing.service->getMessageBundle()),
                     *editing.service->getMessageBundle()))
        return;
    setName = dialog.name;
    updateControls();
    applySet();
}

void TInstrForm::SaveActionExecute()
{
    stopPlaying();
    // The result can be ignored: a failure has already been shown, and nothing here depends on it.
    saveInstrumentSet(this, *editing.set, setName, *editing.service->getMessageBundle());
}

// Asks for the name with the same dialog as New, but keeps the set's values, so only the title
// needs refreshing and the player is not sent the set again.
void TInstrForm::SaveAsActionExecute()
{
    stopPlaying();
    TNewInstrForm dialog(this, editing.service);
    if (dialog.exec() != QDialog::Accepted)
        return;
    if (!saveInstrumentSet(this, *editing.set, dialog.name, *editing.service->getMessageBundle()))
        return;
    // Taken over only after a successful save. If "Swing" is refused while "Jazz" is open, the
    // form stays on "Jazz", and OK writes there.
    setName = dialog.name;
    updateControls();
}

void TInstrForm::okButtonClick()
{
    // The button is connected directly and not through makeAction, so the reporting wrapper is
    // needed here.
    runReporting(editing.service->getMessageBundle(), [this] {
        stopPlaying();
        // OK saves as well as closes. If the save fails or the user declines to overwrite, the
        // form stays open with the set as edited.
        if (saveInstrumentSet(this, *editing.set, setName, *editing.service->getMessageBundle()))
            accept();
    });
}

void TInstrForm::playTestMotive()
{
    // The player is given the test canvas along with the motive, which is why playback has to end
    // before that canvas is deleted.
    runReporting(editing.service->getMessageBundle(),
                 [this] { editing.service->getMotivePlayer()->playMotive(testMotive, testCanvas.get()); });
}

// Only rejects the dialog. Changes already made to the set in use are not undone here; the opener
// learns of the cancel from the dialog's result.
void TInstrForm::cancelButtonClick()
{
    stopPlaying();
    reject();
}

void TInstrForm::helpBtnClick()
{
    editing.actions->showHelpChapter(kHelpChapter);
}

void TInstrForm::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // The flag is not cleared here, so a further show event would ask for the theory form again.
    if (manualWasShown)
        editing.actions->showTheoryForm();
}

// Closing by the window frame does not pass through cancelButtonClick, so playback is stopped here
// too.
void TInstrForm::closeEvent(QCloseEvent* event)
{
    stopPlaying();
    QDialog::closeEvent(event);
}
