// The variant view under the pointer: one pointer move of a drag (the clip check,
// the push count and the repaint of the half that changed into its buffer and onto
// the view), a refresh of both halves at a new position, and a press of the mode
// button of the standing editor (a new model of the other kind from the service,
// new strategies, both halves refreshed and shown). Goals: a move under 2 ms, a
// refresh under 5 ms, a mode switch either way under 10 ms.

#include "BenchHost.h"

#include "editor/widgets/Buttons.h"
#include "editor/drawing/Glyphs.h"
#include "editor/variantview/VariantView.h"
#include "editor/variantview/ViewCompanions.h"
#include "engine/VariantModels.h"
#include "model/Utilities.h"
#include "platform/qt/PointerConfinement.h"
#include "support/FakePointerDevice.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QCoreApplication>
#include <QWidget>

#include <filesystem>
#include <memory>

namespace {

// The main window's side, with the editing models the mode button asks for.
class ViewHost : public bench_support::BenchHost {
public:
    // As the canvas editing modes make them, at the motive's start.
    std::unique_ptr<TVariantModel> getNoteVariantModel(TMotive* motive) override
    {
        return std::make_unique<TEditMotiveVariantModel>(this, motive, nullptr, motive->getStartTime(), CONTEXT_NONE,
                                                         nullptr);
    }
    std::unique_ptr<TVariantModel> getChordVariantModel(TMotive* motive) override
    {
        auto model = std::make_unique<TRawVariantModel>(this, motive, nullptr, motive->getStartTime(), CONTEXT_NONE);
        model->prepareChords();
        return model;
    }
};

// A shown view dragging in half 0 over a 2/4 motive in C major, with the pointer
// held in memory. The view timer is stopped: the benchmark is the only caller.
class DraggedView {
public:
    explicit DraggedView(int cursorDelay)
    {
        previousPointer = platform::replacePointerDevice(std::make_unique<testing_support::FakePointerDevice>());
        pointer = static_cast<testing_support::FakePointerDevice*>(&platform::pointerDevice());
        host.cursorDelay = cursorDelay;
        window.resize(TVariantView::kViewWidth + 10, TVariantView::kViewHeight + 45);
        view = new TVariantView(&window, &host, &host, &window);
        view->move(5, 5);
        host.scheme.setDefaultRhythmScheme();
        host.scheme.setDefaultPitchScheme();
        auto shown = std::make_unique<TEditMotiveVariantModel>(&host, &motive, nullptr, 0, CONTEXT_NONE, nullptr);
        model = shown.get();
        view->showPopup(&host.scheme, std::move(shown), 100, 600);
        view->stopViewTimer();
    }
    ~DraggedView()
    {
        view->releaseModel();
        platform::replacePointerDevice(std::move(previousPointer));
    }

    // A move of the hand to a view point, handed to the view as the canvas does.
    void move(int x, int y)
    {
        int originX = 0;
        int originY = 0;
        view->getScreenOrigin(originX, originY);
        pointer->moveTo({originX + x, originY + y});
        const platform::ScreenPoint at = platform::cursorPos();
        view->trackMouse(Qt::NoModifier, at.x, at.y);
        // What was drawn straight onto the view reaches the window's backing store.
        QCoreApplication::processEvents();
    }
    static int rowMiddle(int pitch) { return 677 - 19 * pitch + 9; }

    ViewHost host;
    TMotive motive{TKey(0, false), TMeasure(2, 120)};
    QWidget window;
    TVariantView* view = nullptr;
    TVariantModel* model = nullptr;  // owned by the view
    testing_support::FakePointerDevice* pointer = nullptr;

private:
    std::unique_ptr<platform::PointerDevice> previousPointer;
};

// Moving between two rows: the waiting half's column is redrawn on every move.
void BM_VariantViewMoveAcrossRows(benchmark::State& state)
{
    DraggedView dragged(6);
    int row = 0;
    for (auto _ : state) {
        dragged.move(150, DraggedView::rowMiddle(row % 2 == 0 ? 20 : 22));
        ++row;
    }
}
BENCHMARK(BM_VariantViewMoveAcrossRows)->Unit(benchmark::kMicrosecond);

// Pushing against the middle edge on one row: the push is counted, the pointer
// bounced and the gauges redrawn. A cursor delay of 0 keeps the push from passing.
void BM_VariantViewPushAtMiddleEdge(benchmark::State& state)
{
    DraggedView dragged(0);
    const int y = DraggedView::rowMiddle(20);
    for (auto _ : state)
        dragged.move(TVariantView::kMiddleX + 5, y);  // clamped to the edge, then bounced back
}
BENCHMARK(BM_VariantViewPushAtMiddleEdge)->Unit(benchmark::kMicrosecond);

// The most a move redraws: a whole half painted into the back buffer and shown,
// as when a pass or a lengthening changes the entered note.
void BM_VariantViewMoveRedrawingAHalf(benchmark::State& state)
{
    DraggedView dragged(6);
    int row = 0;
    for (auto _ : state) {
        dragged.move(150, DraggedView::rowMiddle(row % 2 == 0 ? 20 : 22));
        dragged.view->drawHalf(1);
        ++row;
    }
}
BENCHMARK(BM_VariantViewMoveRedrawingAHalf)->Unit(benchmark::kMicrosecond);

// Both halves start afresh at another position, as after an in-view menu item.
void BM_VariantViewRefreshHalves(benchmark::State& state)
{
    DraggedView dragged(6);
    dragged.motive.notes = {TNote(0, 20, 60), TNote(60, 22, 60), TNote(120, 24, 120)};
    int step = 0;
    for (auto _ : state) {
        dragged.model->setPosition(step % 2 == 0 ? 60 : 120);
        dragged.view->refreshHalves();
        QCoreApplication::processEvents();
        ++step;
    }
}
BENCHMARK(BM_VariantViewRefreshHalves)->Unit(benchmark::kMicrosecond);

// The standing editor's mode button, pressed as the user does; the press the other
// way, which restores the starting kind, is not timed.
void modeSwitch(benchmark::State& state, bool toChords)
{
    DraggedView dragged(6);
    dragged.motive.notes = {TNote(0, 20, 60), TNote(60, 22, 60), TNote(120, 24, 120)};
    dragged.view->hidePopup();  // released before any pass: the editor stands open
    auto* button = new TFlatButton(&dragged.window, glyphRects.buttonGlyphs.toChordEditor);  // the window owns it
    dragged.view->setModeButton(button);
    const auto press = [&] {
        button->buttonDown();
        button->buttonUp();
        QCoreApplication::processEvents();
    };
    for (auto _ : state) {
        if (!toChords) {
            state.PauseTiming();
            press();
            state.ResumeTiming();
        }
        press();
        if (toChords) {
            state.PauseTiming();
            press();
            state.ResumeTiming();
        }
    }
    if (dragged.view->getModel() == nullptr || dragged.view->getModel()->isChordModel())
        state.SkipWithError("the presses did not come back to notes");
}

void BM_VariantViewModeSwitchToChords(benchmark::State& state)
{
    modeSwitch(state, true);
}
BENCHMARK(BM_VariantViewModeSwitchToChords)->Unit(benchmark::kMillisecond);

void BM_VariantViewModeSwitchToNotes(benchmark::State& state)
{
    modeSwitch(state, false);
}
BENCHMARK(BM_VariantViewModeSwitchToNotes)->Unit(benchmark::kMillisecond);

}  // namespace
