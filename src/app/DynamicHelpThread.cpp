/*
 * Drives the program's own widgets from a worker thread, as if a user were at the mouse. run calls
 * Execute, whose steps reach the widgets through synchronised and wait for the user-interface
 * thread, while pointer warps are queued without waiting. Steps share fields such as text, index,
 * succeeded, currentX and currentY, and an exception in a step is remembered until failIfNot or
 * isCancelled looks at it. beginDemo has to come first, swapInDocument sets the user's piece
 * aside, and endDemo brings back windows, document and cursor after success, failure or
 * cancellation.
 */
#include "app/DynamicHelpThread.h"

#include "app/ForHelpService.h"
#include "app/HelpForm.h"
#include "editor/BaseService.h"
#include "editor/Buttons.h"
#include "editor/PanelChooser.h"
#include "editor/PlayPanel.h"
#include "editor/UMotiveCanvas.h"
#include "editor/UMotiveSet.h"
#include "editor/VariantView.h"
#include "model/Composition.h"
#include "model/MessageBundle.h"
#include "model/Utilities.h"
#include "platform/XmlDocument.h"
#include "platform/qt/PointerConfinement.h"

#include <QApplication>
#include <QCursor>
#include <QEventLoop>
#include <QMetaObject>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <exception>

namespace {

constexpr const char* kScriptRoot = "DYNAMIC_HELP";
constexpr const char* kMoveElement = "MOVE";

}  // namespace

// ---------------------------------------------------------------------------
// Glides and scripts

std::vector<QPoint> glidePath(QPoint from, QPoint to)
{
    // Each axis gets its own step count: one pixel per step for short distances, larger strides
    // once the distance exceeds kMaxGlideSteps. With a limit of at least 3, going from (0,0) to
    // (3,1) gives (1,1), (2,1), (3,1): the shorter axis finishes first and then stays put.
    const int dx = to.x() - from.x();
    const int dy = to.y() - from.y();
    int nx = std::min(std::abs(dx), TDynamicHelpThread::kMaxGlideSteps);
    int ny = std::min(std::abs(dy), TDynamicHelpThread::kMaxGlideSteps);
    // An axis without movement has no steps, so the test avoids a division by zero.
    const double sx = nx > 0 ? static_cast<double>(dx) / nx : 0.0;
    const double sy = ny > 0 ? static_cast<double>(dy) / ny : 0.0;
    double fx = from.x();
    double fy = from.y();
    QPoint at = from;
    std::vector<QPoint> path;
    path.reserve(static_cast<std::size_t>(std::max(nx, ny)));
    while (nx > 0 || ny > 0) {
        if (nx > 0) {
            fx += sx;
            // Truncation touches just the emitted point. The fraction stays in fx, so rounding
            // losses do not add up along the path.
            at.setX(static_cast<int>(std::trunc(fx)));
            --nx;
        }
        if (ny > 0) {
            fy += sy;
            at.setY(static_cast<int>(std::trunc(fy)));
            --ny;
        }
        path.push_back(at);
    }
    return path;
}

// Collects the MOVE children of the root in document order and skips other nodes. Whenever it
// returns false, points is empty, so a half-read script cannot be replayed.
bool readDragScript(const std::string& path, std::vector<QPoint>& points, std::string& reason)
{
    points.clear();
    auto document = platform::XmlDocument::loadFile(path, reason);
    if (!document)
        return false;
    const platform::XmlNode root = document->documentElement();
    if (root.name() != kScriptRoot) {
        reason = "the root element is not " + std::string(kScriptRoot);
        return false;
    }
    for (int i = 0; i < root.childCount(); ++i) {
        const platform::XmlNode move = root.child(i);
        if (!move.isElement() || move.name() != kMoveElement)
            continue;
        const auto x = move.attributeValue("X");
        const auto y = move.attributeValue("Y");
        if (!x || !y) {
            reason = "a MOVE without X or Y";
            points.clear();
            return false;
        }
        try {
            // toInt reports malformed text by throwing, which is turned into an ordinary failure
            // here.
            points.emplace_back(toInt(*x), toInt(*y));
        } catch (const std::exception&) {
            reason = "a MOVE whose X or Y is not a number";
            points.clear();
            return false;
        }
    }
    // An empty script counts as a failure, so success guarantees at least one point.
    if (points.empty()) {
        reason = "no MOVE";
        return false;
    }
    return true;
}

// Script points are relative to the editor view, but the drag needs screen points for the pointer
// and canvas points for the move handler. With the view at (100,50) and the target at (90,40),
// point (5,7) becomes screen (105,57) and target (15,17). Both lists keep the same length and
// order, because runDragScript walks them with one index.
TDragScriptPoints convertDragScript(const std::vector<QPoint>& viewPoints, QPoint viewOrigin, QPoint targetOrigin)
{
    TDragScriptPoints result;
    result.screen.reserve(viewPoints.size());
    result.target.reserve(viewPoints.size());
    for (const QPoint& point : viewPoints) {
        const QPoint screen = viewOrigin + point;
        result.screen.push_back(screen);
        result.target.push_back(screen - targetOrigin);
    }
    return result;
}

// ---------------------------------------------------------------------------
// The thread

TDynamicHelpThread::TDynamicHelpThread(TBaseService* service, TForHelpService* helpService)
    : service(service), helpService(helpService), bundle(service ? service->getMessageBundle() : nullptr)
{
}

TDynamicHelpThread::~TDynamicHelpThread()
{
    // Normally joined already; a thread still running here would call into a
    // deleted object.
    if (isRunning()) {
        requestStop();
        joinThread();
    }
    // The caption window belongs to the user-interface thread, where the owner
    // deletes this thread.
    delete helpWindow;
}

// Waits in an event loop because the worker may be blocked in synchronised until this thread
// handles its call; a bare wait() on the user-interface thread would deadlock. User input is held
// back meanwhile. The closing wait() returns at once if the thread has finished or was not
// started.
void TDynamicHelpThread::joinThread()
{
    if (isRunning()) {
        QEventLoop loop;
        connect(this, &QThread::finished, &loop, &QEventLoop::quit);
        // Finished between the test and the connection: no signal would come.
        if (isRunning())
            loop.exec(QEventLoop::ExcludeUserInputEvents);
    }
    wait();
}

void TDynamicHelpThread::run()
{
    // Nothing may leave a thread body: it would end the program.
    try {
        Execute();
    } catch (...) {
        failed = true;
        // If endDemo has already completed, the cleanup is not run a second time.
        if (!ended)
            endDemo();
    }
}

// Runs the call on the user-interface thread and returns once it is done, so callers may capture
// locals by reference and read the fields it set without a lock. An exception is caught before it
// can reach the event loop and sets faulted, which the next failIfNot or isCancelled turns into a
// failed demonstration.
bool TDynamicHelpThread::synchronised(const std::function<void()>& call)
{
    bool ok = true;
    auto guarded = [&call, &ok] {
        try {
            call();
        } catch (...) {
            ok = false;
        }
    };
    // A blocking queued call to the thread one is already on would deadlock, so it is made
    // directly.
    if (QThread::currentThread() == qApp->thread())
        guarded();
    else
        QMetaObject::invokeMethod(qApp, guarded, Qt::BlockingQueuedConnection);
    if (!ok)
        faulted = true;
    return ok;
}

void TDynamicHelpThread::sleepTick()
{
    // A sleeper callback, when set, replaces the real delay and receives the tick length.
    if (sleeper)
        sleeper(kTickMs);
    else
        QThread::msleep(kTickMs);
}

// Queued rather than blocking, so at is captured by value: the lambda may run after this method
// has returned. Calls queued from one thread run in order, so a warp posted before a synchronised
// step takes effect before it.
void TDynamicHelpThread::postWarp(QPoint point)
{
    const platform::ScreenPoint at{point.x(), point.y()};
    if (QThread::currentThread() == qApp->thread())
        platform::setCursorPos(at);
    else
        QMetaObject::invokeMethod(qApp, [at] { platform::setCursorPos(at); }, Qt::QueuedConnection);
}

QPoint TDynamicHelpThread::readPointer()
{
    QPoint at;
    synchronised([&at] {
        const platform::ScreenPoint p = platform::cursorPos();
        at = QPoint(p.x, p.y);
    });
    return at;
}

std::string TDynamicHelpThread::folderPath() const
{
    // Callers append a file name directly, so the result has to end in a separator.
    return programFolder() + kFolder;
}

// These pointers are borrowed, not deleted here. endDemo drops them because the widgets need not
// outlive the demonstration's document.
void TDynamicHelpThread::clearControls()
{
    dragTarget = nullptr;
    referenceControl = nullptr;
    button = nullptr;
    dragSource = nullptr;
    chooser = nullptr;
    playPanel = nullptr;
    selectionStrip = nullptr;
}

// -- Start, end, failure and cancellation

void TDynamicHelpThread::beginDemo()
{
    // Cleared before the first step, so an exception later in Execute makes run call endDemo.
    ended = false;
    synchronised([this] { helpService->enableWindows(false); });
    createHelpWindow();
    placeHelpWindowLeft();
    synchronised([this] { helpService->setDemoMode(true); });
}

// Undoes beginDemo and swapInDocument. Each step has its own synchronised call, so a throw in one
// just sets faulted and the next still runs. The editor has to close before restoreDocument
// replaces the piece it may be standing on.
void TDynamicHelpThread::endDemo()
{
    // Every step runs even when one before it threw: the windows must come back.
    if (onDemoEnding)
        synchronised(onDemoEnding);
    // A drag released before any pass leaves the editor standing over a motive of
    // the demonstration's piece, which is about to go.
    synchronised([this] {
        if (TVariantView* view = helpService->getEditorView(); view != nullptr && view->getModel() != nullptr)
            view->closeEditor();
    });
    restoreDocument();
    synchronised([this] { helpService->enableWindows(true); });
    closeHelpWindow();
    synchronised([this] { helpService->setDemoMode(false); });
    clearControls();
    resetCursor();
    ended = true;
}

// Shows the error and then cleans up. failed stays set afterwards, which tells a failure from a
// cancellation. Without a bundle, fixed English texts are used.
void TDynamicHelpThread::failDemo()
{
    failed = true;
    synchronised([this] {
        showMessage(bundle ? bundle->getText("dynamic help error") : "dynamic help error",
                    bundle ? bundle->getText("error") : "Error");
    });
    endDemo();
}

// Ends the demonstration itself before returning true, so the caller must just return. A pending
// fault takes precedence and is reported as a failure. A missing caption window counts as a
// cancellation, since the user would have no way left to cancel.
bool TDynamicHelpThread::isCancelled()
{
    if (faulted) {
        faulted = false;
        failDemo();
        return true;
    }
    synchronised([this] { cancelled = helpWindow == nullptr || helpWindow->isCancelled(); });
    if (stopRequested)
        cancelled = true;
    if (cancelled)
        endDemo();
    return cancelled;
}

// Returns true when the demonstration has to stop. faulted is tested as well because a lookup that
// threw may have left succeeded true from an earlier step.
bool TDynamicHelpThread::failIfNot(bool ok)
{
    if (ok && !faulted)
        return false;
    faulted = false;
    failDemo();
    return true;
}

// -- Documents

void TDynamicHelpThread::swapInDocument()
{
    synchronised([this] {
        succeeded = false;
        savedDocumentName = service->getPeriodData()->name;
        // The user's piece is written out before anything replaces it. If that fails, no document
        // is opened and succeeded stays false.
        if (!helpService->saveToFile(folderPath() + kTempDocument))
            return;
        // Set before the demonstration document is opened, so the copy is brought back even when
        // that opening fails.
        swapped = true;
        succeeded = helpService->openFromFile(folderPath() + text + ".mvo");
        // The scripts were recorded from a fresh view: no half remembered from before.
        helpService->resetEditorView();
    });
}

void TDynamicHelpThread::restoreDocument()
{
    synchronised([this] {
        // Only this demonstration's own copy is the user's piece: without one there
        // is nothing to bring back.
        if (!swapped) {
            succeeded = true;
            return;
        }
        // Cleared before the reload, so another endDemo does not open the copy again.
        swapped = false;
        succeeded = helpService->openFromFile(folderPath() + kTempDocument);
        if (succeeded) {
            // The piece was read from the temporary copy, so the name remembered by swapInDocument
            // is put back.
            service->getPeriodData()->setName(savedDocumentName);
            if (onPieceRestored)
                onPieceRestored();
            return;
        }
        showRestoreFailure();
    });
}

void TDynamicHelpThread::showRestoreFailure()
{
    // Whatever stayed on screen must never be saved over a demonstration document.
    service->getPeriodData()->setName("Untitled");
    showMessage("Your piece could not be brought back after the demonstration. Its copy is kept in " + folderPath()
                    + kTempDocument + "; open it from there.",
                bundle ? bundle->getText("error") : "Error");
}

// -- The caption window

void TDynamicHelpThread::showHelpPage()
{
    synchronised([this] {
        if (!helpWindow)
            return;
        helpWindow->showPage(text);
        helpWindow->show();
    });
}

void TDynamicHelpThread::page(const std::string& name)
{
    // text also carries the document name for swapInDocument and the script path for
    // loadDragScript, so a value meant for them must be assigned after this call.
    text = name;
    showHelpPage();
}

void TDynamicHelpThread::createHelpWindow()
{
    // Removes a window left from before, which would leak once the pointer is overwritten.
    closeHelpWindow();
    synchronised([this] {
        // A window of its own: a child of the disabled main window would be
        // disabled too and could take no key.
        helpWindow = new THelpForm(nullptr, bundle);
        helpWindow->show();
    });
}

void TDynamicHelpThread::closeHelpWindow()
{
    synchronised([this] {
        if (!helpWindow)
            return;
        helpWindow->hide();
        delete helpWindow;
        // From here on isCancelled reads the null pointer as a cancellation.
        helpWindow = nullptr;
    });
}

void TDynamicHelpThread::placeHelpWindowLeft()
{
    synchronised([this] {
        if (helpWindow)
            helpService->placeAtMainWindowLeft(helpWindow);
    });
}

void TDynamicHelpThread::placeHelpWindowRight()
{
    synchronised([this] {
        if (helpWindow)
            helpService->placeAtMainWindowRight(helpWindow);
    });
}

// -- The pointer

void TDynamicHelpThread::hold(int ticks)
{
    // Warping on each tick keeps a user's hand on the mouse from carrying the pointer away. A stop
    // request ends the wait early; a cancellation in the caption window is noticed at the next
    // isCancelled.
    for (int i = 0; i < ticks && !stopRequested; ++i) {
        postWarp({currentX, currentY});
        sleepTick();
    }
}

void TDynamicHelpThread::moveCursorTo(int x, int y)
{
    const QPoint target(x, y);
    // Starts from the pointer's real position, which may differ from currentX and currentY if the
    // mouse was moved.
    for (const QPoint& step : glidePath(readPointer(), target)) {
        if (stopRequested)
            break;
        postWarp(step);
        sleepTick();
    }
    // Truncation can leave the last glide step a pixel short, and a stop request cuts the glide
    // off; this warp lands on the exact target in both cases.
    postWarp(target);
}

void TDynamicHelpThread::moveToControlOffset(QWidget* control, int dx, int dy)
{
    referenceControl = control;
    synchronised([this] {
        if (!referenceControl)
            return;
        const QPoint origin = referenceControl->mapToGlobal(QPoint(0, 0));
        currentX = origin.x();
        currentY = origin.y();
    });
    // For a null control the offset is added to the previous position instead of a widget's
    // origin.
    currentX += dx;
    currentY += dy;
    moveCursorTo(currentX, currentY);
}

// Aims dx pixels from the control's left edge at half its height. For an 80 by 20 control at
// screen position (300,100) and dx 5, the pointer goes to (305,110). A null control leaves the
// position unchanged.
void TDynamicHelpThread::moveToControlLeft(QWidget* control, int dx)
{
    referenceControl = control;
    int originX = currentX;
    synchronised([this, &originX] {
        if (!referenceControl)
            return;
        originX = referenceControl->mapToGlobal(QPoint(0, 0)).x();
        const QPoint centre = referenceControl->mapToGlobal(
            QPoint(referenceControl->width() / 2, referenceControl->height() / 2));
        currentX = centre.x();
        currentY = centre.y();
    });
    if (referenceControl)
        currentX = originX + dx;
    moveCursorTo(currentX, currentY);
}

void TDynamicHelpThread::moveToControlCentre(QWidget* control)
{
    // With null, currentX and currentY keep their values and the pointer returns to the last
    // position, so a failed lookup does not send it elsewhere.
    referenceControl = control;
    synchronised([this] {
        if (!referenceControl)
            return;
        const QPoint centre = referenceControl->mapToGlobal(
            QPoint(referenceControl->width() / 2, referenceControl->height() / 2));
        currentX = centre.x();
        currentY = centre.y();
    });
    moveCursorTo(currentX, currentY);
}

void TDynamicHelpThread::setDragCursor()
{
    synchronised([] { QApplication::setOverrideCursor(Qt::DragMoveCursor); });
}

void TDynamicHelpThread::resetCursor()
{
    synchronised([] {
        // Override cursors form a stack, so it is popped until empty. With none set this does
        // nothing, which lets endDemo call it on each path.
        while (QApplication::overrideCursor() != nullptr)
            QApplication::restoreOverrideCursor();
    });
}

// -- Drag scripts

void TDynamicHelpThread::loadDragScript()
{
    // Emptied first, so a failed load leaves no points of an earlier script behind.
    targetPoints.clear();
    screenPoints.clear();
    succeeded = false;
    std::vector<QPoint> viewPoints;
    std::string reason;
    // The file is read here, off the user-interface thread; only the conversion
    // needs the widgets where they stand now.
    const bool read = readDragScript(text, viewPoints, reason);
    synchronised([&] {
        TVariantView* view = helpService->getEditorView();
        if (!read || referenceControl == nullptr || view == nullptr)
            return;
        TDragScriptPoints points =
            convertDragScript(viewPoints, view->mapToGlobal(QPoint(0, 0)), referenceControl->mapToGlobal(QPoint(0, 0)));
        screenPoints = std::move(points.screen);
        targetPoints = std::move(points.target);
        succeeded = true;
    });
    // The reference is used for one conversion; the caller has to set it again before the next
    // load.
    referenceControl = nullptr;
}

bool TDynamicHelpThread::runDragScript(const std::string& name, bool ctrl)
{
    withCtrl = ctrl;
    // The press precedes the loading because loadDragScript converts the points with the editor
    // view's position at that moment.
    pressTarget();
    text = folderPath() + name + ".xml";
    referenceControl = dragTarget;
    loadDragScript();
    const bool loaded = succeeded;
    if (loaded) {
        sleepTick();
        for (std::size_t i = 0; i < screenPoints.size() && !stopRequested; ++i) {
            dragStep(screenPoints[i], targetPoints[i]);
            sleepTick();
        }
    }
    // Released even if the script failed to load or a stop was requested, so that the press above
    // is matched.
    releaseTarget();
    // The pointer rests where the release left it, not at a target-relative point.
    const QPoint rest = readPointer();
    currentX = rest.x();
    currentY = rest.y();
    return loaded;
}

void TDynamicHelpThread::dragStep(QPoint screen, QPoint target)
{
    // The warp is queued ahead of the move: the view's clip reads the pointer.
    postWarp(screen);
    // During a drag these fields hold canvas coordinates for moveTarget instead of screen
    // coordinates. hold would warp to the wrong place until runDragScript reads the pointer back.
    currentX = target.x();
    currentY = target.y();
    moveTarget();
}

// pressX and pressY are relative to the canvas in dragTarget, which must be set beforehand.
// Playback is waited for before the script's result is judged. False means the failure has been
// reported and the demonstration ended.
bool TDynamicHelpThread::drag(const std::string& script, int pressX, int pressY, bool ctrl)
{
    currentX = pressX;
    currentY = pressY;
    const bool ran = runDragScript(script, ctrl);
    waitForPlaybackEnd();
    return !failIfNot(ran);
}

void TDynamicHelpThread::waitForPlaybackEnd()
{
    // Marked inside the synchronised step: a release that started no playback (or
    // one already over) leaves nothing to wait for.
    synchronised([this] { helpService->markPlaying(); });
    // The limit keeps a playback that does not report its end from blocking the demonstration.
    // Time is counted in nominal ticks, not measured.
    for (int waited = 0; waited < kPlaybackWaitLimitMs && !stopRequested; waited += kTickMs) {
        // Starts as true so that a status query that throws ends the wait.
        bool finished = true;
        synchronised([this, &finished] {
            finished = helpService->isPlaybackFinished() || (helpWindow != nullptr && helpWindow->isCancelled());
        });
        if (finished)
            return;
        sleepTick();
    }
}

void TDynamicHelpThread::setMainWindowEnabled(bool enabled)
{
    synchronised([this, enabled] { helpService->setMainWindowEnabled(enabled); });
}

// -- Control steps (on the user-interface thread)

void TDynamicHelpThread::pressTarget()
{
    // Calls the canvas handler directly, so the step does not depend on mouse events being
    // delivered to a disabled window.
    synchronised([this] {
        if (dragTarget)
            dragTarget->canvasMouseDown(Qt::LeftButton, {Qt::LeftButton, Qt::NoModifier}, currentX, currentY);
    });
}

void TDynamicHelpThread::moveTarget()
{
    // The Control key is reported with the moves alone; press and release carry no modifier.
    synchronised([this] {
        if (dragTarget)
            dragTarget->canvasMouseMove({Qt::LeftButton, withCtrl ? Qt::ControlModifier : Qt::NoModifier}, currentX,
                                        currentY);
    });
}

void TDynamicHelpThread::releaseTarget()
{
    synchronised([this] {
        if (dragTarget)
            dragTarget->canvasMouseUp(Qt::LeftButton, {Qt::LeftButton, Qt::NoModifier}, 0, 0);
    });
}

// Press and release are separate steps so that a script can hold in between and let the pressed
// state be seen. A null panel is ignored.
void TDynamicHelpThread::pressPlayPanel()
{
    synchronised([this] {
        if (playPanel)
            playPanel->panelMouseDown();
    });
}

void TDynamicHelpThread::releasePlayPanel()
{
    synchronised([this] {
        if (playPanel)
            playPanel->panelMouseUp();
    });
}

void TDynamicHelpThread::pressButton()
{
    synchronised([this] {
        if (button)
            button->buttonDown();
    });
}

void TDynamicHelpThread::releaseButton()
{
    synchronised([this] {
        if (button)
            button->buttonUp();
    });
}

void TDynamicHelpThread::pressSelectionStrip()
{
    synchronised([this] {
        if (selectionStrip)
            selectionStrip->panelMouseDown();
    });
}

void TDynamicHelpThread::dropOnChooser()
{
    synchronised([this] {
        // succeeded says that the drop could be delivered, not what the handler made of it.
        succeeded = chooser != nullptr && dragSource != nullptr && chooser->dropHandler != nullptr;
        if (succeeded)
            chooser->dropHandler->chooserDragDrop(chooser, dragSource, 1, 1);
    });
}

void TDynamicHelpThread::dropOnTarget()
{
    synchronised([this] {
        // Unlike the chooser, the canvas can refuse drops, and a refusal counts as a failure.
        succeeded = dragTarget != nullptr && dragSource != nullptr && dragTarget->isDropEnabled();
        if (succeeded)
            dragTarget->canvasDragDrop(dragSource, 1, 1);
    });
}

// -- Lookups

void TDynamicHelpThread::findCardCanvas()
{
    synchronised([this] {
        const std::vector<TUMotiveSet*> cards = helpService->getMotiveCards();
        // index counts from zero: with two cards, 1 finds the second and 2 fails. Out of range
        // stores null, so an earlier canvas cannot be used by mistake.
        succeeded = index >= 0 && index < static_cast<int>(cards.size());
        dragTarget = succeeded ? cards[static_cast<std::size_t>(index)]->canvas : nullptr;
    });
}

void TDynamicHelpThread::findCardGrip()
{
    synchronised([this] {
        const std::vector<TUMotiveSet*> cards = helpService->getMotiveCards();
        succeeded = index >= 0 && index < static_cast<int>(cards.size());
        // The grip goes to dragSource, so it can be held together with a target found by
        // findCardCanvas.
        dragSource = succeeded ? cards[static_cast<std::size_t>(index)]->dragGrip : nullptr;
    });
}

void TDynamicHelpThread::findCardPlayPanel()
{
    synchronised([this] {
        const std::vector<TUMotiveSet*> cards = helpService->getMotiveCards();
        succeeded = index >= 0 && index < static_cast<int>(cards.size());
        playPanel = succeeded ? cards[static_cast<std::size_t>(index)]->playPanel : nullptr;
    });
}

void TDynamicHelpThread::findCardSelectionStrip()
{
    synchronised([this] {
        const std::vector<TUMotiveSet*> cards = helpService->getMotiveCards();
        succeeded = index >= 0 && index < static_cast<int>(cards.size());
        selectionStrip = succeeded ? cards[static_cast<std::size_t>(index)]->selectionPanel : nullptr;
    });
}

// Does nothing for an index out of range and leaves succeeded untouched, so failIfNot after it
// would judge an earlier step.
void TDynamicHelpThread::setCardEditTime()
{
    synchronised([this] {
        const std::vector<TUMotiveSet*> cards = helpService->getMotiveCards();
        if (index >= 0 && index < static_cast<int>(cards.size()))
            cards[static_cast<std::size_t>(index)]->canvas->setEditTime(editTime);
    });
}

void TDynamicHelpThread::findWayChooser()
{
    synchronised([this] {
        // index goes to the service unchecked here; a null panel is what marks the failure.
        chooser = helpService->getWayPanel(index);
        succeeded = chooser != nullptr;
    });
}

void TDynamicHelpThread::findPhrasePlayPanel()
{
    synchronised([this] {
        playPanel = helpService->getPhrasePlayPanel(index);
        succeeded = playPanel != nullptr;
    });
}

// The fetch methods do not set succeeded. A null result shows up later: presses ignore it, while
// dropOnTarget and loadDragScript report it as a failure.
void TDynamicHelpThread::fetchSimpleWayButton()
{
    synchronised([this] { button = helpService->getSimpleWayDemoTarget(); });
}

void TDynamicHelpThread::fetchSimpleResultCanvas()
{
    synchronised([this] { dragTarget = helpService->getSimpleWayResultTargetA(); });
}

void TDynamicHelpThread::fetchRelResultCanvas()
{
    // Shares dragTarget with findCardCanvas and fetchSimpleResultCanvas, so the latest call
    // decides which canvas is dragged on.
    synchronised([this] { dragTarget = helpService->getRelWayResultTargetA(); });
}

void TDynamicHelpThread::fetchSimpleResultGrip()
{
    synchronised([this] { dragSource = helpService->getSimpleWayResultTargetB(); });
}

void TDynamicHelpThread::fetchRelResultGrip()
{
    synchronised([this] { dragSource = helpService->getRelWayResultTargetB(); });
}
