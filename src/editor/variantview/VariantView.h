#pragma once
// The candidate picker of the motive editor window: a 480 x 450 view split into
// two halves, each drawn and driven by one strategy (notes or chords). While the
// user chooses in the current half the other half already shows the candidates
// of the next position; pushing the pointer through the middle edge commits the
// choice and moves on. The pointer is confined by the clip engine, and a timer
// keeps edge pushing and delayed previews going while the mouse rests.
//
// The view owns the model it is given, both strategies, the clip engine and the
// timer. Strategies are built with the view they draw for:
// TXPNoteVariantStrategy(TVariantView*), TChordVariantStrategy(TVariantView*).
//
// Coordinates: view-client pixels unless a name says screen. Half 0 is drawn at
// x 0, half 1 at x 239 from the one 240 x 450 back buffer, so the halves share
// column 239; x < 239 is half 0, x > 239 half 1, x = 239 keeps the current half.

#include "editor/drawing/BufferedPanels.h"
#include "editor/variantview/ViewGeometry.h"
#include "editor/variantview/ClipMaker.h"
#include "editor/variantview/ViewCompanions.h"
#include "editor/variantview/ViewPreview.h"
#include "model/InstanceCounter.h"
#include "model/Motives.h"
#include "platform/qt/PointerConfinement.h"

#include <QEvent>
#include <QPoint>
#include <QPointer>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

class QPainter;
class QSinglePointEvent;
class TBaseService;
class TCustomBitmap;
class TFlatButton;
class TRealTimer;
class TScheme;
class TVariantModel;
class TVariantStrategy;

// The strategy factories; the caller owns the result. The note strategy's
// platform tuning follows windowsVersionClass().
std::unique_ptr<TVariantStrategy> createNoteVariantStrategy(TVariantView* view);
std::unique_ptr<TVariantStrategy> createChordVariantStrategy(TVariantView* view);

class TVariantView : public TDblBufferedPanel, public TColorPanelListener {
public:
    static constexpr int kHalfWidth = viewgeometry::kHalfWidth;      // the back buffer: one half
    static constexpr int kViewWidth = 2 * kHalfWidth;
    static constexpr int kViewHeight = viewgeometry::kHalfHeight;
    static constexpr int kMiddleX = viewgeometry::kInnerEdge;        // where half 1 is drawn; shared column
    static constexpr int kColumnWidth = viewgeometry::kColumnWidth;  // the waiting half's column
    // Look-ahead flags: which scheme cursor advances when the pending note is committed.
    static constexpr int kLookAheadTurn = 1;
    static constexpr int kLookAheadDuration = 2;
    // The posted timer message; the post-message panel hands it to timerTick.
    static constexpr QEvent::Type kTimerTickEvent = static_cast<QEvent::Type>(QEvent::User + 207);

    TVariantView(QWidget* owner, TBaseActionInterface* actions, TBaseService* service, QWidget* editorWindow);
    ~TVariantView() override;

    // The buttons of the editor window; each gets its listener.
    void setPlayButton(TFlatButton* button);
    void setModeButton(TFlatButton* button);
    void setCloseButton(TFlatButton* button);
    void setHelpButton(TFlatButton* button);

    // Draws both halves.
    void paintToBuffer() override;

    // TColorPanelListener
    bool hidePopup() override;
    void showPopup(TScheme* scheme, std::unique_ptr<TVariantModel> model, int x, int y) override;
    void showStanding(TScheme* scheme, std::unique_ptr<TVariantModel> model, int x, int y) override;
    void trackMouse(Qt::KeyboardModifiers shift, int x, int y) override;
    TVariantModel* getModel() override { return model.get(); }

    // The view's own mouse handlers (standing editor); demonstrations call them too.
    void viewMouseDown(Qt::MouseButton button, Qt::KeyboardModifiers shift, int x, int y);
    void viewMouseMove(Qt::KeyboardModifiers shift, int x, int y);
    void viewMouseUp();

    // The editor's keys (VariantViewKeys.cpp), also when the editor window's
    // buttons have the focus. False for a key the editor does not take.
    bool keyAct(int key, Qt::KeyboardModifiers modifiers);
    // While a standing editor opened by the keys stands, keys typed into the window
    // they came from are its keys: where the editor is a popup that never takes the
    // keyboard (Wayland), they arrive there.
    bool eventFilter(QObject* watched, QEvent* event) override;

    // Halves
    int getCurrentHalf() const { return currentHalf; }
    int otherHalf() const { return 1 - currentHalf; }
    // The half a view x belongs to, given the current one (x 239 keeps it).
    static int halfAt(int x, int currentHalf);
    // True when the half has no strategy or no candidates.
    bool isHalfEmpty(int half) const;
    // The other half's rowAt, -1 without a strategy.
    int otherHalfRowAt(int y);
    void switchHalf();
    // The half's strategy paints into the back buffer, which is then shown at x 0 or 239.
    void drawHalf(int half);
    void drawHalves();
    // Height of the column copies: the whole half, so that the lowest candidate row
    // (position 13 at y 430) lies inside them too.
    static int getColumnHeight() { return kViewHeight; }
    // The client origin in screen pixels.
    void getScreenOrigin(int& x, int& y) const;
    // Clip 0 := the whole view.
    void addViewClip();
    // Makes the window system report a mouse move; nothing on this platform class.
    void nudgeCursor();

    TVariantStrategy* getStrategy(int half) const { return strategies[half & 1].get(); }
    TVariantStrategy* getCurrentStrategy() const { return getStrategy(currentHalf); }
    TVariantStrategy* getOtherStrategy() const { return getStrategy(otherHalf()); }

    // Drawing surfaces. The back buffer (240 x 450) takes one half at a time; the
    // two 30-pixel columns keep the waiting half's column framed and unframed.
    TCustomBitmap& getBackBuffer() { return *backBuffer; }
    QPainter& getBackCanvas() { return *backCanvas; }
    TCustomBitmap& getPianoOffScreen() { return *pianoOffScreen; }
    TCustomBitmap& getFirstLineOffscreen() { return *firstLineOffscreen; }
    // The picture on screen, for drawing straight onto the view (a duration line, a
    // column, a row mark) without going through the back buffer. The view repaints
    // from it at the next paint; showViewCanvas brings an area to the screen at once.
    QPainter& getViewCanvas();
    void showViewCanvas(int x, int y, int width, int height);
    const QImage& getScreenImage() const;

    // What sounds while the user chooses: notes, chords and clicks.
    TViewPreview& getPreview() { return preview; }

    // After the model moved (in-view menu, mode button): both halves start afresh at
    // its position: the current one empty, the other with the candidates there.
    void refreshHalves();
    // The editor window's caption shows the text of a hint key. Every pointer move
    // without a press hovers the menu, so the service is asked only on a change.
    void showEditorCaption(const std::string& hintKey);
    // The mode button names the mode it switches to.
    void updateModeButton();
    void closeEditor() override;
    // The editor closes when its model refers to the motive, and the half memory
    // forgets it.
    void letGoOf(const TMotive& motive) override;
    // Ends a press without entering anything: the timer stops and the pointer is
    // free again. For a window that closes, hides or loses the focus mid-press,
    // and the first step of every release.
    void releasePointer();
    void createStrategies();
    void deleteStrategies();
    void deleteModel();
    // The previous model is deleted.
    void setModel(std::unique_ptr<TVariantModel> newModel);

    TScheme* getScheme() const { return scheme; }
    TBaseService* getBaseService() const { return baseService; }
    TBaseActionInterface* getActionInterface() const { return actionInterface; }
    QWidget* getEditorWindow() const { return editorWindow; }
    TClipMaker& getClipMaker() { return clipMaker; }
    TRealTimer& getTimer() { return *timer; }

    int getLookAheadFlags() const { return lookAheadFlags; }
    void setLookAheadFlags(int flags) { lookAheadFlags = flags; }
    bool isDemoMode() const { return demoMode != 0; }
    void setDemoMode(bool value) { demoMode = value ? 1 : 0; }
    bool isPressing() const { return pressing != 0; }
    // A press of the view's own (the standing editor's), not a card's drag.
    bool isOwnPressing() const { return pressing != 0 && ownPress != 0; }
    // The note strategy counts every pass into the other half.
    void raisePassCount() { ++passCount; }
    int getPassCount() const { return passCount; }

    // For the main window.
    // One posted timer message: the current strategy's tick, or the timer stops
    // when the editor window is hidden. Once the pointer has stood still a while
    // and nothing timed runs, the ticks would change nothing: the timer rests
    // until the next move or press.
    // The timer runs only while a button is down in the view or a drag from a
    // canvas is on; every pointer move of the press wakes it.
    void timerTick();
    bool isViewTimerRunning() const;
    static constexpr int kRestBeforeQuietMs = 300;
    void stopViewTimer();
    void releaseModel();
    // The next show starts in half 0.
    void resetHalfMemory();

    // For the self-test: the view point of the current half's menu item (note item
    // index for a note model, chord item index for a chord model); (-1, -1) when
    // there is none.
    QPoint getCandidatePoint(int noteItemIndex, int chordItemIndex);

protected:
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    // A pen's taps as the mouse's clicks (taken here, Qt makes no mouse events of them).
    void tabletEvent(QTabletEvent* event) override;

private:
    // Timer thread: posts one tick unless one is still waiting.
    void onViewTimer();
    void startViewTimer();
    // A move during a press starts a resting timer again: pushes and the Ctrl
    // previews go on while the hand holds still after it.
    void wakeViewTimer();
    // What a popup and a standing editor share: the window shown at the screen
    // point over the model, both halves laid out, the previews of the context.
    // A held popup also places the pointer, holds it and starts the timer; a
    // pen's press shows it unheld and stands it at the release.
    void openOver(TScheme* newScheme, std::unique_ptr<TVariantModel> newModel, int x, int y, bool held);
    // The window stays as a standing editor: the menu stands by the entry, the
    // card beside the editor, the main window waits.
    void stand();
    // A standing editor takes the keys typed where the keyboard is now (unless it
    // already has them): eventFilter hands them on, closeEditor gives the focus back.
    void takeKeysFromFocus();
    // A key that edits: the first one since the editor opened, or since the
    // staff's versions were stepped, takes the undo snapshot a press takes.
    bool keyEdit(bool (TVariantStrategy::*edit)());
    // Ctrl+Z and the like on the staff of the model's motive; the halves follow.
    bool historyKey(int key, Qt::KeyboardModifiers modifiers);
    void showWindowAt(int x, int y);
    void chooseStartHalf();
    void placeCursorAtStart();
    // Releases the confinement and forgets the clip listeners and the current clip.
    void freeCursor();
    // A mouse's or a pen's press, move or release.
    void pointerEvent(const QSinglePointEvent& event);
    void setClipListener(TVariantStrategy* strategy);
    void clearSoundingMarks();

    std::unique_ptr<TVariantModel> model;
    TBaseService* baseService;
    TBaseActionInterface* actionInterface;
    TScheme* scheme = nullptr;  // not owned
    std::unique_ptr<TVariantStrategy> strategies[2];
    std::unique_ptr<TCustomBitmap> pianoOffScreen;
    std::unique_ptr<TCustomBitmap> firstLineOffscreen;
    std::uint8_t currentHalf = 0;
    QPoint savedCursor;  // screen
    QWidget* editorWindow;
    TViewPreview preview;
    TClipMaker clipMaker;
    std::unique_ptr<TRealTimer> timer;
    int lookAheadFlags = 0;
    std::uint8_t demoMode = 0;
    // Half memory: a second show after exactly one pass starts in the other half.
    int rememberedPosition = -1;
    std::uint8_t startedInHalf1 = 1;
    TMotive* rememberedMotive = nullptr;  // compared only, never followed
    int passCount = 0;
    TFlatButton* playButton = nullptr;
    TFlatButton* modeButton = nullptr;
    TFlatButton* closeButton = nullptr;
    TFlatButton* helpButton = nullptr;
    TCloseButtonListener closeListener;
    TModeButtonListener modeListener;
    TSGIPlayButtonListener playListener;
    THelpButtonListener helpListener;
    std::uint8_t pressing = 0;
    std::uint8_t ownPress = 0;
    std::uint8_t noSwitchSinceShow = 0;
    std::uint8_t keyEditSnapshotted = 0;  // the keys' snapshot since the open or the last version step
    QPointer<QWidget> focusBeforeStanding;  // where the keyboard goes back to when the editor closes
    QPointer<QWidget> keysWindow;           // the window the keys came from, while the editor stands
    std::optional<QPoint> penAt;  // where a pen's drag from a card last was (view pixels)
    // The hint key last shown, none before the first; the view is the caption's only writer.
    std::optional<std::string> editorCaption;

    std::unique_ptr<TCustomBitmap> screenImage;  // what the view shows
    std::atomic<bool> tickPending{false};        // a posted tick not yet handled
    platform::ScreenPoint lastTickPointer{-1, -1};  // where the pointer stood at the last tick
    std::optional<std::chrono::steady_clock::time_point> restingSince;  // the pointer unchanged since
    [[no_unique_address]] TInstanceCounter<"TVariantView"> m_instances;
};
