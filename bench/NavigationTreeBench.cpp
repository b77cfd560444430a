// The navigation tree's share of a rebuild of the period panel: a fill of a shown
// tree, 150 x 255 as the main window places it, painted once, for pieces of 64 and
// 207 motives (phrases of four motives, sentences of four phrases). The rebuild
// goals (panel, tree and rows together) are 50 ms for 64 cards and 150 ms for 207.

#include "editor/period/NavigationTree.h"
#include "model/MessageBundle.h"

#include <benchmark/benchmark.h>

#include <QWidget>

namespace {

TNavigationForm formOf(int motives)
{
    TNavigationForm form;
    int left = 0;
    auto next = [&left] { return left += 100; };
    form.left = next();
    while (motives > 0) {
        TNavigationSentence& sentence = form.sentences.emplace_back();
        sentence.left = next();
        for (int p = 0; p < 4 && motives > 0; ++p) {
            TNavigationPhrase& phrase = sentence.phrases.emplace_back();
            phrase.letter = static_cast<std::uint8_t>(5 + p);
            phrase.left = next();
            for (int m = 0; m < 4 && motives > 0; ++m, --motives)
                phrase.motiveLefts.push_back(next());
        }
    }
    return form;
}

void BM_NavigationTreeFill(benchmark::State& state)
{
    const TEngMessageBundle bundle;
    QWidget window;
    window.resize(400, 300);
    TNavigationTree tree(&window, &bundle);
    tree.setGeometry(3, 3, 150, 255);
    window.show();
    const TNavigationForm form = formOf(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        tree.fillTree(form);
        tree.repaint();
    }
    state.counters["nodes"] = static_cast<double>(tree.getHolders().size());
}
BENCHMARK(BM_NavigationTreeFill)->Arg(64)->Arg(207)->Unit(benchmark::kMillisecond);

}  // namespace
