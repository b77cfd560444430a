// Editing on a canvas: a press in the note row and in the chord row up to the
// popup shown (the undo snapshot, the editing model, the view loaded over it and
// painted). Goal: under 10 ms.

#include "BenchHost.h"

#include "editor/canvas/UMotiveCanvas.h"
#include "editor/variantview/VariantView.h"
#include "editor/variantview/ViewCompanions.h"
#include "model/Chords.h"
#include "platform/qt/PointerConfinement.h"
#include "support/FakePointerDevice.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QWidget>

#include <memory>

namespace {

// The main window's side with the variant view as the popup.
class CanvasHost : public bench_support::BenchHost {
public:
    CanvasHost() { cursorDelay = 9; }
    int getEditorWidth() override { return 490; }
    TColorPanelListener* getEditorColorPanelListener() override { return view; }

    TVariantView* view = nullptr;
};

// A canvas over a 2/4 motive in C major with a chord and three notes, and the
// variant view in a window of its own as its popup; the pointer held in memory.
class EditingRig {
public:
    EditingRig()
    {
        previousPointer = platform::replacePointerDevice(std::make_unique<testing_support::FakePointerDevice>());
        TMotiveCanvas::createSharedBuffer(TMeasure(3, 120));
        editor.resize(TVariantView::kViewWidth + 10, TVariantView::kViewHeight + 45);
        host.view = new TVariantView(&editor, &host, &host, &editor);
        host.view->move(5, 5);
        motive.chords = {createTonicThreeChord()};
        motive.notes = {TNote(0, 20, 60), TNote(60, 22, 60), TNote(120, 24, 60)};
        canvas = std::make_unique<TUMotiveCanvas>(nullptr, &motive, &host);
        canvas->setEditTime(120);
    }
    ~EditingRig()
    {
        host.view->stopViewTimer();
        host.view->releaseModel();
        canvas.reset();
        TMotiveCanvas::freeSharedBuffer();
        platform::replacePointerDevice(std::move(previousPointer));
    }

    // One press up to the popup on screen.
    void press(int y)
    {
        canvas->canvasMouseDown(Qt::LeftButton, {Qt::LeftButton}, 60, y);
        QCoreApplication::processEvents();
    }
    // Ends the gesture and gives the motive a new version, so the next press
    // stores a snapshot again.
    void release(int& version)
    {
        canvas->canvasMouseUp(Qt::LeftButton, {}, 0, 0);
        host.view->stopViewTimer();
        motive.notes.back().pitch = 24 + (++version % 2);
    }

    CanvasHost host;
    QWidget editor;
    TMotive motive{TKey(0, false), TMeasure(2, 120)};
    std::unique_ptr<TUMotiveCanvas> canvas;

private:
    std::unique_ptr<platform::PointerDevice> previousPointer;
};

void pressToPopup(benchmark::State& state, int chordMode, int y)
{
    EditingRig rig;
    rig.canvas->setChordMode(chordMode);
    int version = 0;
    for (auto _ : state) {
        rig.press(y);
        state.PauseTiming();
        if (rig.host.view->getModel() == nullptr)
            state.SkipWithError("the press opened no popup");
        rig.release(version);
        state.ResumeTiming();
    }
}

void BM_CanvasPressToNotePopup(benchmark::State& state)
{
    pressToPopup(state, 0, 50);
}
BENCHMARK(BM_CanvasPressToNotePopup)->Unit(benchmark::kMillisecond);

void BM_CanvasPressToChordPopup(benchmark::State& state)
{
    pressToPopup(state, 1, 150);
}
BENCHMARK(BM_CanvasPressToChordPopup)->Unit(benchmark::kMillisecond);

}  // namespace
