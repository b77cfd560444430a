#pragma once
// TMainWindow: the one window of the run. It owns the shared objects (the piece,
// the scheme, the MIDI output, the live motive player, the message bundle, the
// configuration and the instrument set), builds the controls, serves every
// component through the interface it was given, and tears everything down in a
// fixed order.

#include "app/window/Config.h"
#include "app/demo/DynamicHelpThread.h"
#include "app/window/MainWindowButtonListeners.h"
#include "app/window/ForHelpService.h"
#include "app/window/MessagePanel.h"
#include "editor/services/BaseActionInterface.h"
#include "editor/services/BaseService.h"
#include "editor/widgets/ButtonGroupPanels.h"
#include "editor/widgets/Buttons.h"
#include "editor/widgets/InputPanels.h"
#include "editor/period/NavigationTree.h"
#include "editor/ways/PanelChooser.h"
#include "editor/period/PeriodPanel.h"
#include "editor/services/PeriodPanelScrollerListener.h"
#include "editor/variantview/ViewCompanions.h"
#include "engine/Scheme.h"
#include "engine/VariantModelAssistant.h"
#include "model/Composition.h"
#include "model/InstanceCounter.h"
#include "model/MessageBundle.h"
#include "model/Player.h"
#include "sound/InstrumentConf.h"
#include "sound/MotivePlayer.h"

#include <QMainWindow>
#include <QPointer>

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class QAction;
class QComboBox;
class QFileDialog;
class QLabel;
class QMenu;
class QSlider;
class TEffectMotivePanel;
class TNewDialog;
class TRawPanel;
class TSelfTestThread;
class TTestVariantViewThread;
class TTheoryForm;
class TWMotiveEditor;

// Folders, filters and names the main window's parts share.
inline constexpr const char* kDocumentFolder = "mvos/";
inline constexpr const char* kDocumentFilter = "(*.mvo)|*.mvo|Any file|*.*";
inline constexpr const char* kMidiFolder = "mids/";
inline constexpr const char* kMidiExtension = "mid";
inline constexpr const char* kMidiFilter = "(*.mid)|*.mid|Any file|*.*";
inline constexpr const char* kLogFolder = "logs/";  // the self-tests' reports
inline constexpr const char* kEmptySetName = "";
inline constexpr const char* kDefaultSetName = "Default";

class TMainWindow : public QMainWindow,
                    public TBaseService,
                    public TPeriodPanelScrollerListener,
                    public TPeriodDataListener,
                    public TTempPanelListener,
                    public TBaseActionInterface,
                    public TForHelpService,
                    public TMotivePlayerStopListener,
                    public TButtonListener,
                    public TPlayEnabler,
                    public TVariantModelAsistent,
                    public TPlaybackRoutes {
public:
    static constexpr int kClientWidth = 1016;
    static constexpr int kClientHeight = 641;
    static constexpr int kPeriodPanelWidth = 856;
    static constexpr int kWayCount = 13;

    // Each step of construction and teardown names itself here when set (tests
    // follow the order through it).
    static inline void (*stepTrace)(const char* step) = nullptr;

    // Builds everything; a glyph sheet that cannot be loaded ends construction
    // with a platform::Exception.
    explicit TMainWindow(QWidget* owner = nullptr);
    ~TMainWindow() override;

    bool openMidiDevice(int device);
    void openConfiguredMidiDevice();
    // The device dialog: the chosen index, or -1 when the user cancels.
    int chooseMidiDevice(int currentDevice);
    void loadConfiguredInstrumentSet();
    void showCursorDelay();
    void applyInstrumentSet();
    void loadCustomCursors();
    void connectListeners();
    void createPostMessagePanel();
    // The manual window, made on first use.
    void ensureTheoryForm();
    void deleteTheoryForm();
    void createTempoPanel();
    // The way panels (MainWindowWays.cpp).
    void createWayPanels();
    void createWayChoosers();
    void createHowToPanel();
    // Lays the tabs first..last out in columns of two from x; the x after them.
    int layoutChooserColumns(QWidget* panel, int first, int last, int x);
    void collectWayResults();
    void updateWayPanelsContext();
    void deleteWayPanels();
    void createEditorToolPanel();
    // Picture buttons of the how-to panel and the editor tool panel, with their
    // hint and listener.
    static constexpr int kHowToTop = 18;  // on the way tabs' panel
    static constexpr int kHowToWidth = 70;
    static constexpr int kHowToHeight = 21;
    static constexpr int kHelpWidth = 25;  // and as high
    TRealButton* placePictureButton(QWidget* panel, const TRect& picture, const QRect& place, const char* hintKey,
                                    TButtonListener* listener);
    TRealButton* placeHowToButton(QWidget* panel, int left, int top, const char* hintKey,
                                  TButtonListener* listener);
    TRealButton* placeHelpButton(QWidget* panel, int left, int top, TButtonListener* listener);
    // The navigation tree, then the default piece, which builds the period panel.
    void createNavigationTree();
    // Actions, menus and toolbar (MainWindowActions.cpp). Menu items, toolbar
    // buttons and the shortcut all end in the same action.
    void createActions();
    void createMenus();
    void createToolbar();
    void placeToolbarButton(TFlatButton* button, int left, int width, const char* hintKey, int top = 0);
    void createInstrumentSetButtons();
    // The action of an instrument-set button.
    QAction* instrSetAction(TInstrSetAction which) const;
    // Instrument sets (MainWindowInstruments.cpp): the set actions, the set combo
    // box (the user's choices only) and the set editor on a name, after which the
    // configured set is loaded again.
    void NewInstrExecute();
    void ModifyInstrExecute();
    void DeleteInstrExecute();
    void instrListChange();
    void connectInstrumentList();
    void editInstrumentSet(const std::string& name);
    // The Test menu's items whose self-tests are not the action interface's.
    void testInstruments1Click();
    void generateFromNoteClick();
    void generateFromChordClick();
    void generateFromChordNoChangeModeClick();

    // The piece and its documents. Every path that would drop unsaved work asks
    // first (Save, Discard, Cancel); a failed open keeps the piece on screen.
    void createDefaultDocument();
    void buildPeriod(const std::vector<int>& phraseCounts, const std::vector<int>& motiveCounts,
                     const std::vector<std::uint8_t>& letters, const TKey& key, const TMeasure& measure,
                     short anacrusis, int tempo);
    // New's OK: the piece the New dialog was set up for, with its first chords.
    void buildNewPiece(const TNewDialog& dialog);
    void setUpDocumentDialog(QFileDialog& dialog);
    // The piece as the cards show it, written as a standard MIDI file; a failure is
    // reported and leaves no file behind.
    bool exportMidiFile(const std::string& fileName);
    // True when no file of that name exists or the user agrees to replace it.
    bool confirmOverwrite(const std::string& fileName);
    bool saveDocument(const std::string& fileName);
    bool openDocument(const std::string& fileName);
    // The piece differs from what was last saved, opened or built.
    bool isModified() const;
    void rebuildPeriodPanel();
    void deletePeriodPanel();
    // The canvas of the piece's first card; null while the piece has no card.
    TUMotiveCanvas* firstCardCanvas();
    // The first card's motive gets automatic chords; nothing without a card.
    void generateFirstChords();

    // TPeriodDataListener
    void periodChanged() override;
    void tempoChanged(int tempo) override;
    void nameChanged(std::string name) override;
    // TTempPanelListener
    void tempoChosen(int tempo) override;
    // TButtonListener
    void buttonPressed(QWidget* sender) override;

    // TBaseService
    TPlayer* getPlayer() override { return &player; }
    TMotivePlayer* getMotivePlayer() override { return &motivePlayer; }
    TMotiveAndListenerPair getMotiveAndListenerPair(const TMotive* motive) override;
    TColorPanelListener* getEditorColorPanelListener() override;
    void playMotive(const TMotive* motive, TMotivePlayerListener* listener) override;
    TScheme* getScheme() override { return &scheme; }
    const TMessageBundle* getMessageBundle() override { return &bundle; }
    TPeriodData* getPeriodData() override { return &periodData; }
    void selectWayTab(int index) override;
    QWidget* getPostMessagePanel() override { return messagePanel.get(); }
    bool isEditorVisible() override;
    TUMotiveCanvas* setCurrentCanvas(QWidget* control) override;
    int getMotiveCardCount() override;
    // TPeriodPanelScrollerListener
    void periodPanelScrolled() override {}
    int getEditorWidth() override;
    int getCursorDelay() override;
    TInstrumentConf* getInstrumentConf() override { return &instrumentConf; }
    void setEditorCaption(const std::string& hintKey) override;
    void setMainWindowEnabled(bool enabled) override;
    void scrollCardBesideEditor(const TMotive* motive, const TMotive* reference) override;
    TMotivePlayerListener* getPlayerListenerOf(const TMotive* motive) override;
    TMotive* getNextMotive(const TMotive* motive) override;
    TMotive* getPreviousMotive(const TMotive* motive) override;
    void setCursorToMotiveStart(const TMotive* motive) override;
    void setCursorTime(const TMotive* motive, int tick) override;
    TVariantModelAsistent* getVariantModelAsistent() override { return this; }
    std::unique_ptr<TVariantModel> getNoteVariantModel(TMotive* motive) override;
    std::unique_ptr<TVariantModel> getChordVariantModel(TMotive* motive) override;
    void setActiveControl(QWidget* control) override { activeControl = control; }
    bool enableActiveControl(bool enabled) override;
    bool isTheoryFormVisible() override;
    void closeTheoryForm() override;

    // TPlayEnabler: told on the player's timer thread too.
    void setPlayEnabled(bool enabled) override { playEnabled = enabled; }

    // TBaseActionInterface
    void doNew() override;
    void doSave() override;
    void doSaveAs() override;
    void doOpen() override;
    void doExportToMid() override;
    // Appends every card's motive, in period order, behind what is still queued.
    void doPlayAll() override;
    void doStopPlay() override;
    // Another MIDI output; on failure the configured device is opened again.
    void doNewMidiDevice() override;
    void doDemoSelectNotes() override;
    void doDemoSelectChord() override;
    void doDemoSimpleEffect() override;
    void doDemoRelEffect() override;
    void doUniversalTest() override;
    void doScrollTest() override;
    void doNewDialogTest() override;
    void doSaveOpenTest() override;
    void doEffectTest() override;
    void doAbout() override;
    void showMainWindow() override { setVisible(true); }
    // The home page in the user's browser: the local manual's contents.
    void openHomePage() override;
    void showHelpChapter(std::string chapterKey) override;
    void showTheoryForm() override;
    // Demonstrations (MainWindowDemos.cpp): one at a time; the previous one is
    // stopped and joined first, and so is a running one when the window closes.
    void startDemo(std::unique_ptr<TDynamicHelpThread> demo);
    void stopAndDeleteDemo();
    // The Test menu's threaded self-tests (MainWindowSelfTests.cpp): started and
    // kept here, one at a time and never beside a demonstration; stopped and
    // joined when the window closes. False when the test could not start.
    bool startSelfTest(std::unique_ptr<TSelfTestThread> test);
    void stopSelfTests();
    bool isSelfTestRunning() const;
    // The variant-view self-test of the three "generate from ..." items
    // (MainWindowVariantViewTest.cpp): counted as a self-test by the above.
    void startVariantViewTest(const std::string& name, bool fromNote, bool allowModeChange);
    void stopVariantViewTest();
    // Drags are recorded and replayed at this track-bar level.
    static constexpr int kDemoCursorDelayLevel = 4;

    // TForHelpService
    std::vector<TUMotiveSet*> getMotiveCards() override;
    bool saveToFile(const std::string& fileName) override;
    bool openFromFile(const std::string& fileName) override;
    QWidget* getMainWindow() override { return this; }
    TVariantView* getEditorView() override;
    void enableWindows(bool enabled) override;
    void markPlaying() override;
    bool isPlaybackFinished() override { return !playing; }
    void setDemoMode(bool on) override;
    TPanelChooser* getWayPanel(int index) override;
    TFlatButtonWithID* getSimpleWayDemoTarget() override;
    TUMotiveCanvas* getSimpleWayResultTargetA() override;
    TUMotiveCanvas* getRelWayResultTargetA() override;
    TDragged* getSimpleWayResultTargetB() override;
    TDragged* getRelWayResultTargetB() override;
    TPlayPanel* getPhrasePlayPanel(int n) override;
    void placeAtMainWindowLeft(QWidget* control) override;
    void placeAtMainWindowRight(QWidget* control) override;
    void scrollToPeriodItem(int n) override;
    void showWayWithMotive(int index, TMotive* motive) override;
    void playPeriod() override;
    void playMotiveCard(int index) override;
    void playSentence(int n) override;
    void playPhrase(int n) override;
    void resetEditorView() override;

    // TMotivePlayerStopListener: told on the player's timer thread too.
    void playbackStopped() override { playing = false; }

    // TVariantModelAsistent (the rest are the TBaseService operations above)
    void setContrastMotive(const TMotive* motive) override;
    void rhythmSchemeFromMotive(const TMotive* motive, int position, int start) override;

    // TPlaybackRoutes: the message panel's addressees by canvas id.
    TProcessPlayingInterface* noteTarget(int canvasId) override;
    void showMotivePlaying(int canvasId, bool started) override;
    bool isPlayEnabled() override { return playEnabled; }
    void viewTimerTick() override;

    // Controls of the window's own form.
    QWidget* client = nullptr;  // the client area under the menu
    QLabel* cursorDelayLabel = nullptr;
    QSlider* cursorDelayTrackBar = nullptr;
    QLabel* instrumentsLabel = nullptr;
    QComboBox* instrList = nullptr;
    QLabel* tempoLabel = nullptr;
    QWidget* editorToolPanel = nullptr;
    QWidget* howToPanel = nullptr;

    // The actions of the window; children, shared by menu, shortcut and toolbar.
    QAction* newAction = nullptr;
    QAction* saveAction = nullptr;
    QAction* saveAsAction = nullptr;
    QAction* openAction = nullptr;
    QAction* exportToMid = nullptr;
    QAction* playAllAction = nullptr;
    QAction* stopPlayAction = nullptr;
    QAction* newMidiDevice = nullptr;
    QAction* newInstr = nullptr;
    QAction* modifyInstr = nullptr;
    QAction* deleteInstr = nullptr;
    std::array<QAction*, 4> demoActions{};
    std::array<QAction*, 5> helpChapterActions{};  // table of contents, introduction, chapters 1 to 3
    QAction* aboutDialogAction = nullptr;
    QMenu* testMenu = nullptr;  // hidden; its items work when invoked
    // Toolbar buttons (children of the client area); the stop button is not kept.
    TFlatButtonWithID* newButton = nullptr;
    TFlatButtonWithID* openButton = nullptr;
    TFlatButtonWithID* saveButton = nullptr;
    TFlatButtonWithID* playButton = nullptr;
    TFlatButton* modifySetButton = nullptr;
    TFlatButton* deleteSetButton = nullptr;
    TFlatButton* newSetButton = nullptr;

    // Picture buttons beside the way tabs and the editor tools (children).
    TRealButton* howToSimpleWayButton = nullptr;
    TRealButton* simpleWaysHelpButton = nullptr;
    TRealButton* howToRelWayButton = nullptr;
    TRealButton* relWaysHelpButton = nullptr;
    TRealButton* howToPitchButton = nullptr;
    TRealButton* motiveEditorHelpButton = nullptr;
    TRealButton* howToChordButton = nullptr;
    TRealButton* chordEditorHelpButton = nullptr;
    TRealButton* homePageButton = nullptr;

    // The listeners of the picture buttons that reach the action interface: built
    // before the toolbar and the configuration.
    THowToSimpleWayButtonListener howToSimpleWayListener{this};
    THowToRelWayButtonListener howToRelWayListener{this};
    THowToPitchButtonListener howToPitchListener{this};
    THowToChordButtonListener howToChordListener{this};
    THomePageButtonListener homePageListener{this};
    TLilacHelpButtonListener simpleWaysHelp{this, "simple_ways"};
    TLilacHelpButtonListener relWaysHelp{this, "rel_ways"};
    TLilacHelpButtonListener motiveEditorHelp{this, "motive_editor_modal"};
    TLilacHelpButtonListener chordEditorHelp{this, "chord_editor_modal"};
    TFlatGroup toolbarGroup;

    // Members in the order they are built; teardown runs in the reverse.
    std::unique_ptr<TWMotiveEditor> editor;  // a window of its own: a child of a disabled window is disabled too
    std::unique_ptr<TMessagePanel> messagePanel;
    std::unique_ptr<TNavigationTree> navigationTree;  // child; deleted in the teardown's order
    // The way panels in creation order (sequence up, sequence down, variation, repeat,
    // piece, rhythm, other, then the relative ones in the same order); children,
    // deleted first in the teardown.
    std::array<TEffectMotivePanel*, kWayCount> wayPanels{};
    TMotivePanelChooserGroup chooserGroup;  // the way tabs
    std::vector<TRawPanel*> wayResults;     // the 39 results in canvas-id order; not owned
    std::unique_ptr<TPeriodPanel> periodPanel;        // child; replaced with every new piece
    TInsertNotesButtonGrpPanel* noteModeRow = nullptr;  // children of the editor tool panel
    TRythmButtonGrpPanel* rhythmModeRow = nullptr;
    TChordButtonGrpPanel* chordModeRow = nullptr;
    TPeriodData periodData;
    TScheme scheme;
    TPlayer player;
    TMotivePlayer motivePlayer;
    TEngMessageBundle bundle;
    TUMotiveCanvas* currentCanvas = nullptr;  // not owned
    std::atomic<bool> playing = false;
    QPointer<QWidget> activeControl;  // not owned
    TTempPanel* tempoPanel = nullptr;  // child control
    TConfig config;
    TInstrumentConf instrumentConf;
    TNewInstrSetListener newSetListener{this};
    TModifyInstrSetListener modifySetListener{this};
    TDeleteInstrSetListener deleteSetListener{this};
    std::atomic<bool> playEnabled = true;
    std::string savedDocument;  // the document text last saved, opened or built
    // A window of its own, like the editor; made on first use.
    std::unique_ptr<TTheoryForm> theoryForm;
    std::unique_ptr<TDynamicHelpThread> demoThread;  // the last demonstration, joined before it goes
    std::unique_ptr<TSelfTestThread> selfTest;       // the last self-test, joined before it goes
    std::unique_ptr<TTestVariantViewThread> variantViewTest;  // likewise, for the variant view

protected:
    // Asks before unsaved work goes; closing the main window ends the run.
    void closeEvent(QCloseEvent* event) override;

private:
    void markSaved();
    // An action that runs body when triggered; what body throws is reported, not
    // passed on to the event loop.
    QAction* makeAction(const char* caption, void (TMainWindow::*body)());
    QAction* makeAction(const char* caption, std::function<void()> body);
    QAction* makeChapterAction(const char* caption, const char* chapterKey);
    // Our own file dialog in that folder of the program folder (made when missing).
    void setUpFileDialog(QFileDialog& dialog, const char* folderName, const char* nameFilters,
                         const char* extension);
    // False when the user cancels; true once the changes are saved or dropped.
    bool keepChangesOrDrop();
    void trace(const char* step) const;
    void createFormControls();
    void cursorDelayTrackBarChange(int level);
    // The canvas showing the motive: the registered one, then the cards'.
    TUMotiveCanvas* canvasOf(const TMotive* motive);
    TUMotiveSet* cardOf(const TMotive* motive) const;
    TUMotiveSet* cardAt(int index) const;
    TUMotiveSet* cardForCanvasId(int canvasId) const;
    TRawPanel* wayResultWithId(int canvasId) const;
    TRawPanel* wayResultShowing(const TMotive* motive) const;
    // The motive of the card `step` cards after (before) the motive's; null off the cards.
    TMotive* neighbourMotive(const TMotive* motive, int step) const;

    [[no_unique_address]] TInstanceCounter<"TMainWindow"> m_instances;
};

// The instrument-set self-test: random sets written to files of a scratch folder
// under the program folder and read back. A mismatch is reported in the message
// box with its pass, and ends the test with false.
inline constexpr const char* kInstrumentSetTestFolder = "instruments_test/";
inline constexpr int kInstrumentSetTestPasses = 50;
bool testInstrumentSets(TMainWindow& window);

// The main window of the run, set by the program entry; the self-tests of the
// Test menu reach the window through it.
extern TMainWindow* MainWindow;
