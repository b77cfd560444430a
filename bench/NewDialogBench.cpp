// New's OK: from the New dialog's results to the rebuilt, painted period panel
// with the first chords chosen. Goals: the largest outline the dialog allows (4
// sentences of 4 phrases of 4 motives, 64 cards) under 150 ms; template 2 (16
// cards) under 60 ms.

#include "app/window/MainWindow.h"
#include "app/dialogs/NewDialog.h"
#include "model/Utilities.h"

#include "app/NewDialogDriver.h"
#include "support/MainWindowProbe.h"
#include "support/RecordingMidi.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QComboBox>
#include <QListWidget>
#include <QPushButton>

#include <fstream>

namespace {

void writeConfig()
{
    std::ofstream(programFolder() + "config.xml") << "<CONFIG>\n    <MIDI_DEVICE VALUE=\"0\"/>\n"
                                                     "    <INSTRUMENT_SCHEME_NAME NAME=\"\"/>\n"
                                                     "    <CURSOR_DELAY VALUE=\"6\"/>\n</CONFIG>";
}

void choose(QComboBox* box, int index)
{
    box->setCurrentIndex(index);
    emit box->activated(index);
}

// Template 2, then grown through the dialog's own controls to 4 x 4 x 4.
void makeLargest(TNewDialog& dialog)
{
    const app_test::NewDialogControls ui(dialog);
    choose(ui.templatesBox, 1);
    while (ui.addSentenceButton->isEnabled())
        ui.addSentenceButton->click();
    for (int s = 0; s < TNewDialog::kMaxSentences; ++s) {
        ui.sentenceList->setCurrentRow(s);
        while (ui.addPhraseButton->isEnabled())
            ui.addPhraseButton->click();
        for (int p = 0; p < TNewDialog::kMaxPhrases; ++p) {
            ui.phraseList->setCurrentRow(p);
            choose(ui.motiveCountList, 3);
        }
    }
    ui.applyLetterSchemeButton->click();
}

void BM_NewDialogOkToPanel(benchmark::State& state)
{
    const testing_support::ScopedRecordingDriver midi(2);
    writeConfig();
    TMainWindow window;
    window.show();
    TNewDialog dialog(&window, &window, &window, false);
    if (state.range(0) == 64)
        makeLargest(dialog);
    else
        choose(app_test::NewDialogControls(dialog).templatesBox, 1);
    const TPieceOutline outline = dialog.getOutline();
    for (auto _ : state) {
        window.getDocuments().buildNew(outline);
        window.repaint();
    }
    if (window.getMotiveCardCount() != state.range(0))
        state.SkipWithError("the outline has another number of cards");
    state.counters["cards"] = window.getMotiveCardCount();
    state.counters["goal_ms"] = state.range(0) == 64 ? 150 : 60;
}
BENCHMARK(BM_NewDialogOkToPanel)->Arg(64)->Arg(16)->Unit(benchmark::kMillisecond);

}  // namespace
