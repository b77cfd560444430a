// The way panels with the real ways. A card dropped on a way tab through to three
// painted results and the panel shown: a fixed way (sequence up, goal 1 ms), a way
// drawn at random in its worst case, every candidate a duplicate so that each
// result takes ten draws (rhythm, goal 2 ms), and a relative way regenerating
// three results over the source's chord (goal 3 ms). Then a chord picked on a
// relative way's result: copied to the three results, three regenerations and
// repaints (goal 2 ms); and "more" on a random way: snapshots, three new results,
// queued for playing (goal 2 ms).

#include "BenchHost.h"

#include "editor/ways/PanelChooser.h"
#include "editor/ways/RawPanel.h"
#include "editor/ways/RelativeWayPanels.h"
#include "editor/ways/WayPanels.h"
#include "model/Chords.h"
#include "model/Random.h"

#include <benchmark/benchmark.h>

#include <QWidget>

#include <functional>

namespace {

TChord voicedAt(TChord chord, int time)
{
    const int voices[4] = {20, 17, 15, 6};
    chord.setVoices(voices);
    chord.time = time;
    return chord;
}

// (0,60,p20)(60,60,p22)(120,120,p24) in C major, 2/4.
TMotive cardSource(bool withChord)
{
    TMotive motive(TKey(0, false), TMeasure(2, 120), 0);
    motive.notes = {TNote(0, 20, 60), TNote(60, 22, 60), TNote(120, 24, 120)};
    if (withChord) {
        motive.chords = {voicedAt(createTonicThreeChord(), 0)};
        markChordTones(motive);
    }
    return motive;
}

// Four equal durations: with every draw 0 the rhythm way only ever shuffles them,
// so each candidate equals the source.
TMotive evenSource()
{
    TMotive motive(TKey(0, false), TMeasure(2, 120), 0);
    motive.notes = {TNote(0, 20, 60), TNote(60, 22, 60), TNote(120, 24, 60), TNote(180, 22, 60)};
    return motive;
}

using PanelMaker = std::function<TEffectMotivePanel*(QWidget*, bench_support::BenchHost*)>;

template <typename Way>
PanelMaker makerOf()
{
    return [](QWidget* owner, bench_support::BenchHost* service) -> TEffectMotivePanel* {
        return new Way(owner, &service->scheme, service);
    };
}

void dropOnTab(benchmark::State& state, const PanelMaker& make, TMotive cardMotive)
{
    bench_support::BenchHost service;
    QWidget window;
    auto* card = new TUMotiveCanvas(&window, &cardMotive, &service);
    auto* grip = new TDragged(&window, card);
    TEffectMotivePanel* panel = make(&window, &service);
    auto* otherPanel = new TSequenceDownMotivePanel(&window, &service.scheme, &service);
    auto* chooser = new TPanelChooser(&window, panel, "Way");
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
    if (panel->getResult(2)->getMotive().notes.empty() || !chooser->isPressed() || panel->isHidden())
        state.SkipWithError("the drop did not show three results");
}

void BM_WayDropSequenceUp(benchmark::State& state)
{
    dropOnTab(state, makerOf<TSequenceUpMotivePanel>(), cardSource(true));
}
BENCHMARK(BM_WayDropSequenceUp)->Unit(benchmark::kMicrosecond);

void BM_WayDropRhythmEveryCandidateADuplicate(benchmark::State& state)
{
    int draws = 0;
    const TRandomSource previous = replaceRandomSource([&draws] {
        ++draws;
        return 0;
    });
    dropOnTab(state, makerOf<TNewRythmMotivePanel>(), evenSource());
    replaceRandomSource(previous);
    state.counters["draws/drop"] =
        benchmark::Counter(static_cast<double>(draws), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_WayDropRhythmEveryCandidateADuplicate)->Unit(benchmark::kMicrosecond);

void BM_WayDropVariation(benchmark::State& state)
{
    dropOnTab(state, makerOf<TVariationMotivePanel>(), cardSource(true));
}
BENCHMARK(BM_WayDropVariation)->Unit(benchmark::kMicrosecond);

void BM_WayDropRelativeSequenceUp(benchmark::State& state)
{
    dropOnTab(state, makerOf<THarmSequenceUpPanel>(), cardSource(true));
}
BENCHMARK(BM_WayDropRelativeSequenceUp)->Unit(benchmark::kMicrosecond);

void BM_WayChordPickOnRelativeResult(benchmark::State& state)
{
    bench_support::BenchHost service;
    QWidget window;
    auto* panel = new THarmSequenceUpPanel(&window, &service.scheme, &service);
    TMotive source = cardSource(true);
    panel->acceptMotive(source);
    TUMotiveCanvas* picked = panel->getResult(1)->getCanvas();
    const TChord tonic = voicedAt(createTonicThreeChord(), 0);
    const TChord dominant = voicedAt(createDominantThreeChord(), 0);
    bool toDominant = true;
    for (auto _ : state) {
        picked->getMotive()->chords = {toDominant ? dominant : tonic};
        toDominant = !toDominant;
        picked->notifyChordsChanged();
    }
    for (int i = 0; i < 3; ++i)
        if (panel->getResult(i)->getMotive().chords.size() != 1 || panel->getResult(i)->getMotive().notes.empty())
            state.SkipWithError("the chord did not reach and regenerate the three results");
}
BENCHMARK(BM_WayChordPickOnRelativeResult)->Unit(benchmark::kMicrosecond);

void BM_WayMoreOnVariation(benchmark::State& state)
{
    bench_support::BenchHost service;
    QWidget window;
    auto* panel = new TVariationMotivePanel(&window, &service.scheme, &service);
    TMotive source = cardSource(true);
    panel->acceptMotive(source);
    for (auto _ : state) {
        panel->getMoreButton()->buttonDown();
        // What was queued is not the next press's; the undo histories stay at their
        // limit, as after many presses.
        state.PauseTiming();
        service.motivePlayer.stopPlaying();
        state.ResumeTiming();
    }
    for (int i = 0; i < 3; ++i)
        if (panel->getResult(i)->getMotive().notes.empty())
            state.SkipWithError("more did not show three results");
}
BENCHMARK(BM_WayMoreOnVariation)->Unit(benchmark::kMicrosecond);

}  // namespace
