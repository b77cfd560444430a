// The period panel: building the strip of a piece of 64 and of 207 motives
// (goals: under 50 ms and under 150 ms for the whole rebuild, of which the panel is
// a part), the same with the first picture of the visible strip, one scroll step
// with its repaint (goal: under 5 ms), and the motive context of the last card
// and of a motive on no card among 207 (goal: under 20 us).

#include "editor/period/PeriodPanel.h"

#include "model/Chords.h"
#include "model/Composition.h"
#include "support/NullBaseService.h"

#include <benchmark/benchmark.h>

#include <QScrollBar>
#include <QWidget>

#include <algorithm>
#include <chrono>
#include <memory>

namespace {

constexpr int kPanelWidth = 1000;

// Sentences of four motives in phrases of two (the last sentence takes the rest),
// 2/4 with an anacrusis, every motive with a note and both chords.
void buildPiece(TPeriodData& period, int motives)
{
    period.clearSentences();
    period.key = TKey(-2, true);
    period.measure = TMeasure(2, 120);
    period.zatakt = 60;
    for (int k = 0; motives > 0; ++k) {
        TSentenceData sentence;
        for (int phrase = 0; phrase < 2 && motives > 0; ++phrase) {
            const int count = std::min(2, motives);
            motives -= count;
            sentence.phrases.emplace_back(count, static_cast<std::uint8_t>(5 + (k + phrase) % 11), period.key,
                                          period.measure, period.zatakt);
            for (TMotive& motive : sentence.phrases.back().motives) {
                motive.notes = {TNote(180, 20 + k % 10, 60), TNote(240, 22, 240)};
                TChord second;
                second.time = 240;
                motive.chords = {TChord(), second};
            }
        }
        period.sentences.push_back(std::move(sentence));
    }
}

void BM_PeriodPanelBuild(benchmark::State& state)
{
    testing_support::NullBaseService service;
    TPeriodData period;
    buildPiece(period, static_cast<int>(state.range(0)));
    QWidget window;
    window.resize(kPanelWidth, TPeriodPanel::getPanelHeight());
    const bool painted = state.range(1) != 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        auto panel = std::make_unique<TPeriodPanel>(&window, &period, &service, kPanelWidth);
        if (painted)
            benchmark::DoNotOptimize(panel->grab());
        const auto end = std::chrono::steady_clock::now();
        state.SetIterationTime(std::chrono::duration<double>(end - start).count());
        panel.reset();
    }
    state.SetLabel(painted ? "built and painted" : "built");
}
BENCHMARK(BM_PeriodPanelBuild)
    ->Args({64, 0})
    ->Args({207, 0})
    ->Args({64, 1})
    ->Args({207, 1})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

void BM_PeriodPanelScrollStep(benchmark::State& state)
{
    testing_support::NullBaseService service;
    TPeriodData period;
    buildPiece(period, 207);
    QWidget window;
    window.resize(kPanelWidth, TPeriodPanel::getPanelHeight());
    TPeriodPanel panel(&window, &period, &service, kPanelWidth);
    int step = TPeriodPanel::kScrollStep;
    for (auto _ : state) {
        const int next = panel.getScrollPosition() + step;
        if (next <= 0 || next >= panel.getScrollBar()->maximum() - kPanelWidth)
            step = -step;
        panel.setScrollPosition(next);
        benchmark::DoNotOptimize(panel.grab());  // the visible strip painted anew
    }
}
BENCHMARK(BM_PeriodPanelScrollStep)->Unit(benchmark::kMillisecond);

void BM_PeriodPanelMotiveContext(benchmark::State& state)
{
    testing_support::NullBaseService service;
    TPeriodData period;
    buildPiece(period, 207);
    TPeriodPanel panel(nullptr, &period, &service, kPanelWidth);
    const TMotive* last = &period.sentences.back().phrases.back().motives.back();
    TMotive outside(period.key, period.measure, period.zatakt);
    const bool onCard = state.range(0) != 0;
    if (!onCard)
        panel.buttonPressed(panel.getView().getMotiveSet(206));  // selects the last card
    const TMotive* motive = onCard ? last : &outside;
    for (auto _ : state)
        benchmark::DoNotOptimize(panel.getMotiveContext(motive));
    state.SetLabel(onCard ? "last of 207 cards" : "on no card, last card selected");
}
BENCHMARK(BM_PeriodPanelMotiveContext)->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond);

}  // namespace
