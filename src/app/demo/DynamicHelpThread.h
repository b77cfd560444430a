#pragma once
// TDynamicHelpThread: the engine of the animated demonstrations. A worker thread
// swaps a prepared piece in for the user's, shows caption pages, glides the
// program's pointer to controls (the real one, or on Wayland, where a program may
// not move it, the one the program draws: platform/qt/DrawnPointer.h), presses
// them through their own handlers, replays recorded
// drags (DYNAMIC_HELP scripts) in the candidate view, waits for playback and puts
// the user's piece back. Its control steps and lookups are in DynamicHelpSteps.cpp.
//
// Every step that touches a widget, the piece or the pointer layer's state runs on
// the user-interface thread through synchronised(); nothing thrown there crosses
// the event loop. Pointer warps are posted to the user-interface thread ahead of
// the synchronised handler call that depends on them, so the confinement sees them
// as the program's own moves.
//
// While the main window asks the user something, the demonstration holds still:
// its next step waits for the answer, and a step or warp already on its way to the
// user-interface thread waits too (a stop request lets them through, so the end
// still runs).

#include "app/background/BackgroundRun.h"
#include "app/demo/DragScript.h"
#include "app/demo/HelpForm.h"
#include "model/InstanceCounter.h"
#include "platform/Types.h"

#include <QPoint>

#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class QWidget;
class TBaseService;
class TDragged;
class TFlatButton;
class TForHelpService;
class TMessageBundle;
class TPanelChooser;
class TPlayPanel;
class TSelectionPanel;
class TUMotiveCanvas;
class TUMotiveSet;

class TDynamicHelpThread : public TBackgroundRun {
public:
    static constexpr int kTickMs = 15;
    static constexpr int kMaxGlideSteps = ::kMaxGlideSteps;
    // A wait for playback gives up after this long: a release that started nothing
    // must not leave both windows disabled for good.
    static constexpr int kPlaybackWaitLimitMs = 60000;

    // name: for the verdict of a self-test built on the engine; a demonstration
    // shows no verdict.
    TDynamicHelpThread(TBaseService* service, TForHelpService* helpService, std::string name = "demonstration");
    // The step lists use this class's fields: a run still going is joined before they go.
    ~TDynamicHelpThread() override { stopAndJoin(); }

    // -- For the main window, on the user-interface thread.
    // requestStop() asks the demonstration to end at once: the next check ends it,
    // and holds, glides and waits stop early. The user's piece still comes back.
    // The main window asks the user something: the demonstration holds still, the
    // keys answer the question instead of cancelling, and the pointer is free of
    // the candidate view's strip. Holds nest; when the last goes, the
    // demonstration goes on where it stood (with its strip back) unless it was
    // asked to stop meanwhile.
    void holdForQuestion();
    void releaseAfterQuestion();
    // Told on the user-interface thread as the end begins, while the
    // demonstration's piece is still on screen (tests look at what it entered).
    // Set before the run starts.
    void setOnDemoEnding(std::function<void()> told) { onDemoEnding = std::move(told); }

    // -- For tests and benchmarks.
    // setSleeper() replaces the sleep of ticks and holds.
    // The worker waits for the answer to a question of the main window.
    bool isStandingStill() const { return pauses->isWaitingOnHold(); }
    QPoint getCurrentPoint() const { return {currentX, currentY}; }
    bool wasCancelled() const { return cancelled; }
    // Runs `call` on the user-interface thread as TBackgroundRun::synchronised
    // does. What it throws is caught: the step counts as failed and the
    // demonstration fails at its next check. False when it threw.
    bool synchronised(const std::function<void()>& call);

    // The primitives the demonstrations are written in (public for the tests).
    void beginDemo();
    void endDemo();
    void failDemo();
    // The check of the step lists: a step that threw fails the demonstration here;
    // otherwise the caption window's cancel flag (or a stop request) ends it.
    // True when it has ended.
    bool isCancelled();
    void swapInDocument();
    void restoreDocument();
    void showHelpPage();
    void createHelpWindow();
    void closeHelpWindow();
    void placeHelpWindowLeft();
    void placeHelpWindowRight();
    void hold(int ticks);
    void moveCursorTo(int x, int y);
    void moveToControlOffset(QWidget* control, int dx, int dy);
    void moveToControlLeft(QWidget* control, int dx);
    void moveToControlCentre(QWidget* control);
    bool runDragScript(const std::string& name, bool withCtrl);
    // One point of a running script: the pointer warp queued ahead of the
    // synchronised move of the drag target at the target point.
    void dragStep(QPoint screen, QPoint target);
    void loadDragScript();
    void waitForPlaybackEnd();
    void setDragCursor();
    void resetCursor();
    void handPointerBack();

    void pressTarget();
    void moveTarget();
    void releaseTarget();
    void pressPlayPanel();
    void releasePlayPanel();
    void pressButton();
    void releaseButton();
    void pressSelectionStrip();
    void dropOnChooser();
    void dropOnTarget();

    void findCardCanvas();
    void findCardGrip();
    void findCardPlayPanel();
    void findCardSelectionStrip();
    void setCardEditTime();
    void findWayChooser();
    void findPhrasePlayPanel();
    void fetchSimpleWayButton();
    void fetchSimpleResultCanvas();
    void fetchRelResultCanvas();
    void fetchSimpleResultGrip();
    void fetchRelResultGrip();
    void setMainWindowEnabled(bool enabled);

    // The step lists' notation: page P, drag S (with its wait and fail check).
    void page(const std::string& name);
    bool drag(const std::string& script, int pressX, int pressY, bool ctrl);
    // fail?: when the step before failed, failDemo; true then.
    bool failIfNot(bool ok);

    // Step groups the demonstrations share. Each is false once the demonstration
    // has ended (cancelled or failed), and the caller stops there.
    // The page, then a rest of `ticks`.
    bool pageAndRest(const std::string& name, int ticks);
    // A glide to the control's centre, then a rest of `ticks`.
    bool glideAndRest(QWidget* control, int ticks);
    // A press of the play panel found last, held `pressTicks`, and the wait for the playback.
    bool playThroughPanel(int pressTicks);
    // The grip found last is picked up with the drag cursor (the main window
    // enabled for the drag); putDown drops it again with the window disabled.
    bool pickUpDragSource(int restTicks);
    void putDownDragSource();
    // The grip found last carried onto card `card`'s canvas and dropped there.
    bool carryDragSourceToCard(int card);
    // Card `card` played through its play panel.
    bool playCard(int card);
    // Card `card` dragged by its grip onto the way tab `chooserIndex`.
    bool dragCardOntoWay(int card, int chooserIndex);
    // Card `card` selected through its selection strip.
    bool selectCard(int card);
    // Phrase `phrase` played through its header column's play panel.
    bool playPhrase(int phrase);

    THelpForm* getHelpWindow() const { return helpWindow.get(); }

protected:
    // The fields of the step lists, the demonstrations' own.
    std::unique_ptr<THelpForm> helpWindow;  // made and deleted on the user-interface thread
    TBaseService* service = nullptr;
    TForHelpService* helpService = nullptr;
    const TMessageBundle* bundle = nullptr;
    TUMotiveCanvas* dragTarget = nullptr;
    QWidget* referenceControl = nullptr;
    TFlatButton* button = nullptr;
    TDragged* dragSource = nullptr;
    TPanelChooser* chooser = nullptr;
    TPlayPanel* playPanel = nullptr;
    TSelectionPanel* selectionStrip = nullptr;
    std::string text;
    std::vector<QPoint> targetPoints;
    std::vector<QPoint> screenPoints;
    bool succeeded = false;
    bool cancelled = false;
    int currentX = 0;
    int currentY = 0;
    int editTime = 0;
    bool withCtrl = false;
    int index = 0;


    // The demonstration's step list; empty here.
    void Execute() override {}
    // A throw out of the step list still brings the user's piece back.
    void afterThrow() override;

private:
    void sleepTick();
    // Posts a pointer warp to the user-interface thread (direct when there).
    void postWarp(QPoint point);
    QPoint readPointer();
    // The demonstrations' material (data folder).
    std::string folderPath() const;
    void clearControls();
    // Card `index` in period order, null out of range (on the user-interface thread).
    TUMotiveSet* cardAtIndex() const;
    void showRestoreFailure();

    int questionHolds = 0;         // on the user-interface thread
    std::optional<platform::TRect> heldClip;  // the pointer's confinement when the first hold came
    std::atomic<bool> faulted{false};  // a synchronised step threw
    bool swapped = false;              // the user's piece is in putAside and out of view
    std::string putAside;              // the copy of the user's piece, a file of this demonstration's own
    bool demoEnded = false;
    std::function<void()> onDemoEnding;
    [[no_unique_address]] TInstanceCounter<"TDynamicHelpThread"> m_instances;
};
