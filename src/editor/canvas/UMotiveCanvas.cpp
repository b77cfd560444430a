#include "editor/canvas/UMotiveCanvas.h"

#include "editor/accessibility/Accessibility.h"
#include "editor/services/BaseService.h"
#include "editor/drawing/Bitmaps.h"
#include "editor/drawing/Cursors.h"
#include "editor/drawing/Glyphs.h"
#include "editor/variantview/ViewCompanions.h"
#include "engine/AutomaticChords.h"
#include "model/Utilities.h"
#include "platform/qt/UiThreadCalls.h"
#include "platform/qt/WindowPlacement.h"
#include "sound/MotivePlayer.h"

#include <QApplication>
#include <QDropEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScreen>
#include <QTabletEvent>

#include <algorithm>
#include <climits>
#include <exception>

namespace {

constexpr const TButtonGlyphs& kButtonGlyphs = glyphRects.buttonGlyphs;

// Staff geometry: sixteenth cells 23 px wide from x 8; pitch positions 5 px high
// upward from the staff area's bottom, which is position 6.
constexpr int kCellLeft = 8;
constexpr int kCellWidth = 23;
constexpr int kSixteenth = 30;
constexpr int kPositionHeight = 5;
constexpr int kBottomPosition = 6;
constexpr int kLowestMelodyPosition = 13;
constexpr int kHighestMelodyPosition = 34;
constexpr int kChordRowHeight = 27;

// A motive of another meter or anacrusis has another form: its notes and chords
// would stand elsewhere in this one. The key may differ: pitches and chords are
// degrees of the key, and the motive takes this one's.
bool sameForm(const TMotive& a, const TMotive& b)
{
    return a.measure.getBeatsPerMeasure() == b.measure.getBeatsPerMeasure() &&
           a.measure.getBeatValue() == b.measure.getBeatValue() && a.zatakt == b.zatakt;
}

// Keeps what lies inside the motive: notes that start within its one measure of
// content, cut at its end; chords on the bar lines of its measures. Nothing is
// extended.
void cutToMotive(TMotive& motive)
{
    const int start = motive.getStartTime();
    const int end = motive.getEndTime();
    std::erase_if(motive.notes, [&](const TNote& note) { return note.time < start || note.time >= end; });
    for (TNote& note : motive.notes)
        if (note.duration > end - note.time)
            note.duration = static_cast<short>(end - note.time);
    const int chordsEnd = motive.getMeasureCount() * motive.measure.getLength();
    std::erase_if(motive.chords, [&](const TChord& chord) {
        return chord.time < 0 || chord.time >= chordsEnd || !motive.measure.isBarStart(chord.time);
    });
}

}  // namespace

TUMotiveCanvas::TUMotiveCanvas(QWidget* owner, TMotive* motive, TBaseService* service)
    : TMotiveCanvas(owner, motive, service->getMotivePlayer()), scheme(service->getScheme()), service(service),
      chordModeObject(this), chordForEffectModeObject(this), newChordModeObject(this), deleteModeObject(this),
      editModeObject(this), chordWithTransferModeObject(this)
{
    // The plain canvas set the PLAY cursor; it stays until a move sets a mode's.
    cursorId = player != nullptr ? crPlay : 0;
    // Hover moves drive the edit line and the cursor.
    setMouseTracking(true);
    // The keys work the staff once a click or the window's Tab chain gives it the focus.
    setFocusPolicy(Qt::ClickFocus);
    setDropEnabled(true);
    motive->historyId = nextSnapshotId;
    setNoteMode(TNoteMode::NewWay);
    setChordMode(0);
    setRhythmMode(0);
    createHistoryButtons();
}

TUMotiveCanvas::~TUMotiveCanvas()
{
    // Whoever owns the motive lets it go with this canvas or right after it.
    if (motive != nullptr && service != nullptr)
        service->motiveGoes(*motive);
}

void TUMotiveCanvas::createHistoryButtons()
{
    backButton = std::make_unique<TRealButton>(nullptr, kButtonGlyphs.historyBack, kButtonGlyphs.historyBackDisabled,
                                               0, false);
    forwardButton = std::make_unique<TRealButton>(nullptr, kButtonGlyphs.historyForward,
                                                  kButtonGlyphs.historyForwardDisabled, 0, false);
    for (TRealButton* button : {backButton.get(), forwardButton.get()}) {
        button->resize(kHistoryButtonWidth, kHistoryButtonHeight);
        button->faceColour = kHistoryButtonFace;
        button->listener = this;
    }
    updateHistoryButtons();
}

// ---------------------------------------------------------------------------
// Modes

void TUMotiveCanvas::switchNoteMode(TNoteMode mode)
{
    if (mode == noteMode)
        return;
    setNoteMode(mode);
    paintToBuffer();
}

void TUMotiveCanvas::setNoteMode(TNoteMode mode)
{
    if (mode <= TNoteMode::AllPitches)
        noteRowMode = &editModeObject;
    else if (mode == TNoteMode::Delete)
        noteRowMode = &deleteModeObject;
    noteMode = mode;
}

void TUMotiveCanvas::switchChordMode(int mode)
{
    if (mode == chordMode)
        return;
    setChordMode(mode);
    paintToBuffer();
}

void TUMotiveCanvas::setChordMode(int mode)
{
    switch (mode) {
    case 0:
        chordRowMode = &chordWithTransferModeObject;
        break;
    case 1:
        chordRowMode = &chordModeObject;
        break;
    case 2:
        // The relative ways' results start from chords: both rows enter them.
        noteRowMode = chordRowMode = &newChordModeObject;
        break;
    case 3:
        noteRowMode = chordRowMode = &chordForEffectModeObject;
        break;
    default:
        break;
    }
    chordMode = mode;
}

void TUMotiveCanvas::setRhythmMode(int mode)
{
    rhythmMode = mode;
}

std::unique_ptr<TVariantModel> TUMotiveCanvas::createNoteModeModel()
{
    return noteRowMode->createModel();
}

std::unique_ptr<TVariantModel> TUMotiveCanvas::createChordModeModel()
{
    return chordRowMode->createModel();
}

// ---------------------------------------------------------------------------
// Edit position

void TUMotiveCanvas::setEditTime(int tick)
{
    editTime = tick;
    paintToBuffer();
    accessibility::editPositionChanged(this);
}

void TUMotiveCanvas::clearEditTime()
{
    if (editTime == -1)
        return;
    editTime = -1;
    paintToBuffer();
    accessibility::editPositionChanged(this);
}

// ---------------------------------------------------------------------------
// Undo history

bool TUMotiveCanvas::takeSnapshot()
{
    if (browseIndex >= 0) {
        // The browsed content becomes the live state; it is in the history already.
        browseIndex = -1;
        motive->historyId = nextSnapshotId;
        updateHistoryButtons();
        return false;
    }
    if (!history.empty() && history.front() == *motive)
        return true;
    history.emplace_front(*motive);
    history.front().historyId = nextSnapshotId;
    ++nextSnapshotId;
    // The live motive is a version of its own, newer than every snapshot.
    motive->historyId = nextSnapshotId;
    if (history.size() > static_cast<std::size_t>(kHistoryLimit))
        history.pop_back();
    browseIndex = -1;
    updateHistoryButtons();
    return true;
}

void TUMotiveCanvas::clearHistory()
{
    history.clear();
    motive->clear();
    browseIndex = -1;
    nextSnapshotId = 0;
    motive->historyId = 0;
    updateHistoryButtons();
    paintToBuffer();
}

bool TUMotiveCanvas::showSnapshotById(int id)
{
    if (id == motive->historyId)
        return true;
    bool stored = false;
    if (browseIndex < 0 && !motive->isEmpty()) {
        // Keep the live state before another version replaces it on the staff.
        takeSnapshot();
        stored = true;
    }
    for (std::size_t i = 0; i < history.size(); ++i) {
        if (history[i].historyId == id) {
            showSnapshot(static_cast<int>(i));
            return true;
        }
    }
    if (stored) {
        browseIndex = 0;
        updateHistoryButtons();
    }
    return false;
}

void TUMotiveCanvas::showSnapshot(int index)
{
    const TMotive& snapshot = history[static_cast<std::size_t>(index)];
    motive->copyNotesAndChords(snapshot);
    motive->historyId = snapshot.historyId;
    browseIndex = index;
    updateHistoryButtons();
    service->motiveEdited(motive);
}

void TUMotiveCanvas::buttonPressed(QWidget* sender)
{
    int target = 0;
    if (sender == backButton.get()) {
        if (!backButton->isEnabled())
            return;
        if (browseIndex < 0) {
            // Going back from the live state stores it first, so forward ends there.
            const bool stored = takeSnapshot();
            target = stored && history.size() >= 2 ? 1 : 0;
        } else {
            target = browseIndex + 1;
        }
    } else if (sender == forwardButton.get()) {
        if (!forwardButton->isEnabled())
            return;
        target = browseIndex - 1;
    } else {
        return;
    }
    if (snapshotAt(target) != nullptr) {
        if (player != nullptr)
            player->stopPlaying();
        showSnapshot(target);
    }
    paintToBuffer();
}

void TUMotiveCanvas::updateHistoryButtons()
{
    const int size = getHistorySize();
    backButton->setEnabled(size > 0 && browseIndex < size - 1);
    forwardButton->setEnabled(size > 0 && browseIndex > 0);
}

const TMotive* TUMotiveCanvas::snapshotAt(int index) const
{
    if (index < 0 || index >= getHistorySize())
        return nullptr;
    return &history[static_cast<std::size_t>(index)];
}

bool TUMotiveCanvas::isBackEnabled() const
{
    return backButton->isEnabled();
}

bool TUMotiveCanvas::isForwardEnabled() const
{
    return forwardButton->isEnabled();
}

void TUMotiveCanvas::setHistoryButtonsShown(bool shown)
{
    historyButtonsShown = shown;
}

// ---------------------------------------------------------------------------
// Listeners

void TUMotiveCanvas::addCanvasListener(TUMotiveCanvasListener* listener)
{
    canvasListeners.push_back(listener);
}

// By index: a listener may add another while it is told.
void TUMotiveCanvas::notifyChordsChanged()
{
    for (std::size_t i = 0; i < canvasListeners.size(); ++i)
        canvasListeners[i]->canvasChordsChanged(this);
}

void TUMotiveCanvas::notifyCanvasSelected()
{
    for (std::size_t i = 0; i < canvasListeners.size(); ++i)
        canvasListeners[i]->canvasSelected(this);
}

void TUMotiveCanvas::notifyCanvasActivated()
{
    for (std::size_t i = 0; i < canvasListeners.size(); ++i)
        canvasListeners[i]->canvasActivated(this);
}

// ---------------------------------------------------------------------------
// Playback marks

void TUMotiveCanvas::onNoteOn(int motiveId, int noteIndex)
{
    postSoundingEvent(motiveId, noteIndex, true);
}

void TUMotiveCanvas::onNoteOff(int motiveId, int noteIndex)
{
    postSoundingEvent(motiveId, noteIndex, false);
}

void TUMotiveCanvas::postSoundingEvent(int motiveId, int noteIndex, bool on)
{
    // Posted, never sent: the player's lock is held here, and the widget belongs to
    // the UI thread.
    QWidget* panel = service->getPostMessagePanel();
    if (panel == nullptr)
        return;
    platform::postEventToUiThread(panel, std::make_unique<TNotePlayingEvent>(on, canvasId.load(), noteIndex, motiveId));
}

void TUMotiveCanvas::noteStartedPlaying(int motiveId, int noteIndex)
{
    // An older version playing takes the staff, so the mark lands on its notes.
    if (!showSnapshotById(motiveId))
        return;
    setNoteSounding(true, noteIndex);
    paintToBuffer();
}

void TUMotiveCanvas::noteStoppedPlaying(int motiveId, int noteIndex)
{
    if (motiveId != motive->historyId)
        return;
    setNoteSounding(false, noteIndex);
    paintToBuffer();
}

// ---------------------------------------------------------------------------
// Automatic chords

void TUMotiveCanvas::generateChords()
{
    const TMotiveAndListenerPair context = service->getMotiveAndListenerPair(motive);
    motive->chords = chooseChords(*motive, context.chordSourceMotive, context.contextKind, *service->getScheme());
    // The picture and the holders follow at once: a hidden card shows it when shown.
    paintToBuffer();
    notifyChordsChanged();
    service->motiveEdited(motive);
}

// ---------------------------------------------------------------------------
// Hooks

void TUMotiveCanvas::motiveChanged()
{
    TMotiveCanvas::motiveChanged();
    service->motiveEdited(motive);
    accessibility::motiveChanged(this);
}

void TUMotiveCanvas::paintToBuffer()
{
    // The note row's mode draws the whole canvas; it is always set after construction.
    if (noteRowMode != nullptr)
        noteRowMode->paint();
}

void TUMotiveCanvas::onPosition(int tick)
{
    if (tick < motive->getEndTime())
        service->setCursorTime(motive, tick);
}

void TUMotiveCanvas::onBeforeEdit()
{
    takeSnapshot();
    paintToBuffer();
}

// ---------------------------------------------------------------------------
// Gestures

TRealButton* TUMotiveCanvas::historyButtonAt(int x, int y) const
{
    for (TRealButton* button : {backButton.get(), forwardButton.get()}) {
        const int left = button == backButton.get() ? kBackButtonLeft : kForwardButtonLeft;
        if (x >= left && x < left + kHistoryButtonWidth && y >= kHistoryButtonTop &&
            y < kHistoryButtonTop + kHistoryButtonHeight)
            return button;
    }
    return nullptr;
}

void TUMotiveCanvas::canvasMouseDown(Qt::MouseButton button, TShiftState shift, int x, int y)
{
    const Qt::MouseButtons held = shift.buttons | button;
    if (held.testAnyFlags(Qt::RightButton | Qt::MiddleButton) || gestureRunning || historyButtonHeld)
        return;
    if (historyButtonsShown) {
        if (TRealButton* hit = historyButtonAt(x, y)) {
            // A disabled button swallows the press; an enabled one acts at once.
            historyButtonHeld = true;
            if (hit->isEnabled()) {
                hit->setDown(true);
                paintToBuffer();
                buttonPressed(hit);
            }
            return;
        }
    }
    gestureRunning = true;
    clearSoundingFlags(motive->notes);
    motive->notifyChanged();
    gestureMode = y > kNoteRowBottom ? chordRowMode : noteRowMode;
    gestureMode->mouseDown(shift, x, y);
}

void TUMotiveCanvas::canvasMouseMove(TShiftState shift, int x, int y)
{
    // A move with no button held while a press is still open: its release was lost
    // (the grab broke). End it here, or the canvas would ignore every later press.
    if ((gestureRunning || historyButtonHeld) && shift.buttons == Qt::NoButton)
        canvasMouseUp(Qt::NoButton, shift, x, y);
    if (historyButtonHeld)
        return;
    if (gestureRunning) {
        gestureMode->mouseMove(shift, x, y);
        return;
    }
    TUMotiveInterface* mode = y > kNoteRowBottom ? chordRowMode : noteRowMode;
    const int id = mode->getCursor();
    if (id != cursorId) {
        cursorId = id;
        setCursor(programCursor(id));
    }
    mode->mouseMove(shift, x, y);
}

void TUMotiveCanvas::canvasMouseUp(Qt::MouseButton, TShiftState, int, int)
{
    if (historyButtonHeld) {
        backButton->setDown(false);
        forwardButton->setDown(false);
        historyButtonHeld = false;
        paintToBuffer();
        return;
    }
    if (!gestureRunning)
        return;
    gestureRunning = false;
    handGesture = false;
    TUMotiveInterface* mode = gestureMode;
    gestureMode = nullptr;
    mode->mouseUp();
}

template <typename Handler>
void TUMotiveCanvas::guarded(Handler handler)
{
    try {
        handler();
    } catch (const std::exception& error) {
        gestureRunning = false;
        handGesture = false;
        gestureMode = nullptr;
        historyButtonHeld = false;
        showMessage(error.what(), "Motivo");
    }
}

void TUMotiveCanvas::pointerPressed(const QSinglePointEvent& event)
{
    const QPoint at = event.position().toPoint();
    guarded([&] { canvasMouseDown(event.button(), {event.buttons(), event.modifiers()}, at.x(), at.y()); });
    if (gestureRunning)
        handGesture = true;
}

void TUMotiveCanvas::pointerMoved(const QSinglePointEvent& event)
{
    const QPoint at = event.position().toPoint();
    guarded([&] { canvasMouseMove({event.buttons(), event.modifiers()}, at.x(), at.y()); });
}

void TUMotiveCanvas::pointerReleased(const QSinglePointEvent& event)
{
    // A press with a second button was ignored; the gesture ends when the last
    // held button goes up.
    if (event.buttons() == Qt::NoButton) {
        const QPoint at = event.position().toPoint();
        guarded([&] { canvasMouseUp(event.button(), {event.buttons(), event.modifiers()}, at.x(), at.y()); });
    }
}

void TUMotiveCanvas::mousePressEvent(QMouseEvent* event)
{
    pointerPressed(*event);
    event->accept();
}

void TUMotiveCanvas::mouseMoveEvent(QMouseEvent* event)
{
    pointerMoved(*event);
    event->accept();
}

void TUMotiveCanvas::mouseReleaseEvent(QMouseEvent* event)
{
    pointerReleased(*event);
    event->accept();
}

void TUMotiveCanvas::tabletEvent(QTabletEvent* event)
{
    switch (event->type()) {
    case QEvent::TabletPress:
        pointerPressed(*event);
        break;
    case QEvent::TabletMove:
        pointerMoved(*event);
        break;
    case QEvent::TabletRelease:
        pointerReleased(*event);
        break;
    default:
        return;
    }
    event->accept();
}

bool TUMotiveCanvas::event(QEvent* event)
{
    // Its window passes the deactivation on to every child shown, and so the block
    // by a modal window when one shows: the gesture ends then, before the window
    // runs, whenever the window system moves the focus (sway may do so after the
    // popup's close, or not at all while the pointer is held).
    const bool interrupted = event->type() == QEvent::WindowDeactivate || event->type() == QEvent::WindowBlocked;
    if (interrupted && handGesture && gestureRunning)
        guarded([this] { endInterruptedGesture(); });
    return TMotiveCanvas::event(event);
}

void TUMotiveCanvas::keyPressEvent(QKeyEvent* event)
{
    bool handled = false;
    guarded([&] { handled = keyAct(event->key(), event->modifiers()); });
    if (handled)
        event->accept();
    else
        TMotiveCanvas::keyPressEvent(event);
}

TColorPanelListener* TUMotiveCanvas::getPopup() const
{
    return service->getEditorColorPanelListener();
}

void TUMotiveCanvas::endInterruptedGesture()
{
    canvasMouseUp(Qt::LeftButton, {Qt::NoButton, Qt::NoModifier}, 0, 0);
    // Released before any pass, the editor would stand open with the main window
    // waiting for it, disabled, and with it a dialog of the main window that took
    // the focus: the editor closes instead.
    TColorPanelListener* popup = getPopup();
    if (popup && popup->getModel() && QApplication::activeModalWidget())
        popup->closeEditor();
}

// ---------------------------------------------------------------------------
// Drag and drop

void TUMotiveCanvas::setDropEnabled(bool enabled)
{
    setAcceptDrops(enabled);
}

bool TUMotiveCanvas::isDropEnabled() const
{
    return acceptDrops();
}

bool TUMotiveCanvas::canvasDragOver(const TDragged* source) const
{
    const auto* from = source != nullptr ? dynamic_cast<const TMotiveCanvas*>(source->draggedControl) : nullptr;
    return from != nullptr && from->getMotive() != nullptr && sameForm(*from->getMotive(), *motive);
}

void TUMotiveCanvas::canvasDragDrop(TDragged* source, int, int)
{
    const auto* from = source != nullptr ? dynamic_cast<const TUMotiveCanvas*>(source->draggedControl) : nullptr;
    if (from == nullptr || !sameForm(*from->getMotive(), *motive))
        return;
    // A note-on of the old version still queued would take the staff back to it.
    if (player != nullptr)
        player->stopPlaying();
    takeSnapshot();
    motive->copyNotesAndChords(*from->getMotive());
    cutToMotive(*motive);
    motive->notifyChanged();
    notifyCanvasSelected();
}

void TUMotiveCanvas::dragEnterEvent(QDragEnterEvent* event)
{
    if (canvasDragOver(TDragged::sourceOf(event)))
        event->acceptProposedAction();
    else
        event->ignore();
}

void TUMotiveCanvas::dragMoveEvent(QDragMoveEvent* event)
{
    if (canvasDragOver(TDragged::sourceOf(event)))
        event->acceptProposedAction();
    else
        event->ignore();
}

void TUMotiveCanvas::dropEvent(QDropEvent* event)
{
    TDragged* source = TDragged::sourceOf(event);
    if (!canvasDragOver(source)) {
        event->ignore();
        return;
    }
    const QPoint at = event->position().toPoint();
    guarded([&] { canvasDragDrop(source, at.x(), at.y()); });
    event->acceptProposedAction();
}

// ---------------------------------------------------------------------------
// Painting

void TUMotiveCanvas::paintStandard()
{
    drawMotive(*motive);
    drawDropMarker();
    drawHistoryButtons(isBackEnabled(), isForwardEnabled());
    drawFocusMark();
    flushBuffer();
}

void TUMotiveCanvas::drawDropMarker()
{
    if (isDropEnabled())
        drawGlyph(getPreferredWidth() - kDropMarkerRightMargin, kDropMarkerTop, kButtonGlyphs.dropMarker);
}

void TUMotiveCanvas::drawHistoryButtons(bool backEnabled, bool forwardEnabled)
{
    if (!historyButtonsShown)
        return;
    backButton->drawInto(sharedBuffer(), kBackButtonLeft, kHistoryButtonTop, backEnabled);
    forwardButton->drawInto(sharedBuffer(), kForwardButtonLeft, kHistoryButtonTop, forwardEnabled);
}

// ---------------------------------------------------------------------------
// Geometry

int TUMotiveCanvas::timeAtX(int x)
{
    return std::max(x - kCellLeft, 0) / kCellWidth * kSixteenth;
}

int TUMotiveCanvas::xOfTime(int time) const
{
    if (motive->getMeasureCount() == 1)
        return timeToX(time);
    const int length = motive->measure.getLength();
    int cut = 0;
    int barX = 0;
    getMeasureSplit(cut, barX);
    switch (time / length) {
    case 0:
        return timeToX(time - motive->getStartTime());
    case 1:
        return timeToX(time - length) + barX;
    default:
        return 0;
    }
}

void TUMotiveCanvas::pointToTimeAndPosition(int x, int y, int& time, int& position) const
{
    const int endTime = motive->getEndTime();
    if (motive->getMeasureCount() == 1) {
        time = timeAtX(x);
        if (time >= endTime)
            time = endTime - kSixteenth;
    } else {
        const int length = motive->measure.getLength();
        int cut = 0;
        int barX = 0;
        getMeasureSplit(cut, barX);
        if (x < barX) {
            // The anacrusis measure is drawn without its first `cut` pixels.
            time = timeAtX(x + cut);
            if (time >= length)
                time = length - kSixteenth;
            else if (time < motive->getStartTime())
                time = motive->getStartTime();
        } else {
            time = timeAtX(x - barX) + length;
            if (time >= endTime)
                time = endTime - kSixteenth;
        }
    }

    const int d = kCanvasHeight - kChordRowHeight - y;
    if (d < 0) {
        position = -1;
        return;
    }
    position = std::clamp(d / kPositionHeight + kBottomPosition, kLowestMelodyPosition, kHighestMelodyPosition);
}

void TUMotiveCanvas::popupOrigin(int& x, int& y) const
{
    const QPoint origin = mapToGlobal(QPoint(0, 0));
    int screenLeft = 0;
    int screenWidth = INT_MAX / 2;  // no screen: nothing to flip away from
    if (const QScreen* shown = screen()) {
        const QRect area = platform::placementArea(*this, shown->geometry());
        screenLeft = area.left();
        screenWidth = area.width();
    }
    placePopup(origin.x(), origin.y(), width(), height(), service->getEditorWidth(), screenLeft, screenWidth, x, y);
}

void TUMotiveCanvas::placePopup(int originX, int originY, int canvasWidth, int canvasHeight, int popupWidth,
                                int screenLeft, int screenWidth, int& x, int& y)
{
    y = originY + canvasHeight - kChordRowHeight;
    x = originX + canvasWidth;
    const int screenRight = screenLeft + screenWidth;
    if (x + popupWidth <= screenRight)
        return;
    const int over = x + popupWidth - screenRight;
    x = originX - popupWidth;
    if (x >= screenLeft)
        return;
    // Too wide for either side: against the left edge, or against the right one
    // when the left side would hide at least as much.
    x = screenLeft;
    if (popupWidth - (originX - screenLeft) >= over)
        x = screenRight - popupWidth;
}
