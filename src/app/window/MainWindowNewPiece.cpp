// TMainWindow's new piece from the New dialog: the dialog's results in the order
// key and form are read, the piece built from them and its first chords chosen.

#include "app/window/MainWindow.h"

#include "app/dialogs/NewDialog.h"

void TMainWindow::buildNewPiece(const TNewDialog& dialog)
{
    const std::vector<int> phraseCounts = dialog.getPhraseCounts();
    const std::vector<int> motiveCounts = dialog.getMotiveCounts();
    const std::vector<std::uint8_t> letters = dialog.getLetters();
    const TKey key = dialog.getKey();
    const TMeasure measure = dialog.getMeasure();
    const short anacrusis = dialog.getZatakt();
    const int tempo = dialog.getTempo();
    buildPeriod(phraseCounts, motiveCounts, letters, key, measure, anacrusis, tempo);
    generateFirstChords();
    // The first chords are part of the new piece, not a change to it.
    markSaved();
}
