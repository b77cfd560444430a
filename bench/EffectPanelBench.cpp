// A way tab taking a dropped card: the drop on the tab through to three painted
// results and the panel shown, with a trivial computation, so the figure is the
// panel's own share of the goals (fixed ways under 1 ms); and the same under the
// duplicate rule's worst case, ten candidates drawn for every result; and a chord
// picked on a relative way's result: the chord copied to the three results, their
// regeneration (here a trivial one) and repaints, the panel's share of the 2 ms goal.

#include "BenchHost.h"

#include "editor/EffectMotivePanel.h"
#include "editor/HarmEffectPanel.h"
#include "editor/PanelChooser.h"
#include "editor/RawPanel.h"
#include "model/Chords.h"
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

// Regenerates result i as the first anchor plus i, over the whole measure.
class AnchorPanel : public THarmEffectPanel {
public:
    AnchorPanel(QWidget* owner, TBaseService* service) : THarmEffectPanel(owner, service->getScheme(), service, false)
    {
    }
    void fillPanels() override
    {
        for (int i = 0; i < kResultCount; ++i)
            getResult(i)->getMotive().setNotes({TNote(0, relations.anchors.front().pitch + i, 240)});
    }
};

void BM_EffectPanelChordPickOnRelativeResult(benchmark::State& state)
{
    bench_support::BenchHost service;
    QWidget window;
    auto* panel = new AnchorPanel(&window, &service);
    TMotive source(TKey(0, false), TMeasure(2, 120), 0);
    source.notes = {TNote(0, 20, 60), TNote(60, 22, 60), TNote(120, 33, 120)};
    source.chords = {createTonicThreeChord()};
    panel->acceptMotive(source);
    TUMotiveCanvas* picked = panel->getResult(1)->getCanvas();
    const TChord tonic = createTonicThreeChord();
    TChord dominant = createDominantThreeChord();
    bool toDominant = true;
    for (auto _ : state) {
        picked->getMotive()->chords = {toDominant ? dominant : tonic};
        toDominant = !toDominant;
        picked->notifyChordsChanged();
    }
    if (panel->getResult(2)->getMotive().chords.size() != 1 || panel->getResult(2)->getMotive().notes.size() != 1)
        state.SkipWithError("the chord did not reach the three results");
}
BENCHMARK(BM_EffectPanelChordPickOnRelativeResult)->Unit(benchmark::kMicrosecond);

}  // namespace
