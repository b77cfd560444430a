#pragma once
// TMainWindow: the one window of the run. It owns the shared objects (the piece,
// the scheme, the MIDI output, the live motive player, the message bundle, the
// configuration and the instrument set), builds the controls, serves every
// component through the interface it was given, and tears everything down in a
// fixed order. Its public face is the interfaces it implements and what the Test
// menu needs, a group each; the private part is grouped by concern. Each group
// names the file that implements it. Tests reach beyond the interfaces only
// through TMainWindowProbe (tests/support/MainWindowProbe.h).

#include "app/background/RunSlot.h"
#include "app/documents/Documents.h"
#include "app/documents/Recovery.h"
#include "app/demo/DynamicHelpThread.h"
#include "app/window/Config.h"
#include "app/background/ForHelpService.h"
#include "app/window/MainWindowButtonListeners.h"
#include "app/window/MessagePanel.h"
#include "editor/period/NavigationTree.h"
#include "editor/period/PeriodPanel.h"
#include "editor/services/BaseActionInterface.h"
#include "editor/services/BaseService.h"
#include "editor/services/PeriodPanelScrollerListener.h"
#include "editor/variantview/ViewCompanions.h"
#include "editor/ways/PanelChooser.h"
#include "editor/widgets/ButtonGroupPanels.h"
#include "editor/widgets/Buttons.h"
#include "editor/widgets/InputPanels.h"
#include "engine/Scheme.h"
#include "engine/VariantModelAssistant.h"
#include "model/Composition.h"
#include "model/InstanceCounter.h"
#include "model/MessageBundle.h"
#include "model/Player.h"
#include "model/ProgramFolders.h"
#include "platform/qt/UiThreadCalls.h"
#include "sound/InstrumentConf.h"
#include "sound/MotivePlayer.h"

#include <QMainWindow>
#include <QPointer>

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class QAction;
class QComboBox;
class QLabel;
class QMessageBox;
class QMenu;
class QMenuBar;
class QSlider;
class TEffectMotivePanel;
class TRawPanel;
class TTheoryForm;
class TWMotiveEditor;
struct TPieceOutline;

inline constexpr const char* kEmptySetName = "";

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
                    public TPlaybackRoutes,
                    public TCardMenuListener {
public:
    static constexpr int kClientWidth = 1016;
    static constexpr int kClientHeight = 641;
    static constexpr int kWayCount = 13;
    // The way panels in creation order (sequence up, sequence down, variation,
    // repeat, piece, rhythm, other, then the relative ones in the same order).
    using TWayPanels = std::array<std::unique_ptr<TEffectMotivePanel>, kWayCount>;

    // ---- Construction and teardown (MainWindow.cpp)

    // Builds everything; a glyph sheet that cannot be loaded ends construction
    // with a platform::Exception.
    explicit TMainWindow(QWidget* owner = nullptr);
    ~TMainWindow() override;
    // What keeps the unsaved piece safe, told of every edit here: the program's
    // start has it offer what other copies left, and a kill has it keep the piece.
    TRecovery& getRecovery() { platform::assertUiThread(); return recovery; }

    // ---- TBaseService (MainWindowServices.cpp): what the editing components ask.

    TPlayer* getPlayer() override { platform::assertUiThread(); return &player; }
    TMotivePlayer* getMotivePlayer() override { platform::assertUiThread(); return &motivePlayer; }
    TMotiveAndListenerPair getMotiveAndListenerPair(const TMotive* motive) override;
    TColorPanelListener* getEditorColorPanelListener() override;
    void playMotive(const TMotive* motive, TMotivePlayerListener* listener) override;
    TScheme* getScheme() override { platform::assertUiThread(); return &scheme; }
    const TMessageBundle* getMessageBundle() override { platform::assertUiThread(); return &bundle; }
    TPeriodData* getPeriodData() override { platform::assertUiThread(); return &periodData; }
    void selectWayTab(int index) override;
    // Also on the timer threads (see TBaseService): unchecked. The panel is made
    // before any timer runs and goes after they have stopped.
    QWidget* getPostMessagePanel() override { return messagePanel.get(); }
    bool isEditorVisible() override;
    TUMotiveCanvas* setCurrentCanvas(QWidget* control) override;
    int getMotiveCardCount() override;
    int getEditorWidth() override;
    int getCursorDelay() override;
    TInstrumentConf* getInstrumentConf() override { platform::assertUiThread(); return &instrumentConf; }
    void setEditorCaption(const std::string& hintKey) override;
    // Also TForHelpService's.
    void setMainWindowEnabled(bool enabled) override;
    void scrollCardBesideEditor(const TMotive* motive, const TMotive* reference) override;
    TMotivePlayerListener* getPlayerListenerOf(const TMotive* motive) override;
    TMotive* getNextMotive(const TMotive* motive) override;
    TMotive* getPreviousMotive(const TMotive* motive) override;
    void setCursorToMotiveStart(const TMotive* motive) override;
    void setCursorTime(const TMotive* motive, int tick) override;
    TVariantModelAsistent* getVariantModelAsistent() override { platform::assertUiThread(); return this; }
    std::unique_ptr<TVariantModel> getNoteVariantModel(TMotive* motive) override;
    std::unique_ptr<TVariantModel> getChordVariantModel(TMotive* motive) override;
    void setActiveControl(QWidget* control) override { platform::assertUiThread(); activeControl = control; }
    bool enableActiveControl(bool enabled) override;
    bool isTheoryFormVisible() override;
    void closeTheoryForm() override;
    void motiveGoes(const TMotive& motive) override;
    // The piece may have changed: kept safe soon (MainWindowDocuments.cpp).
    void motiveEdited(const TMotive* motive) override;

    // ---- TVariantModelAsistent (MainWindowServices.cpp; the rest are the
    // TBaseService operations above)

    void setContrastMotive(const TMotive* motive) override;
    void rhythmSchemeFromMotive(const TMotive* motive, int position, int start) override;

    // ---- TPeriodPanelScrollerListener, TPeriodDataListener, TTempPanelListener
    // (MainWindowServices.cpp): the period panel, the piece and the tempo panel.

    void periodPanelScrolled() override {}
    void periodChanged() override;
    void tempoChanged(int tempo) override;
    void nameChanged(std::string name) override;
    void tempoChosen(int tempo) override;

    // ---- TPlayEnabler and TMotivePlayerStopListener: told on the player's timer
    // thread too.

    void setPlayEnabled(bool enabled) override { playEnabled = enabled; }
    void playbackStopped() override { playing = false; }

    // ---- TPlaybackRoutes (MainWindowServices.cpp): the message panel's
    // addressees by canvas id.

    TProcessPlayingInterface* noteTarget(int canvasId) override;
    void showMotivePlaying(int canvasId, bool started) override;
    bool isPlayEnabled() override { return playEnabled; }
    void viewTimerTick() override;

    // ---- TCardMenuListener (MainWindowKeyboard.cpp): the Menu key or Shift+F10 on
    // a card opens its menu: "Develop by" each way (the drop of the card's grip on
    // the way's tab) and "Put back" (the drop of the grip the keyboard took on the
    // card).

    void cardMenuAsked(TUMotiveSet& card) override;

    // ---- TForHelpService (MainWindowServices.cpp; the export in
    // MainWindowDocuments.cpp): what the demonstrations and self-tests ask.

    std::vector<TUMotiveSet*> getMotiveCards() override;
    TPeriodPanel* getPeriodPanel() override { platform::assertUiThread(); return periodPanel.get(); }
    // Unchecked: the documents' entries check their thread themselves.
    TDocuments& getDocuments() override { return documents; }
    bool exportMidiFile(const std::string& fileName) override;
    // The piece as a MusicXML score; a failure is shown and leaves any old file whole.
    bool exportMusicXmlFile(const std::string& fileName);
    TVariantView* getEditorView() override;
    void enableWindows(bool enabled) override;
    void markPlaying() override;
    bool isPlaybackFinished() override { platform::assertUiThread(); return !playing; }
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

    // ---- TBaseActionInterface: the user's actions. Documents in
    // MainWindowDocuments.cpp, demonstrations in MainWindowDemos.cpp, the rest in
    // MainWindowActions.cpp.

    void doNew() override;
    void doSave() override;
    void doSaveAs() override;
    void doOpen() override;
    void doExportToMid() override;
    void doExportToMusicXml() override;
    // Appends every card's motive, in period order, behind what is still queued.
    void doPlayAll() override;
    void doStopPlay() override;
    // Another MIDI output; on failure the configured device is opened again.
    void doNewMidiDevice() override;
    void doDemoSelectNotes() override;
    void doDemoSelectChord() override;
    void doDemoSimpleEffect() override;
    void doDemoRelEffect() override;
    void doAbout() override;
    void showMainWindow() override { platform::assertUiThread(); setVisible(true); }
    // The home page in the user's browser: the local manual's contents.
    void openHomePage() override;
    void showHelpChapter(std::string chapterKey) override;
    void showTheoryForm() override;

    // ---- TButtonListener (MainWindowActions.cpp): the toolbar's buttons by id.

    void buttonPressed(QWidget* sender) override;

    // ---- The Test menu (MainWindowTestMenu.cpp). Its items are hidden; the
    // self-tests live in a library of their own that only the program links
    // (app/selftest), which installs what each item runs under the item's name.
    // A threaded self-test takes the run slot, one at a time and never beside a
    // demonstration. What the installed runs need of the window besides its
    // service faces is here too.

    enum class TTestMenuItem {
        Universal, Scroll, NewDialog, SaveOpen, Effect, Instruments, FromNote, FromChord, FromChordNoModeChange
    };
    // The item's name: its caption in the menu.
    static const char* testMenuItemName(TTestMenuItem item);
    using TTestMenuRun = std::function<void(TMainWindow&)>;
    // The runs by item name; a name that is no item's is refused
    // (std::invalid_argument) and nothing is installed.
    void installTestMenu(std::map<std::string, TTestMenuRun> runs);
    // Runs what is installed for the item; nothing when nothing is.
    void runTestMenuItem(TTestMenuItem item);
    // False, with a message naming what runs, while a demonstration or self-test
    // runs; otherwise the finished one is dropped and a self-test may start.
    bool maySelfTestStart(const std::string& name);
    // Starts the self-test in the run slot (a QThread with getName() and
    // requestStop()). False when it could not start.
    template <class Run>
    bool startSelfTest(std::unique_ptr<Run> test)
    {
        if (!maySelfTestStart(test->getName()))
            return false;
        backgroundRun.start(std::move(test), TRunSlot::TKind::SelfTest);
        return true;
    }
    bool isSelfTestRunning() const;
    // The way self-test drives the panels themselves and leaves foreign keys and
    // meters on them; updateWayPanelsContext gives them the piece's again
    // (MainWindowLayout.cpp).
    const TWayPanels& getWayPanels() const { return wayPanels; }
    void updateWayPanelsContext();

protected:
    // Asks before unsaved work goes; closing the main window ends the run
    // (MainWindow.cpp).
    void closeEvent(QCloseEvent* event) override;
    // The built-in synthesizer's failure, posted from its opening thread (MainWindow.cpp).
    bool event(QEvent* event) override;
    // Tab and Shift+Tab anywhere in the window: the next or previous of the
    // window's stops, round (MainWindowKeyboard.cpp).
    bool focusNextPrevChild(bool next) override;

private:
    // What tests and benchmarks reach beyond the service faces (tests/support).
    friend class TMainWindowProbe;
    // The instrument-set buttons trigger the window's actions.
    template <TInstrSetAction Action, ClassName TraceName>
    friend class TInstrSetButtonListener;

    static constexpr int kPeriodPanelWidth = 856;

    // ---- Construction and teardown (MainWindow.cpp)

    // Each step of construction and teardown names itself here when set (tests
    // follow the order through it).
    static inline void (*stepTrace)(const char* step) = nullptr;
    void trace(const char* step) const;
    // The motive editor, made on first use (or once the window is painted).
    TWMotiveEditor& ensureEditor();
    // What follows a device's failure to open, at once or, for the built-in
    // synthesizer, which opens in the background, when its failure comes to the
    // user-interface thread: the failure is told (not when Quiet), then the chooser
    // is offered (start-up's device) or the configured device opened again (a
    // device chosen in the options).
    enum class TDeviceFailure { OfferChooser, Tell, TellAndReopen, Quiet };
    struct TDeviceOpen {
        int device = -1;
        TDeviceFailure then = TDeviceFailure::Quiet;
        int configured = -1;  // the configured device when it was asked for: a choice stored
                              // before its failure came is taken back
    };
    // False when the device failed at once (what follows has been done).
    bool openMidiDevice(int device, TDeviceFailure then);
    void openConfiguredMidiDevice();
    // The player closed after the failure of the device last asked for.
    void midiDeviceFailed();
    // On the user-interface thread, told by the player's failure listener; the
    // instrument set then goes to the device open instead, if any.
    void backgroundDeviceFailed();
    // The device dialog: the chosen index, or -1 when the user cancels.
    int chooseMidiDevice(int currentDevice);
    void showCursorDelay();
    void cursorDelayTrackBarChange(int level);
    void loadCustomCursors();
    void connectListeners();
    void createPostMessagePanel();
    // The demonstration or self-test in the run slot is asked to stop and joined.
    void stopBackgroundRun();
    bool isDemonstrationRunning() const;
    // Holds the running demonstration still while it lives (nothing when none
    // runs, or once it has been stopped and dropped); holds nest.
    class TDemonstrationHold : public TDocumentsHost::THold {
    public:
        explicit TDemonstrationHold(TMainWindow& window);
        ~TDemonstrationHold() override;
        TDemonstrationHold(const TDemonstrationHold&) = delete;
        TDemonstrationHold& operator=(const TDemonstrationHold&) = delete;

    private:
        QPointer<TDynamicHelpThread> demo;
    };

    // ---- Lookups behind the service faces (MainWindowServices.cpp): the canvas
    // showing the motive (the registered one, then the cards'), the cards and way
    // results by motive, index and canvas id.

    TUMotiveCanvas* canvasOf(const TMotive* motive);
    TUMotiveSet* cardOf(const TMotive* motive) const;
    TUMotiveSet* cardAt(int index) const;
    TUMotiveSet* cardForCanvasId(int canvasId) const;
    TRawPanel* wayResultWithId(int canvasId) const;
    TRawPanel* wayResultShowing(const TMotive* motive) const;
    // The motive of the card `step` cards after (before) the motive's; null off the cards.
    TMotive* neighbourMotive(const TMotive* motive, int step) const;
    // The canvas of the piece's first card; null while the piece has no card.
    TUMotiveCanvas* firstCardCanvas();
    // The first card's motive gets automatic chords; nothing without a card.
    void generateFirstChords();

    // ---- Documents (MainWindowDocuments.cpp): TDocuments keeps the piece as a
    // document; the File menu's actions go to it, and it reaches the window
    // through this link. The export as a standard MIDI file stays here: it needs
    // the cards.

    class TDocumentsLink : public TDocumentsHost {
    public:
        explicit TDocumentsLink(TMainWindow& window) : window(window) {}
        QWidget* dialogOwner() override { return &window; }
        int ask(QMessageBox& question) override;
        void tell(const std::string& text, const std::string& caption) override;
        std::unique_ptr<THold> holdDemonstration() override;
        void stopDemonstration() override;
        void stopPlaying() override;
        void pieceGoes() override;
        std::optional<TPieceOutline> chooseNewPiece() override;
        void newPieceBuilt() override;
        void showOwner() override;

    private:
        TMainWindow& window;
    };

    // ---- Layout (MainWindowLayout.cpp): the controls at their places, the way
    // panels with their tabs, and the period panel, rebuilt with every piece.

    void createFormControls();
    void createTempoPanel();
    void createWayPanels();
    void createWayChoosers();
    void createHowToPanel();
    // Lays the tabs first..last out in columns of two from x; the x after them.
    int layoutChooserColumns(QWidget* panel, int first, int last, int x);
    void collectWayResults();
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
    void rebuildPeriodPanel();
    void deletePeriodPanel();

    // ---- Actions and menus (MainWindowActions.cpp): one QAction per user action,
    // shared by menu item, shortcut and toolbar button.

    void createActions();
    void createMenus();
    void createToolbar();
    void placeToolbarButton(TFlatButton* button, int left, int width, const char* hintKey, int top = 0);
    // An action that runs body when triggered; what body throws is reported, not
    // passed on to the event loop.
    QAction* makeAction(const char* caption, void (TMainWindow::*body)());
    QAction* makeAction(const char* caption, std::function<void()> body);
    QAction* makeChapterAction(const char* caption, const char* chapterKey);
    // The manual window, made on first use.
    void ensureTheoryForm();
    void deleteTheoryForm();

    // ---- The keyboard (MainWindowKeyboard.cpp): the window's stops in Tab order
    // (the cards as one, the play buttons as one, the three mode rows, the tempo's
    // name and value, the instrument set and its buttons, the way tabs as one, the
    // shown way's results) and the cards' menu.

    struct TFocusStop {
        std::function<bool(const QWidget* focus)> holds;  // whether the focus is in the stop
        std::function<void()> enter;                      // gives the stop the focus
    };
    std::vector<TFocusStop> focusStops();
    // The card's menu as cardMenuAsked opens it.
    std::unique_ptr<QMenu> cardMenu(TUMotiveSet& card);

    // ---- Instrument sets (MainWindowInstruments.cpp): the set actions, the set
    // combo box (the user's choices only) and the set editor on a name, after which
    // the configured set is loaded again.

    void NewInstrExecute();
    void ModifyInstrExecute();
    void DeleteInstrExecute();
    void createInstrumentSetButtons();
    // The action of an instrument-set button.
    QAction* instrSetAction(TInstrSetAction which) const;
    void loadConfiguredInstrumentSet();
    void applyInstrumentSet();
    void instrListChange();
    void connectInstrumentList();
    void editInstrumentSet(const std::string& name);

    // ---- Demonstrations (MainWindowDemos.cpp). A demonstration takes the run
    // slot; what ran there before is stopped and joined first.

    void startDemo(std::unique_ptr<TDynamicHelpThread> demo);
    // Drags are recorded and replayed at this track-bar level.
    static constexpr int kDemoCursorDelayLevel = 4;

    // ---- The Test menu (MainWindowTestMenu.cpp): the hidden menu, built from the
    // items' names.

    void createTestMenu(QMenuBar* bar);

    // ---- Members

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
    QAction* exportToMusicXml = nullptr;
    QAction* quitAction = nullptr;  // closes the window, as its close box does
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

    // The destructor stops the background run and the player, then takes down the
    // editor, the way panels, the tree, the period panel, the message panel and the
    // manual window in that order (MainWindow.cpp); the other members follow in the
    // reverse order of their declaration.
    std::unique_ptr<TWMotiveEditor> editor;  // a window of its own, made by ensureEditor; null until then
    std::unique_ptr<TMessagePanel> messagePanel;
    std::unique_ptr<TNavigationTree> navigationTree;  // child; deleted in the teardown's order
    // Children owned here, deleted right after the editor in the teardown.
    TWayPanels wayPanels;
    TMotivePanelChooserGroup chooserGroup;  // the way tabs
    std::vector<TRawPanel*> wayResults;     // the 39 results in canvas-id order; not owned
    std::unique_ptr<TPeriodPanel> periodPanel;        // child; replaced with every new piece
    TInsertNotesButtonGrpPanel* noteModeRow = nullptr;  // children of the editor tool panel
    TRythmButtonGrpPanel* rhythmModeRow = nullptr;
    TChordButtonGrpPanel* chordModeRow = nullptr;
    TPeriodData periodData;
    TScheme scheme;
    TPlayer player;
    TDeviceOpen deviceOpen;  // the device last asked for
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
    TDocumentsLink documentsLink{*this};
    TDocuments documents{periodData, bundle, documentsLink};
    TRecovery recovery{documents, documentsLink};
    // A window of its own, like the editor; made on first use.
    std::unique_ptr<TTheoryForm> theoryForm;
    // The demonstration or self-test that runs, or the last one, joined before it goes.
    TRunSlot backgroundRun;
    std::map<std::string, TTestMenuRun> testMenuRuns;  // installed by the program's self-test library

    [[no_unique_address]] TInstanceCounter<"TMainWindow"> m_instances;
};
