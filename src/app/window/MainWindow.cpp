#include "app/window/MainWindow.h"

#include "app/selftest/SelfTestThread.h"
#include "app/selftest/TestVariantViewThread.h"
#include "app/dialogs/TheoryForm.h"
#include "editor/drawing/Bitmaps.h"
#include "editor/drawing/BufferedPanels.h"
#include "editor/drawing/Cursors.h"
#include "editor/variantview/EditorWindow.h"
#include "editor/ways/EffectMotivePanel.h"
#include "editor/drawing/Glyphs.h"
#include "editor/ways/RawPanel.h"
#include "editor/widgets/InstrumentConfListControls.h"
#include "editor/widgets/MidiDeviceForm.h"
#include "editor/canvas/MotiveCanvas.h"
#include "editor/services/PlaybackEvents.h"
#include "editor/canvas/UMotiveCanvas.h"
#include "editor/variantview/VariantView.h"
#include "engine/VariantModels.h"
#include "model/Utilities.h"
#include "platform/qt/QtColor.h"
#include "platform/qt/ToolTipDuration.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QLabel>
#include <QLayout>
#include <QSlider>

#include <algorithm>

TMainWindow* MainWindow = nullptr;

namespace {

constexpr const char* kCursorDelayHint = "The level of the Cursor Delay for Motive/Chord Editor";
constexpr platform::COLORREF kFormColour = 0xC8D0D4;  // red 212, green 208, blue 200
constexpr int kHintHidePause = 10000;                 // ms
// The editor tool panel's how-to and help buttons stand a pixel lower than the
// way tabs' ones.
constexpr int kToolHowToTop = 19;
constexpr int kToolHelpTop = 17;
constexpr QRect kHomePagePlace{865, 19, 140, 23};
constexpr int kCursorDelayTrackBarLeft = 501;
constexpr int kInstrListLeft = 708;
constexpr int kLabelGap = 3;

// A label at (left, top), or, when its text is too wide for the room before the
// control it names, moved left so that it ends just before that control.
void placeLabelBefore(QLabel* label, int left, int top, int controlLeft)
{
    const int width = label->sizeHint().width();
    label->setGeometry(std::min(left, controlLeft - kLabelGap - width), top, width, label->sizeHint().height());
}

}  // namespace

TMainWindow::TMainWindow(QWidget* owner)
    : QMainWindow(owner), motivePlayer(&player, &instrumentConf), config(this)
{
    createFormControls();
    trace("members");
    // Every motive canvas draws into one buffer, as wide as the widest meter.
    TMotiveCanvas::createSharedBuffer(TMeasure(3, 120));
    trace("shared buffer");
    motivePlayer.setPlayEnabler(this);
    trace("play enabler");
    config.ensureFile();
    config.load();
    trace("config");
    openConfiguredMidiDevice();
    trace("midi device");
    loadConfiguredInstrumentSet();
    trace("instrument set");
    showCursorDelay();
    trace("cursor delay");
    // The first to load the glyph sheet: a missing sheet ends construction here.
    // Parentless: a child window of a disabled main window would be disabled too.
    editor = std::make_unique<TWMotiveEditor>(nullptr, this, this);
    trace("editor");
    periodData.listener = this;
    trace("period listener");
    createPostMessagePanel();
    trace("message panel");
    createWayPanels();
    createWayChoosers();
    createToolbar();
    createInstrumentSetButtons();
    createTempoPanel();
    createEditorToolPanel();
    createNavigationTree();
    trace("controls");
    applyInstrumentSet();
    trace("apply instruments");
    loadCustomCursors();
    trace("cursors");
    chooserGroup.selectIndex(1);
    trace("sequence down shown");
    collectWayResults();
    trace("way results numbered");
    connectListeners();
    trace("listeners");
    QPalette colours = palette();
    colours.setColor(QPalette::Window, platform::toQColor(kFormColour));
    setPalette(colours);
    platform::setToolTipDuration(kHintHidePause);
    trace("colour");
    generateFirstChords();
    markSaved();
    trace("first chords");
}

TMainWindow::~TMainWindow()
{
    stopSelfTests();
    stopAndDeleteDemo();
    trace("teardown");
    motivePlayer.detachListenersAndStop();
    trace("player stopped");
    player.sendGmReset();
    trace("gm reset");
    if (editor)
        editor->getView()->stopViewTimer();
    trace("view timer");
    TResourceFactory::clearCache();
    TCommonBufferedPanel::freeSharedBuffer();
    TMotiveCanvas::freeSharedBuffer();
    trace("shared buffers");
    if (editor) {
        editor->getView()->releaseModel();
        editor.reset();
    }
    trace("editor deleted");
    deleteWayPanels();
    navigationTree.reset();
    deletePeriodPanel();
    messagePanel.reset();
    trace("panels deleted");
    deleteTheoryForm();
    // The members follow in reverse order, the MIDI device closing with the
    // player, then the window's own controls.
}

void TMainWindow::generateFirstChords()
{
    if (TUMotiveCanvas* canvas = firstCardCanvas())
        canvas->generateChords();
}

void TMainWindow::trace(const char* step) const
{
    if (stepTrace != nullptr)
        stepTrace(step);
}

void TMainWindow::createFormControls()
{
    QFont font("MS Sans Serif");
    font.setPixelSize(11);
    setFont(font);
    client = new QWidget(this);
    client->setFixedSize(kClientWidth, kClientHeight);
    setCentralWidget(client);
    // Not resizable: the window keeps the size of its client area and menu.
    layout()->setSizeConstraint(QLayout::SetFixedSize);
    move(1, 1);
    createActions();
    createMenus();

    cursorDelayLabel = new QLabel(QStringLiteral("Cursor delay:"), client);
    placeLabelBefore(cursorDelayLabel, 441, 9, kCursorDelayTrackBarLeft);
    cursorDelayTrackBar = new QSlider(Qt::Horizontal, client);
    cursorDelayTrackBar->setGeometry(kCursorDelayTrackBarLeft, 5, 100, 25);
    cursorDelayTrackBar->setRange(1, 7);
    cursorDelayTrackBar->setPageStep(1);
    cursorDelayTrackBar->setTickPosition(QSlider::TicksBelow);
    cursorDelayTrackBar->setTickInterval(1);
    cursorDelayTrackBar->setValue(4);
    cursorDelayLabel->setToolTip(kCursorDelayHint);
    cursorDelayTrackBar->setToolTip(kCursorDelayHint);
    // Also the configured level is stored through it: a level outside 1 to 7
    // comes back clamped and is written so.
    connect(cursorDelayTrackBar, &QSlider::valueChanged, this, [this](int level) { cursorDelayTrackBarChange(level); });

    instrumentsLabel = new QLabel(QStringLiteral("Instruments:"), client);
    placeLabelBefore(instrumentsLabel, 646, 9, kInstrListLeft);
    instrList = new QComboBox(client);
    instrList->setGeometry(kInstrListLeft, 5, 126, instrList->sizeHint().height());
    connectInstrumentList();
}

void TMainWindow::cursorDelayTrackBarChange(int level)
{
    config.setCursorDelay(level);
}

bool TMainWindow::openMidiDevice(int device)
{
    try {
        player.open(device);
        return true;
    } catch (int) {
        showMessage(bundle.getText("open midi error") + "\n" + player.getLastOpenError(), bundle.getText("error"));
        return false;
    }
}

void TMainWindow::openConfiguredMidiDevice()
{
    if (openMidiDevice(config.midiDevice))
        return;
    const int chosen = chooseMidiDevice(config.midiDevice);
    if (chosen != -1 && openMidiDevice(chosen))
        config.setMidiDevice(chosen);
}

int TMainWindow::chooseMidiDevice(int currentDevice)
{
    TMidiForm dialog(this, &bundle, currentDevice);
    if (dialog.exec() != QDialog::Accepted)
        return -1;
    return dialog.getDeviceIndex();
}

void TMainWindow::loadConfiguredInstrumentSet()
{
    const TInstrConfList sets;
    fillComboBox(sets, *instrList);
    if (config.hasInstrumentSetName() && instrumentConf.load(config.instrumentSetName, bundle)) {
        instrumentConf.applyToPlayer(player);
        selectIn(sets, *instrList, config.instrumentSetName);
        return;
    }
    const bool loadFailed = config.hasInstrumentSetName();
    instrumentConf.resetToDefaults();
    instrumentConf.applyToPlayer(player);
    instrList->setCurrentIndex(-1);
    if (loadFailed)
        config.setInstrumentSetName(kEmptySetName);
}

void TMainWindow::showCursorDelay()
{
    cursorDelayTrackBar->setValue(config.cursorDelay);
}

void TMainWindow::applyInstrumentSet()
{
    instrumentConf.applyToPlayer(player);
}

void TMainWindow::loadCustomCursors()
{
    for (const TCursorShape& shape : kCursorShapes)
        programCursor(shape.id);
}

void TMainWindow::connectListeners()
{
    tempoPanel->tempoListener = this;
    motivePlayer.setStopListener(this);
}

void TMainWindow::createPostMessagePanel()
{
    messagePanel = std::make_unique<TMessagePanel>(this, this);
}

void TMainWindow::createTempoPanel()
{
    tempoLabel = new QLabel(QString::fromStdString(bundle.getText("temp")), client);
    tempoLabel->setGeometry(193, 9, 35, TTempPanel::getPanelHeight());
    tempoPanel = new TTempPanel(client, this);
    tempoPanel->setGeometry(193 + tempoLabel->width(), 5, TTempPanel::getPanelWidth(), TTempPanel::getPanelHeight());
    tempoPanel->initControls();
    tempoLabel->setFixedHeight(tempoPanel->height());
}

void TMainWindow::createEditorToolPanel()
{
    editorToolPanel = new QWidget(client);
    editorToolPanel->setGeometry(3, 581, 1011, 57);
    noteModeRow = new TInsertNotesButtonGrpPanel(editorToolPanel, &bundle);
    noteModeRow->move(7, 10);
    const int noteHowToLeft = noteModeRow->geometry().right() + 1 + 5;
    howToPitchButton =
        placeHowToButton(editorToolPanel, noteHowToLeft, kToolHowToTop, "how to notes", &howToPitchListener);
    motiveEditorHelpButton =
        placeHelpButton(editorToolPanel, noteHowToLeft + kHowToWidth + 5, kToolHelpTop, &motiveEditorHelp);
    rhythmModeRow = new TRythmButtonGrpPanel(editorToolPanel, &bundle);
    rhythmModeRow->move(299, 10);
    chordModeRow = new TChordButtonGrpPanel(editorToolPanel, &bundle);
    chordModeRow->move(443, 10);
    const int chordHowToLeft = chordModeRow->geometry().right() + 1 + 5;
    howToChordButton =
        placeHowToButton(editorToolPanel, chordHowToLeft, kToolHowToTop, "how to chords", &howToChordListener);
    chordEditorHelpButton = placeHelpButton(editorToolPanel, chordHowToLeft + 75, kToolHelpTop, &chordEditorHelp);
    homePageButton = placePictureButton(editorToolPanel, glyphRects.buttonGlyphs.homePage, kHomePagePlace, "home page", &homePageListener);
    homePageButton->setCursor(Qt::PointingHandCursor);
}

TRealButton* TMainWindow::placePictureButton(QWidget* panel, const TRect& picture, const QRect& place,
                                             const char* hintKey, TButtonListener* listener)
{
    auto* button = new TRealButton(panel, picture, 0, false);
    button->setGeometry(place);
    button->listener = listener;
    button->setToolTip(QString::fromStdString(bundle.getText(hintKey)));
    button->show();
    return button;
}

TRealButton* TMainWindow::placeHowToButton(QWidget* panel, int left, int top, const char* hintKey,
                                           TButtonListener* listener)
{
    return placePictureButton(panel, glyphRects.buttonGlyphs.howTo, QRect(left, top, kHowToWidth, kHowToHeight),
                              hintKey, listener);
}

TRealButton* TMainWindow::placeHelpButton(QWidget* panel, int left, int top, TButtonListener* listener)
{
    return placePictureButton(panel, glyphRects.buttonGlyphs.help, QRect(left, top, kHelpWidth, kHelpWidth), "help", listener);
}

void TMainWindow::createNavigationTree()
{
    createHowToPanel();
    navigationTree = std::make_unique<TNavigationTree>(client, &bundle);
    navigationTree->setGeometry(3, 321, 150, 255);
    createDefaultDocument();
}

// The piece

void TMainWindow::periodChanged()
{
    rebuildPeriodPanel();
    updateWayPanelsContext();
    scheme.resetScheme();
    tempoPanel->setTempo(periodData.getTempo());
    nameChanged(periodData.name);
}

void TMainWindow::tempoChanged(int tempo)
{
    motivePlayer.setTempo(tempo);
}

void TMainWindow::nameChanged(std::string name)
{
    setWindowTitle(QString::fromStdString(bundle.getText("program name") + name));
}

void TMainWindow::tempoChosen(int tempo)
{
    motivePlayer.stopPlaying();
    periodData.setTempo(tempo);
}


// Motives, canvases and cards

TUMotiveSet* TMainWindow::cardOf(const TMotive* motive) const
{
    return periodPanel ? periodPanel->getView().findMotiveSet(motive) : nullptr;
}

TUMotiveSet* TMainWindow::cardAt(int index) const
{
    return periodPanel ? periodPanel->getView().getMotiveSet(index) : nullptr;
}

TUMotiveCanvas* TMainWindow::canvasOf(const TMotive* motive)
{
    if (currentCanvas != nullptr && currentCanvas->motive == motive)
        return currentCanvas;
    TUMotiveSet* card = cardOf(motive);
    return card != nullptr ? card->canvas : nullptr;
}

TUMotiveCanvas* TMainWindow::firstCardCanvas()
{
    TUMotiveSet* card = cardAt(0);
    return card != nullptr ? card->canvas : nullptr;
}

TMotiveAndListenerPair TMainWindow::getMotiveAndListenerPair(const TMotive* motive)
{
    // The registered canvas's motive belongs to no piece.
    if ((currentCanvas != nullptr && currentCanvas->motive == motive) || !periodPanel)
        return {};
    return periodPanel->getMotiveContext(motive);
}

TColorPanelListener* TMainWindow::getEditorColorPanelListener()
{
    return editor ? editor->getView() : nullptr;
}

void TMainWindow::playMotive(const TMotive* motive, TMotivePlayerListener* listener)
{
    const TMotiveAndListenerPair context = getMotiveAndListenerPair(motive);
    if (context.chordSourceMotive != nullptr)
        motivePlayer.playMotive(*context.chordSourceMotive, context.listener);
    motivePlayer.playMotive(*motive, listener);
}

bool TMainWindow::isEditorVisible()
{
    return editor && editor->isVisible();
}

TUMotiveCanvas* TMainWindow::setCurrentCanvas(QWidget* control)
{
    if (control == nullptr) {
        currentCanvas = nullptr;
        return nullptr;
    }
    auto* canvas = dynamic_cast<TUMotiveCanvas*>(control);
    if (canvas != nullptr)
        currentCanvas = canvas;
    return canvas;
}

int TMainWindow::getMotiveCardCount()
{
    return periodPanel ? periodPanel->getView().getMotiveSetCount() : 0;
}

int TMainWindow::getEditorWidth()
{
    return editor ? editor->frameGeometry().width() : 0;
}

int TMainWindow::getCursorDelay()
{
    // The demonstrations' drags were recorded at one level and must replay alike.
    if (editor && editor->getView()->isDemoMode())
        return cursorDelayFromLevel(kDemoCursorDelayLevel);
    return cursorDelayFromLevel(cursorDelayTrackBar->value());
}

void TMainWindow::setEditorCaption(const std::string& hintKey)
{
    if (editor)
        editor->setWindowTitle(QString::fromStdString(bundle.getText(hintKey)));
}

void TMainWindow::setMainWindowEnabled(bool enabled)
{
    setEnabled(enabled);
}

void TMainWindow::scrollCardBesideEditor(const TMotive* motive, const TMotive* reference)
{
    TUMotiveSet* card = cardOf(motive);
    TUMotiveSet* referenceCard = cardOf(reference);
    if (!editor || card == nullptr || referenceCard == nullptr)
        return;
    // The card lands beside the editor, on the side where the reference card stands.
    const int referenceX = referenceCard->canvas->mapToGlobal(QPoint(0, 0)).x();
    const QRect editorFrame = editor->frameGeometry();
    const int target = referenceX < editorFrame.left() ? editorFrame.left() - card->canvas->width()
                                                       : editorFrame.left() + editorFrame.width();
    periodPanel->alignMotiveSet(card, target);
}

TMotivePlayerListener* TMainWindow::getPlayerListenerOf(const TMotive* motive)
{
    if (TUMotiveSet* card = cardOf(motive))
        return card->canvas;
    if (TRawPanel* result = wayResultShowing(motive))
        return result->getCanvas();
    if (currentCanvas != nullptr && currentCanvas->motive == motive)
        return currentCanvas;
    return nullptr;
}

TMotive* TMainWindow::getNextMotive(const TMotive* motive)
{
    return neighbourMotive(motive, 1);
}

TMotive* TMainWindow::getPreviousMotive(const TMotive* motive)
{
    return neighbourMotive(motive, -1);
}

TMotive* TMainWindow::neighbourMotive(const TMotive* motive, int step) const
{
    if (!periodPanel)
        return nullptr;
    const std::vector<TUMotiveSet*>& cards = periodPanel->getView().motiveSets();
    for (std::size_t i = 0; i < cards.size(); ++i) {
        if (cards[i]->getMotive() == motive) {
            TUMotiveSet* neighbour = cardAt(static_cast<int>(i) + step);
            return neighbour != nullptr ? neighbour->getMotive() : nullptr;
        }
    }
    return nullptr;
}

void TMainWindow::setCursorToMotiveStart(const TMotive* motive)
{
    setCursorTime(motive, motive->getStartTime());
}

void TMainWindow::setCursorTime(const TMotive* motive, int tick)
{
    TUMotiveSet* card = cardOf(motive);
    if (card == nullptr)
        return;
    card->canvas->setEditTime(tick);
    periodPanel->cardActivated(card->canvas);
}

std::unique_ptr<TVariantModel> TMainWindow::getNoteVariantModel(TMotive* motive)
{
    TUMotiveCanvas* canvas = canvasOf(motive);
    if (canvas == nullptr)
        return nullptr;
    std::unique_ptr<TVariantModel> model = canvas->createNoteModeModel();
    if (model)
        model->setPosition(motive->getStartTime());
    return model;
}

std::unique_ptr<TVariantModel> TMainWindow::getChordVariantModel(TMotive* motive)
{
    TUMotiveCanvas* canvas = canvasOf(motive);
    return canvas != nullptr ? canvas->createChordModeModel() : nullptr;
}

bool TMainWindow::enableActiveControl(bool enabled)
{
    if (!activeControl)
        return false;
    activeControl->setEnabled(enabled);
    return true;
}

void TMainWindow::showHelpChapter(std::string chapterKey)
{
    ensureTheoryForm();
    theoryForm->showChapter(chapterKey);
}

void TMainWindow::ensureTheoryForm()
{
    if (!theoryForm)
        theoryForm = std::make_unique<TTheoryForm>(nullptr, this);
}

void TMainWindow::deleteTheoryForm()
{
    theoryForm.reset();
}

bool TMainWindow::isTheoryFormVisible()
{
    return theoryForm && theoryForm->isVisible();
}

void TMainWindow::closeTheoryForm()
{
    if (isTheoryFormVisible())
        theoryForm->close();
}

void TMainWindow::setContrastMotive(const TMotive* motive)
{
    scheme.setContrastMotive(*motive);
}

void TMainWindow::rhythmSchemeFromMotive(const TMotive* motive, int position, int start)
{
    scheme.rhythmSchemeFromMotive(*motive, position, start);
}

// Demonstrations and self-tests

std::vector<TUMotiveSet*> TMainWindow::getMotiveCards()
{
    return periodPanel ? periodPanel->getView().getMotiveSets() : std::vector<TUMotiveSet*>{};
}

TVariantView* TMainWindow::getEditorView()
{
    return editor ? editor->getView() : nullptr;
}

void TMainWindow::enableWindows(bool enabled)
{
    setEnabled(enabled);
    if (editor)
        editor->setEnabled(enabled);
    if (enabled)
        activateWindow();
}

void TMainWindow::setDemoMode(bool on)
{
    if (editor)
        editor->getView()->setDemoMode(on);
}

TPlayPanel* TMainWindow::getPhrasePlayPanel(int n)
{
    return periodPanel ? periodPanel->getView().getPhrasePlayPanel(n) : nullptr;
}

void TMainWindow::placeAtMainWindowLeft(QWidget* control)
{
    control->move(frameGeometry().topLeft());
}

void TMainWindow::placeAtMainWindowRight(QWidget* control)
{
    const QRect main = frameGeometry();
    control->move(main.left() + main.width() - control->frameGeometry().width(), main.top());
}

void TMainWindow::scrollToPeriodItem(int n)
{
    if (periodPanel)
        periodPanel->scrollToItem(n);
}

void TMainWindow::playPeriod()
{
    if (periodPanel)
        periodPanel->playPeriod();
}

void TMainWindow::playMotiveCard(int index)
{
    if (periodPanel && index >= 0)
        periodPanel->playMotiveSet(static_cast<unsigned>(index));
}

void TMainWindow::playSentence(int n)
{
    if (periodPanel)
        periodPanel->playSentence(n);
}

void TMainWindow::playPhrase(int n)
{
    if (periodPanel)
        periodPanel->playPhrase(n);
}

void TMainWindow::resetEditorView()
{
    if (editor)
        editor->getView()->resetHalfMemory();
}

// The message panel's addressees

TProcessPlayingInterface* TMainWindow::noteTarget(int canvasId)
{
    if (canvasId == kCurrentCanvasId)
        return currentCanvas;
    if (TRawPanel* result = wayResultWithId(canvasId))
        return result->getCanvas();
    TUMotiveSet* card = cardForCanvasId(canvasId);
    return card != nullptr ? card->canvas : nullptr;
}

void TMainWindow::showMotivePlaying(int canvasId, bool started)
{
    if (TRawPanel* result = wayResultWithId(canvasId)) {
        if (started)
            result->showPlaying();
        else
            result->showStopped();
        return;
    }
    TUMotiveSet* card = cardForCanvasId(canvasId);
    if (card == nullptr)
        return;
    if (started)
        card->showPlaying();
    else
        card->showStopped();
}

// Cards are looked up in the panel of the moment: after a rebuild an old id
// names the card that has it now, or nobody.
TUMotiveSet* TMainWindow::cardForCanvasId(int canvasId) const
{
    if (canvasId < kFirstCardCanvasId || !periodPanel)
        return nullptr;
    return periodPanel->getView().findMotiveSetByCanvasId(canvasId);
}

void TMainWindow::viewTimerTick()
{
    if (editor)
        editor->getView()->timerTick();
}

// The period panel over the piece

void TMainWindow::rebuildPeriodPanel()
{
    deletePeriodPanel();
    periodPanel = std::make_unique<TPeriodPanel>(client, &periodData, this, kPeriodPanelWidth);
    periodPanel->setGeometry(158, 321, kPeriodPanelWidth, TPeriodPanel::getPanelHeight());
    periodPanel->setScrollerListener(this);
    const TPeriodView& view = periodPanel->getView();
    navigationTree->fillTree(navigationFormOf(periodData, [&view](int item) { return view.getItemLeft(item); }));
    navigationTree->listener = periodPanel.get();
    noteModeRow->listener = periodPanel.get();
    rhythmModeRow->listener = periodPanel.get();
    chordModeRow->listener = periodPanel.get();
    // Whatever the user chose before, a new piece starts in these modes.
    noteModeRow->pressButton(3);
    rhythmModeRow->pressButton(0);
    chordModeRow->pressButton(0);
    periodPanel->show();
}

void TMainWindow::deletePeriodPanel()
{
    if (!periodPanel)
        return;
    // The cards' canvases are the player's listeners and point into the piece.
    motivePlayer.detachListenersAndStop();
    if (navigationTree)
        navigationTree->listener = nullptr;
    noteModeRow->listener = nullptr;
    rhythmModeRow->listener = nullptr;
    chordModeRow->listener = nullptr;
    periodPanel.reset();
}
