// A way tab taking a dropped card: the drop on the tab through to three painted
// results and the panel shown, with a trivial computation, so the figure is the
// panel's own share of the goals (fixed ways under 1 ms); and the same under the
// duplicate rule's worst case, ten candidates drawn for every result.

#include "BenchHost.h"

#include "editor/EffectMotivePanel.h"
#include "editor/PanelChooser.h"
#include "editor/RawPanel.h"
#include "model/Random.h"

#include <benchmark/benchmark.h>

#include <QWidget>

namespace {

class ShiftPanel : public TEffectMotivePanel {
public:
    ShiftPanel(QWidget* owner, TBaseService* service, bool distinct)
        : TEffectMotivePanel(owner, service->getScheme(), service, distinct), distinct(distinct)
    {
    }
    void acceptMotive(TMotive& source) override
    {
        clearResultHistories();
        if (distinct) {
            setSourceMotive(source);
            fillDistinctResults(source);
        } else {
            fillResults(source);
        }
    }
    // Fixed: every pitch up by i + 1. Distinct: the source itself, which is always a
    // duplicate, so every result takes ten draws.
    void computeResult(int resultIndex, const TMotive& source, TMotive& result) override
    {
        result.notes = source.notes;
        if (!distinct)
            for (TNote& note : result.notes)
                note.pitch += resultIndex + 1;
    }
    void finishResult(int, TMotive& result) override { markAllChordTones(result.notes); }

    bool distinct;
};

void dropOnTab(benchmark::State& state, bool distinct)
{
    bench_support::BenchHost service;
    QWidget window;
    TMotive cardMotive(TKey(0, false), TMeasure(2, 120), 0);
    cardMotive.notes = {TNote(0, 20, 60), TNote(60, 22, 60), TNote(120, 33, 120)};
    auto* card = new TUMotiveCanvas(&window, &cardMotive, &service);
    auto* grip = new TDragged(&window, card);
    auto* panel = new ShiftPanel(&window, &service, distinct);
    auto* otherPanel = new ShiftPanel(&window, &service, false);
    auto* chooser = new TPanelChooser(&window, panel, "Sequence Up");
    auto* otherChooser = new TPanelChooser(&window, otherPanel, "Sequence Down");
    chooser->resize(100, 20);
    otherChooser->resize(100, 20);
    TMotivePanelChooserGroup group;
    group.addChooser(chooser);
    group.addChooser(otherChooser);
    for (auto _ : state) {
        // Another way shown first, so every drop also switches the tabs.
        state.PauseTiming();
        group.selectIndex(1);
        state.ResumeTiming();
        group.chooserDragDrop(chooser, grip, 0, 0);
    }
    if (panel->getResult(2)->getMotive().notes.size() != 3 || !chooser->isPressed() || panel->isHidden())
        state.SkipWithError("the drop did not show three results");
}

void BM_EffectPanelDropOnTab(benchmark::State& state)
{
    dropOnTab(state, false);
}
BENCHMARK(BM_EffectPanelDropOnTab)->Unit(benchmark::kMicrosecond);

void BM_EffectPanelDropOnTabTenDrawsPerResult(benchmark::State& state)
{
    dropOnTab(state, true);
}
BENCHMARK(BM_EffectPanelDropOnTabTenDrawsPerResult)->Unit(benchmark::kMicrosecond);

}  // namespace
