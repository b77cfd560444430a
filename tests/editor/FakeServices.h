#pragma once
// The main window as the variant view and its strategies see it, faked: the
// shared objects of a run, a record of the window services asked for, and a piece
// of motives on cards for the models. TViewRig puts a view in a window over them
// with a pointer held in memory, so widget tests run offscreen.

#include "editor/EditorFixture.h"

#include "editor/services/BaseService.h"
#include "editor/variantview/VariantView.h"
#include "editor/variantview/ViewCompanions.h"
#include "engine/Scheme.h"
#include "engine/VariantModelAssistant.h"
#include "engine/VariantModels.h"
#include "model/Composition.h"
#include "model/MessageBundle.h"
#include "model/Motives.h"
#include "model/Player.h"
#include "platform/qt/PointerConfinement.h"
#include "platform/qt/UiThreadCalls.h"
#include "support/FakeAsistent.h"
#include "support/ManualTimer.h"
#include "support/NullActions.h"
#include "support/FakePointerDevice.h"
#include "sound/InstrumentConf.h"
#include "sound/MotivePlayer.h"

#include <QThread>
#include <QWidget>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace editor_fakes {

inline const TKey kCMajor{0, false};
inline const TMeasure kTwoFour{2, 120};

class TFakeActions : public testing_support::NullActions {
public:
    void showHelpChapter(std::string chapterKey) override { helpChapters.push_back(std::move(chapterKey)); }

    std::vector<std::string> helpChapters;
};

// The shared objects are real (the player stays closed until a test opens it);
// the window services only record what was asked.
class TFakeBaseService : public TBaseService {
public:
    explicit TFakeBaseService(TVariantModelAsistent* assistant) : assistant(assistant) {}

    TPlayer* getPlayer() override { return &player; }
    TMotivePlayer* getMotivePlayer() override { return &motivePlayer; }
    const TMessageBundle* getMessageBundle() override { return &bundle; }
    TScheme* getScheme() override { return &scheme; }
    QWidget* getPostMessagePanel() override { return postPanel; }
    TInstrumentConf* getInstrumentConf() override { return &instruments; }
    int getCursorDelay() override { return cursorDelay; }

    void setEditorCaption(const std::string& hintKey) override { captions.push_back(hintKey); }
    void setMainWindowEnabled(bool enabled) override { mainWindowEnabled = enabled; }
    void setActiveControl(QWidget* control) override { activeControl = control; }
    bool enableActiveControl(bool enabled) override
    {
        if (!activeControl)
            return false;
        activeControl->setEnabled(enabled);
        return true;
    }
    void scrollCardBesideEditor(const TMotive*, const TMotive*) override { ++scrollCount; }
    void playMotive(const TMotive* motive, TMotivePlayerListener* listener) override
    {
        played.push_back(motive);
        playedListeners.push_back(listener);
    }

    TMotivePlayerListener* getPlayerListenerOf(const TMotive*) override { return nullptr; }

    // What the period panel and the way panels answer; a test sets what it needs.
    TMotiveAndListenerPair getMotiveAndListenerPair(const TMotive* motive) override
    {
        return assistant->getMotiveAndListenerPair(motive);
    }
    TPeriodData* getPeriodData() override { return &periodData; }
    void selectWayTab(int index) override { selectedWayTab = index; }
    bool isEditorVisible() override { return false; }
    TUMotiveCanvas* setCurrentCanvas(QWidget*) override { return nullptr; }
    int getMotiveCardCount() override { return 0; }
    int getEditorWidth() override { return editorWidth; }
    TMotive* getNextMotive(const TMotive* motive) override { return assistant->getNextMotive(motive); }
    TMotive* getPreviousMotive(const TMotive* motive) override { return assistant->getPreviousMotive(motive); }
    void setCursorToMotiveStart(const TMotive* motive) override { assistant->setCursorToMotiveStart(motive); }
    void setCursorTime(const TMotive* motive, int tick) override { assistant->setCursorTime(motive, tick); }
    TVariantModelAsistent* getVariantModelAsistent() override { return assistant; }
    bool isTheoryFormVisible() override { return false; }
    void closeTheoryForm() override {}
    void motiveGoes(const TMotive& motive) override
    {
        gone.push_back(&motive);
        if (editorListener)
            editorListener->letGoOf(motive);
    }
    void motiveEdited(const TMotive* motive) override { edited.push_back(motive); }

    // As the canvas editing modes make them: the default schemes, the motive as
    // the contrast, no chord context. Null while no canvas shows the motive.
    std::unique_ptr<TVariantModel> getNoteVariantModel(TMotive* motive) override
    {
        ++noteModelRequests;
        if (!motiveHasCanvas)
            return nullptr;
        scheme.setContrastMotive(*motive);
        scheme.resetCursors();
        scheme.setDefaultRhythmScheme();
        scheme.setDefaultPitchScheme();
        scheme.mode = 0;
        return std::make_unique<TEditMotiveVariantModel>(assistant, motive, nullptr, motive->getStartTime(),
                                                         CONTEXT_NONE, nullptr);
    }
    std::unique_ptr<TVariantModel> getChordVariantModel(TMotive* motive) override
    {
        ++chordModelRequests;
        if (!motiveHasCanvas)
            return nullptr;
        auto model =
            std::make_unique<TRawVariantModel>(assistant, motive, nullptr, motive->getStartTime(), CONTEXT_NONE);
        model->prepareChords();
        return model;
    }
    TColorPanelListener* getEditorColorPanelListener() override { return editorListener; }

    TVariantModelAsistent* assistant;
    TPlayer player;
    TInstrumentConf instruments;
    TMotivePlayer motivePlayer{&player, &instruments};
    TEngMessageBundle bundle;
    TScheme scheme;
    TPeriodData periodData;
    int cursorDelay = 6;
    int editorWidth = 490;
    int selectedWayTab = -1;
    QWidget* postPanel = nullptr;  // null: the view routes its own timer ticks
    TColorPanelListener* editorListener = nullptr;
    bool motiveHasCanvas = true;

    std::vector<std::string> captions;
    bool mainWindowEnabled = true;
    QWidget* activeControl = nullptr;
    int scrollCount = 0;
    std::vector<const TMotive*> played;
    std::vector<TMotivePlayerListener*> playedListeners;
    int noteModelRequests = 0;
    int chordModelRequests = 0;
    std::vector<const TMotive*> gone;  // told by motiveGoes
    std::vector<const TMotive*> edited;  // every motiveEdited, in order
};

// The variant view as the canvas editing modes see it, reduced to what a test of a
// pick needs: it keeps the model it is shown with until it is hidden, so the test
// picks through that model as the view's strategies do.
class TKeepingPopup : public TColorPanelListener {
public:
    bool hidePopup() override
    {
        model.reset();
        return true;
    }
    void showPopup(TScheme*, std::unique_ptr<TVariantModel> shown, int, int) override { model = std::move(shown); }
    void showStanding(TScheme*, std::unique_ptr<TVariantModel> shown, int, int) override { model = std::move(shown); }
    void trackMouse(Qt::KeyboardModifiers, int, int) override {}
    TVariantModel* getModel() override { return model.get(); }
    void closeEditor() override { model.reset(); }
    void letGoOf(const TMotive& motive) override
    {
        if (model && model->refersTo(motive))
            model.reset();
    }

    std::unique_ptr<TVariantModel> model;
};

// The main window's side of an editor test: the fakes, one 2/4 motive in C major on
// a card, and the pointer held in memory for the life of the object.
class TFakeMainWindow {
public:
    // With realPointer the window system's pointer stays in place (tests under X11).
    explicit TFakeMainWindow(bool realPointer = false) : service(&assistant)
    {
        ensureGlyphSheet();
        if (!realPointer) {
            previousPointer = platform::replacePointerDevice(std::make_unique<testing_support::FakePointerDevice>());
            pointer = static_cast<testing_support::FakePointerDevice*>(&platform::pointerDevice());
        }
        assistant.addCard(&motive, "motive");
    }
    ~TFakeMainWindow()
    {
        if (previousPointer)
            platform::replacePointerDevice(std::move(previousPointer));
    }
    TFakeMainWindow(const TFakeMainWindow&) = delete;
    TFakeMainWindow& operator=(const TFakeMainWindow&) = delete;

    std::unique_ptr<TVariantModel> newNoteModel() { return service.getNoteVariantModel(&motive); }
    std::unique_ptr<TVariantModel> newChordModel() { return service.getChordVariantModel(&motive); }

    testing_support::FakeAsistent assistant;
    TFakeActions actions;
    TFakeBaseService service;
    TMotive motive{kCMajor, kTwoFour};
    testing_support::FakePointerDevice* pointer = nullptr;  // null with the real pointer

private:
    std::unique_ptr<platform::PointerDevice> previousPointer;
};

// A variant view in a plain window over the fakes.
class TViewRig : public TFakeMainWindow {
public:
    TViewRig()
    {
        window = std::make_unique<QWidget>();
        window->resize(TVariantView::kViewWidth + 10, TVariantView::kViewHeight + 45);
        view = new TVariantView(window.get(), &actions, &service, window.get());
        view->move(5, 5);
        service.editorListener = view;
    }
    ~TViewRig()
    {
        view->stopViewTimer();
        view->releaseModel();
        window.reset();
    }

    // Shows the view as the popup of a drag with a new model; the window's top
    // left lands at (100, 600 - window height).
    void showNotes() { view->showPopup(&service.scheme, newNoteModel(), 100, 600); }
    void showChords() { view->showPopup(&service.scheme, newChordModel(), 100, 600); }

    // A view point in screen pixels.
    platform::ScreenPoint screenPoint(int x, int y) const
    {
        int originX = 0;
        int originY = 0;
        view->getScreenOrigin(originX, originY);
        return {originX + x, originY + y};
    }

    // One move of the hand during the drag, forwarded as the canvas does.
    void dragTo(int x, int y)
    {
        const platform::ScreenPoint point = screenPoint(x, y);
        pointer->moveTo(point);
        view->trackMouse(Qt::NoModifier, point.x, point.y);
    }
    // Pushes at the view point, each from where the last bounce left the pointer,
    // until the clip changes (a pass or a longer note); -1 when it never does.
    int pushUntilTheClipChanges(int x, int y)
    {
        const int half = view->getCurrentHalf();
        const TRect before = view->getClipMaker().getCurrentRect();
        for (int push = 1; push <= 200; ++push) {
            dragTo(x, push == 1 ? y : pointer->position().y - screenPoint(0, 0).y);
            const TRect now = view->getClipMaker().getCurrentRect();
            if (view->getCurrentHalf() != half || now.left != before.left || now.right != before.right)
                return push;
        }
        return -1;
    }

    std::unique_ptr<QWidget> window;
    TVariantView* view = nullptr;  // owned by the window
};

// One tick of the view's timer, handed to the view as the main window's message
// panel does (a rig without a panel: the view takes its own posted tick).
inline void tickView(testing_support::ManualTimerService& timers)
{
    timers.fire();
    platform::deliverQueuedUiCalls();
}

// Ticks while the pointer stands still until the view's timer rests; false when it
// still runs after a generous while.
inline bool letViewTimerRest(testing_support::ManualTimerService& timers)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (timers.runningCount() > 0 && std::chrono::steady_clock::now() < deadline) {
        tickView(timers);
        QThread::msleep(10);
    }
    return timers.runningCount() == 0;
}

// The bytes of a note-on or note-off as the recording device keeps them.
inline std::vector<std::uint8_t> noteOn(int channel, int key, int velocity)
{
    return {static_cast<std::uint8_t>(0x90 + channel), static_cast<std::uint8_t>(key),
            static_cast<std::uint8_t>(velocity)};
}

inline std::vector<std::uint8_t> noteOff(int channel, int key, int velocity)
{
    return {static_cast<std::uint8_t>(0x80 + channel), static_cast<std::uint8_t>(key),
            static_cast<std::uint8_t>(velocity)};
}

// The MIDI key of a position in the tests' C major.
inline int midiKey(int position)
{
    return kCMajor.getPitchTable()[static_cast<std::size_t>(position)];
}

}  // namespace editor_fakes
