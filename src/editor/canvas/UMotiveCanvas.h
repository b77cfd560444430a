#pragma once
// The universal motive canvas: the editable staff of one motive (cards, way
// results, the instrument editor's test staff). It adds to the motive canvas the
// editing gestures, handed to one of six mode objects by row and mode; an undo
// history of snapshots browsed with two small buttons in the chord row; the marks
// of sounding notes, which also show the version being played; and dropping a
// motive dragged from another canvas. Also here: TUMotiveCanvasListener and
// TProcessPlayingInterface.

#include "editor/widgets/Buttons.h"
#include "editor/canvas/MotiveCanvas.h"
#include "editor/services/PlaybackEvents.h"
#include "editor/canvas/UMotiveInterface.h"
#include "model/InstanceCounter.h"
#include "model/Motives.h"

#include <atomic>
#include <cstdint>
#include <deque>
#include <memory>
#include <vector>

class QPainter;
class QSinglePointEvent;
class TBaseService;
class TColorPanelListener;
class TDragged;
class TScheme;
class TUMotiveCanvas;

// Told by a canvas about itself; implemented by its holders.
class TUMotiveCanvasListener {
public:
    virtual ~TUMotiveCanvasListener() = default;
    // The new-chord mode changed the motive's chords.
    virtual void canvasChordsChanged(TUMotiveCanvas* canvas) = 0;
    // An editing gesture or a drop chose this canvas.
    virtual void canvasSelected(TUMotiveCanvas* canvas) = 0;
    // The pointer moved over the canvas in note entry.
    virtual void canvasActivated(TUMotiveCanvas* canvas) = 0;
};

// The note row's modes, numbered as the buttons of the note mode row: four ways of
// offering candidate notes, all pitches, and deleting notes.
enum class TNoteMode : std::uint8_t { InTheLine = 0, Arpeggio = 1, Classic = 2, NewWay = 3, AllPitches = 4, Delete = 5 };

// How the message panel shows a note as sounding or silent, on the UI thread. The
// motive id is the undo snapshot that the note was played from.
class TProcessPlayingInterface {
public:
    virtual ~TProcessPlayingInterface() = default;
    virtual void noteStartedPlaying(int motiveId, int noteIndex) = 0;
    virtual void noteStoppedPlaying(int motiveId, int noteIndex) = 0;
};

class TUMotiveCanvas : public TMotiveCanvas, public TButtonListener, public TProcessPlayingInterface {
public:
    static constexpr int kHistoryLimit = 20;
    static constexpr int kNoteRowBottom = 131;   // y above it belongs to the chord row
    static constexpr int kStaffAreaHeight = 153;  // 180 - 27: staff and chord boxes
    static constexpr int kHistoryButtonTop = 135;
    static constexpr int kBackButtonLeft = 3;
    static constexpr int kForwardButtonLeft = 22;
    static constexpr int kHistoryButtonWidth = 17;
    static constexpr int kHistoryButtonHeight = 14;
    static constexpr COLORREF kHistoryButtonFace = 0xE3E3E3;
    static constexpr int kDropMarkerTop = 136;
    static constexpr int kDropMarkerRightMargin = 17;  // the marker's left, from the preferred width

    // The motive gets snapshot id 0 and this canvas as its listener. The service
    // gives the player and the scheme, taken now, and the popup, asked for when
    // needed (the main window makes its motive editor after its first paint).
    TUMotiveCanvas(QWidget* owner, TMotive* motive, TBaseService* service);
    ~TUMotiveCanvas() override;

    // -- Modes. Note modes up to AllPitches enter notes, Delete deletes; chord modes
    // 0, 1 serve the chord row, 2 and 3 both rows. The switch forms repaint when the
    // mode changes.
    void switchNoteMode(TNoteMode mode);
    void setNoteMode(TNoteMode mode);
    void switchChordMode(int mode);
    void setChordMode(int mode);
    void setRhythmMode(int mode);
    TNoteMode getNoteMode() const { return noteMode; }
    int getChordMode() const { return chordMode; }
    int getRhythmMode() const { return rhythmMode; }
    TUMotiveInterface* getNoteRowMode() const { return noteRowMode; }
    TUMotiveInterface* getChordRowMode() const { return chordRowMode; }
    // The mode of the gesture in progress; null when none.
    TUMotiveInterface* getGestureMode() const { return gestureMode; }
    // New popup models of the rows' modes; null when the mode makes none.
    std::unique_ptr<TVariantModel> createNoteModeModel();
    std::unique_ptr<TVariantModel> createChordModeModel();

    // -- Automatic chords: the motive's chords become one chosen chord per measure
    // in the motive's context (the service's); the notes stay. Then the canvas
    // repaints and tells its listeners that the chords changed.
    void generateChords();

    // -- Edit position: the tick the note popup inserts at; -1 none.
    void setEditTime(int tick);
    void clearEditTime();
    int getEditTime() const { return editTime; }

    // -- Undo history, newest first.
    // Stores the motive as the newest snapshot (unless it equals it) and makes the
    // shown content live. False when it only left browsing.
    bool takeSnapshot();
    // Forgets every snapshot and empties the motive; ids start at 0 again.
    void clearHistory();
    // Shows the version with that snapshot id; false when none has it.
    bool showSnapshotById(int id);
    // Steps back or forth as the back or forward button does; false when that
    // button is disabled or the buttons are hidden.
    bool stepHistory(bool back);
    // Ctrl+Z steps back, Ctrl+Shift+Z and Ctrl+Y forth; false for another key or
    // when the step cannot be made. For the staff's keys and the editor's.
    bool stepHistoryByKey(int key, Qt::KeyboardModifiers modifiers);
    // TButtonListener: the back and forward buttons.
    void buttonPressed(QWidget* sender) override;
    void updateHistoryButtons();
    // The snapshot at that position from the newest; null when there is none.
    const TMotive* snapshotAt(int index) const;
    int getHistorySize() const { return static_cast<int>(history.size()); }
    // The position of the snapshot shown; -1 while the live motive is shown.
    int getBrowseIndex() const { return browseIndex; }
    int getNextSnapshotId() const { return nextSnapshotId; }
    TRealButton& getBackButton() { return *backButton; }
    TRealButton& getForwardButton() { return *forwardButton; }
    bool isBackEnabled() const;
    bool isForwardEnabled() const;
    // Hidden buttons are neither drawn nor hit (the instrument editor's staff).
    void setHistoryButtonsShown(bool shown);
    bool areHistoryButtonsShown() const { return historyButtonsShown; }

    // -- Listeners, told in the order they were added; not owned, never removed.
    void addCanvasListener(TUMotiveCanvasListener* listener);
    void notifyChordsChanged();
    void notifyCanvasSelected();
    void notifyCanvasActivated();

    // -- Playback marks. The canvas id routes this canvas's events: 0 .. 38 way
    // results, from 48 the cards, kCurrentCanvasId the registered canvas.
    void setCanvasId(int id) { canvasId.store(id); }
    int getCanvasId() const { return canvasId.load(); }
    // On the player's timer thread, under its lock: only post a TNotePlayingEvent.
    void onNoteOn(int motiveId, int noteIndex) override;
    void onNoteOff(int motiveId, int noteIndex) override;
    // TProcessPlayingInterface, on the UI thread.
    void noteStartedPlaying(int motiveId, int noteIndex) override;
    void noteStoppedPlaying(int motiveId, int noteIndex) override;

    // -- The other hooks of the motive canvas. Every change of the motive, and
    // every version browsed or played onto the staff, is told to the service
    // (motiveEdited).
    void motiveChanged() override;
    void paintToBuffer() override;
    void onPosition(int tick) override;
    void onBeforeEdit() override;

    // -- Gestures, in canvas pixels. Real mouse events end here, and the
    // demonstrations call them directly with the left button held.
    void canvasMouseDown(Qt::MouseButton button, TShiftState shift, int x, int y);
    void canvasMouseMove(TShiftState shift, int x, int y);
    void canvasMouseUp(Qt::MouseButton button, TShiftState shift, int x, int y);
    bool isGestureRunning() const { return gestureRunning; }
    bool isHistoryButtonHeld() const { return historyButtonHeld; }
    // The program cursor id last set on the canvas (crPlay, or none, until a move).
    int getCursorId() const { return cursorId; }

    // -- Dropping the motive of another canvas, dragged by its grip.
    void setDropEnabled(bool enabled);
    bool isDropEnabled() const;
    // Whether a drag from that source may end here: a grip of any motive canvas
    // whose motive has this one's meter and anacrusis (its key may differ).
    bool canvasDragOver(const TDragged* source) const;
    // Takes the notes and chords of a universal canvas's motive of the same meter
    // and anacrusis, cut to this motive: notes starting outside its measure of
    // content go, one running past its end is shortened, chords off its bar lines
    // go. Any other source changes nothing.
    void canvasDragDrop(TDragged* source, int x, int y);

    // -- Painting, for the modes' paint.
    // The motive, the drop marker and the history buttons, shown.
    void paintStandard();
    // The frame in the highlight colour while the canvas has the keyboard focus.
    void drawFocusMark();
    void drawDropMarker();
    void drawHistoryButtons(bool backEnabled, bool forwardEnabled);
    void flushCanvas() { flushBuffer(); }
    QPainter& sharedCanvas() { return bufferCanvas(); }

    // -- Geometry.
    // The tick of the sixteenth cell under x (cells 23 px wide from x 8).
    static int timeAtX(int x);
    // The x of a tick's note head; 0 for a tick outside the motive's measures.
    int xOfTime(int time) const;
    // The tick of the sixteenth under x within the motive, and the pitch position of
    // y clamped to 13 .. 34, or -1 below the staff area.
    void pointToTimeAndPosition(int x, int y, int& time, int& position) const;
    // The screen point where the popup opens: beside the canvas, to the right, or to
    // the left when it would leave the screen on the right.
    void popupOrigin(int& x, int& y) const;
    // The same rule over given numbers: the canvas's screen origin and size, the
    // popup's width and the screen's horizontal extent.
    static void placePopup(int originX, int originY, int canvasWidth, int canvasHeight, int popupWidth,
                           int screenLeft, int screenWidth, int& x, int& y);

    TColorPanelListener* getPopup() const;
    TScheme* getScheme() const { return scheme; }
    TBaseService* getService() const { return service; }

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    // The staff's keys (UMotiveCanvasKeys.cpp): Left, Right move the edit time;
    // Return opens the editor there on the note rows, Shift+Return on the chord
    // row; Ctrl+Z, Ctrl+Shift+Z and Ctrl+Y step through the versions.
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    // A pen's events take the mouse's ways (a pen's press holds no pointer:
    // PointerConfinement.h); taken here, Qt makes no mouse events of them.
    void tabletEvent(QTabletEvent* event) override;
    // A gesture of the hand ends as its release would when the window loses the
    // focus mid-press (another program took it) or a modal dialog blocks it: the
    // release may go elsewhere or be swallowed, and a half gesture would hold the
    // pointer.
    bool event(QEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    // The key's act; false for a key the staff does not take.
    bool keyAct(int key, Qt::KeyboardModifiers modifiers);
    void openEditorByKey(bool chordRow);
    void createHistoryButtons();
    // The history button at (x, y), or null.
    TRealButton* historyButtonAt(int x, int y) const;
    void showSnapshot(int index);
    void postSoundingEvent(int motiveId, int noteIndex, bool on);
    // The hand's gesture ends as its release would, where the release will not come.
    void endInterruptedGesture();
    // The pointer handlers of a mouse's or a pen's events.
    void pointerPressed(const QSinglePointEvent& event);
    void pointerMoved(const QSinglePointEvent& event);
    void pointerReleased(const QSinglePointEvent& event);
    // Runs a handler of a Qt event; an error ends the gesture and is shown, since
    // no exception may leave through the event loop.
    template <typename Handler>
    void guarded(Handler handler);

    TUMotiveInterface* noteRowMode = nullptr;
    TUMotiveInterface* chordRowMode = nullptr;
    TUMotiveInterface* gestureMode = nullptr;
    TScheme* scheme = nullptr;              // not owned
    TBaseService* service = nullptr;        // not owned

public:
    // The six modes live as long as the canvas; the row pointers choose among them.
    TChordUMInterface chordModeObject;
    TChordForEffectUMInterface chordForEffectModeObject;
    TNewChordUMInterface newChordModeObject;
    TDeleteUMInterface deleteModeObject;
    TEditUMInterface editModeObject;
    TChordWithTransferUMInterface chordWithTransferModeObject;

private:
    int editTime = -1;
    TNoteMode noteMode = TNoteMode::InTheLine;
    int rhythmMode = 0;  // 0 .. 3
    int chordMode = 0;   // 0 .. 3
    std::vector<TUMotiveCanvasListener*> canvasListeners;  // not owned
    std::deque<TMotive> history;                           // newest first
    int browseIndex = -1;                                  // -1: live
    int nextSnapshotId = 0;                                // never wraps until clearHistory
    bool historyButtonHeld = false;
    // Read on the player's timer thread.
    std::atomic<int> canvasId{kUnroutedCanvasId};
    bool gestureRunning = false;
    bool handGesture = false;  // the gesture running began with a press of the real pointer
    bool historyButtonsShown = true;
    int cursorId = 0;
    // Never parented: the canvas draws them into its own picture and hit-tests them.
    std::unique_ptr<TRealButton> backButton;
    std::unique_ptr<TRealButton> forwardButton;

    [[no_unique_address]] TInstanceCounter<"TUMotiveCanvas"> m_instances;
};
