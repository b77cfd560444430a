#include "app/demo/DynamicHelpThread.h"

#include "app/background/ForHelpService.h"
#include "app/documents/CopyMark.h"
#include "app/documents/Documents.h"
#include "app/documents/KeptPiece.h"
#include "platform/qt/UiThreadCalls.h"
#include "editor/services/BaseService.h"
#include "editor/canvas/UMotiveCanvas.h"
#include "editor/variantview/VariantView.h"
#include "model/Composition.h"
#include "model/MessageBundle.h"
#include "model/ProgramFolders.h"
#include "model/Utilities.h"
#include "platform/qt/PointerConfinement.h"

#include <QApplication>
#include <QCursor>

#include <filesystem>

TDynamicHelpThread::TDynamicHelpThread(TBaseService* service, TForHelpService* helpService, std::string name)
    : TBackgroundRun(std::move(name), service ? service->getMessageBundle() : nullptr),
      service(service),
      helpService(helpService),
      bundle(service ? service->getMessageBundle() : nullptr)
{
    setShowsVerdict(false);
}

void TDynamicHelpThread::afterThrow()
{
    if (!demoEnded)
        endDemo();
}

bool TDynamicHelpThread::synchronised(const std::function<void()>& call)
{
    const bool ok = TBackgroundRun::synchronised(call);
    if (!ok)
        faulted = true;
    return ok;
}

void TDynamicHelpThread::sleepTick()
{
    pauses->pause(kTickMs);
}

void TDynamicHelpThread::postWarp(QPoint point)
{
    pauses->waitWhileHeld();
    const platform::ScreenPoint at{point.x(), point.y()};
    // A warp that arrives while a question stands is dropped: the hand is the
    // user's then. The demonstration's next step puts the pointer back.
    platform::postToUiThread([at, pauses = pauses] {
        if (!pauses->isHeld() || pauses->isStopRequested())
            platform::setCursorPos(at);
    });
}

void TDynamicHelpThread::holdForQuestion()
{
    if (questionHolds++ > 0)
        return;
    pauses->hold();
    if (helpWindow)
        helpWindow->setKeysCancel(false);
    // The candidate view's strip would keep the user's hand from the question.
    heldClip.reset();
    if (const platform::TRect clip = platform::clipCursorRect(); clip != platform::pointerDevice().screenRect())
        heldClip = clip;
    platform::releaseCursorClip();
}

void TDynamicHelpThread::releaseAfterQuestion()
{
    if (questionHolds == 0 || --questionHolds > 0)
        return;
    if (!isStopRequested()) {
        if (heldClip)
            platform::clipCursor(*heldClip);
        if (helpWindow)
            helpWindow->setKeysCancel(true);
    }
    pauses->release();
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
    return dataFolder() + kDynamicHelpFolder;
}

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
    demoEnded = false;
    synchronised([this] { helpService->enableWindows(false); });
    createHelpWindow();
    placeHelpWindowLeft();
    synchronised([this] { helpService->setDemoMode(true); });
}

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
    handPointerBack();
    demoEnded = true;
}

void TDynamicHelpThread::failDemo()
{
    fail("the demonstration", "a step did not go through");
    synchronised([this] {
        showMessage(bundle ? bundle->getText("dynamic help error") : "dynamic help error",
                    bundle ? bundle->getText("error") : "Error");
    });
    endDemo();
}

bool TDynamicHelpThread::isCancelled()
{
    if (faulted) {
        faulted = false;
        failDemo();
        return true;
    }
    synchronised([this] { cancelled = helpWindow == nullptr || helpWindow->isCancelled(); });
    if (isStopRequested())
        cancelled = true;
    if (cancelled)
        endDemo();
    return cancelled;
}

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
        const std::string folder = programFolder() + kDemoScratchFolder;
        std::error_code ignored;
        std::filesystem::create_directories(folder, ignored);
        std::string reason;
        // A file of this window's own: several running copies never share one, and
        // one left by a copy that no longer runs is offered at the next start.
        putAside = reserveOwnFile(folder, kPutAsidePrefix, thisCopy(), reason);
        if (putAside.empty()) {
            showMessage("Your piece could not be put aside for the demonstration: no copy of it can be made in " + folder
                            + " (" + reason + ").",
                        bundle ? bundle->getText("error") : "Error");
            return;
        }
        if (!helpService->getDocuments().putPieceAside(putAside)) {
            // The name made for the copy, still empty.
            std::filesystem::remove(putAside, ignored);
            return;
        }
        swapped = true;
        succeeded = helpService->getDocuments().open(folderPath() + text + ".mvo");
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
        swapped = false;
        succeeded = helpService->getDocuments().bringPieceBack(putAside);
        if (!succeeded)
            showRestoreFailure();
    });
}

void TDynamicHelpThread::showRestoreFailure()
{
    // Whatever stayed on screen must never be saved over a demonstration document.
    service->getPeriodData()->setName("Untitled");
    showMessage("Your piece could not be brought back after the demonstration. Its copy is kept in " + putAside
                    + "; open it from there.",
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
    text = name;
    showHelpPage();
}

void TDynamicHelpThread::createHelpWindow()
{
    closeHelpWindow();
    synchronised([this] {
        // A window of its own: a child of the disabled main window would be
        // disabled too and could take no key.
        helpWindow = std::make_unique<THelpForm>(nullptr, bundle);
        helpWindow->show();
    });
}

void TDynamicHelpThread::closeHelpWindow()
{
    synchronised([this] {
        if (!helpWindow)
            return;
        helpWindow->hide();
        helpWindow.reset();
    });
}

void TDynamicHelpThread::placeHelpWindowLeft()
{
    synchronised([this] {
        if (helpWindow)
            helpService->placeAtMainWindowLeft(helpWindow.get());
    });
}

void TDynamicHelpThread::placeHelpWindowRight()
{
    synchronised([this] {
        if (helpWindow)
            helpService->placeAtMainWindowRight(helpWindow.get());
    });
}

// -- The pointer

void TDynamicHelpThread::hold(int ticks)
{
    for (int i = 0; i < ticks && !isStopRequested(); ++i) {
        postWarp({currentX, currentY});
        sleepTick();
    }
}

void TDynamicHelpThread::moveCursorTo(int x, int y)
{
    const QPoint target(x, y);
    for (const QPoint& step : glidePath(readPointer(), target)) {
        if (isStopRequested())
            break;
        postWarp(step);
        sleepTick();
    }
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
    currentX += dx;
    currentY += dy;
    moveCursorTo(currentX, currentY);
}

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
        while (QApplication::overrideCursor() != nullptr)
            QApplication::restoreOverrideCursor();
    });
}

void TDynamicHelpThread::handPointerBack()
{
    // Where the program drew the pointer it moved (Wayland), that drawing goes: the
    // real pointer, wherever the hand left it, is the pointer again.
    synchronised([] { platform::handPointerBack(); });
}

// -- Drag scripts

void TDynamicHelpThread::loadDragScript()
{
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
    referenceControl = nullptr;
}

bool TDynamicHelpThread::runDragScript(const std::string& name, bool ctrl)
{
    withCtrl = ctrl;
    pressTarget();
    text = folderPath() + name + ".xml";
    referenceControl = dragTarget;
    loadDragScript();
    const bool loaded = succeeded;
    if (loaded) {
        sleepTick();
        for (std::size_t i = 0; i < screenPoints.size() && !isStopRequested(); ++i) {
            dragStep(screenPoints[i], targetPoints[i]);
            sleepTick();
        }
    }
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
    currentX = target.x();
    currentY = target.y();
    moveTarget();
}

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
    for (int waited = 0; waited < kPlaybackWaitLimitMs && !isStopRequested(); waited += kTickMs) {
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
