// One iteration of the save/open self-test on the largest piece it can draw: two
// sentences of three phrases of four motives in 3/4 with an anacrusis, every
// motive filled with sixteenths (goal: under 100 ms, as it blocks the window).

#include "app/outline/PieceOutline.h"
#include "app/selftest/PieceRoundTrips.h"
#include "app/window/MainWindow.h"
#include "model/Random.h"
#include "model/Utilities.h"

#include "support/RecordingMidi.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>

namespace {

constexpr int kGoalMs = 100;

// Two sentences of three phrases of four motives, in 3/4 with an upbeat.
TPieceOutline largestOutline()
{
    TPieceOutline outline;
    outline.phraseCounts = {3, 3};
    outline.motiveCounts = std::vector<int>(6, 4);
    outline.letters = std::vector<std::uint8_t>(6, phraseLetterCode("A"));
    outline.key = TKey(-4, true);
    outline.measure = TMeasure(3, 120);
    outline.anacrusis = 60;
    outline.tempo = 100;
    return outline;
}

struct LargestPiece {
    LargestPiece()
    {
        std::ofstream(programFolder() + "config.xml") << "<CONFIG>\n    <MIDI_DEVICE VALUE=\"0\"/>\n"
                                                         "    <INSTRUMENT_SCHEME_NAME NAME=\"\"/>\n"
                                                         "    <CURSOR_DELAY VALUE=\"6\"/>\n</CONFIG>";
        window = std::make_unique<TMainWindow>();
        window->getDocuments().build(largestOutline());
        // Every draw 0: the melody rhythm is one sixteenth, the most notes a motive takes.
        const TRandomSource previous = replaceRandomSource([] { return 0; });
        fillRandomMelodies(*window);
        replaceRandomSource(previous);
        std::filesystem::create_directories(folder);
    }

    int noteCount() const
    {
        int notes = 0;
        for (const TSentenceData& sentence : window->getPeriodData()->sentences)
            for (const TPhraseData& phrase : sentence.phrases)
                for (const TMotive& motive : phrase.motives)
                    notes += static_cast<int>(motive.notes.size());
        return notes;
    }

    testing_support::ScopedRecordingDriver midi{2};
    std::unique_ptr<TMainWindow> window;
    std::string folder = programFolder() + TSaveOpenDialogTestThread::kScratchFolder;
};

void BM_SaveOpenIteration(benchmark::State& state)
{
    LargestPiece piece;
    bool passed = true;
    for (auto _ : state) {
        try {
            saveExportOpenCompare(*piece.window, piece.folder + "test0.mvo", piece.folder + "test0.mid");
        } catch (const std::exception&) {
            passed = false;
        }
    }
    state.counters["goal_ms"] = kGoalMs;
    state.counters["motives"] = piece.window->getMotiveCardCount();
    state.counters["notes"] = piece.noteCount();
    state.counters["passed"] = passed ? 1 : 0;
}
BENCHMARK(BM_SaveOpenIteration)->Unit(benchmark::kMillisecond);

// The whole step as the test runs it: the piece built and its chords and
// melodies drawn before the round trip.
void BM_SaveOpenStepWithItsPiece(benchmark::State& state)
{
    LargestPiece piece;
    for (auto _ : state) {
        piece.window->getDocuments().build(largestOutline());
        const TRandomSource previous = replaceRandomSource([] { return 0; });
        fillRandomMelodies(*piece.window);
        replaceRandomSource(previous);
        saveExportOpenCompare(*piece.window, piece.folder + "test0.mvo", piece.folder + "test0.mid");
    }
    state.counters["goal_ms"] = kGoalMs;
    state.counters["notes"] = piece.noteCount();
}
BENCHMARK(BM_SaveOpenStepWithItsPiece)->Unit(benchmark::kMillisecond);

}  // namespace
