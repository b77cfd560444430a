// TMainWindow's documents: the File menu's actions go to TDocuments, which asks
// the window through TDocumentsLink; every edit reaches TRecovery, which keeps the
// unsaved piece safe; the exports of the piece as a standard MIDI file and as a
// MusicXML score.

#include "app/window/MainWindow.h"

#include "app/dialogs/NewDialog.h"
#include "editor/period/UMotiveSet.h"
#include "model/FileResult.h"
#include "model/Utilities.h"
#include "sound/MidiFileExport.h"
#include "sound/score/MusicXmlExport.h"

#include <QMessageBox>

namespace {

constexpr const char* kMidiExtension = "mid";
constexpr const char* kMidiNameFilters = "(*.mid);;Any file (*)";
constexpr const char* kMusicXmlExtension = "musicxml";
constexpr const char* kMusicXmlNameFilters = "MusicXML (*.musicxml);;Any file (*)";

}  // namespace

int TMainWindow::TDocumentsLink::ask(QMessageBox& question)
{
    const TDemonstrationHold held(window);
    return question.exec();
}

void TMainWindow::TDocumentsLink::tell(const std::string& text, const std::string& caption)
{
    showMessage(text, caption);
}

std::unique_ptr<TDocumentsHost::THold> TMainWindow::TDocumentsLink::holdDemonstration()
{
    return std::make_unique<TDemonstrationHold>(window);
}

void TMainWindow::TDocumentsLink::stopDemonstration()
{
    if (window.isDemonstrationRunning())
        window.stopBackgroundRun();
}

void TMainWindow::TDocumentsLink::stopPlaying()
{
    window.motivePlayer.stopPlaying();
}

void TMainWindow::TDocumentsLink::pieceGoes()
{
    // The cards point into the motives about to go, and the player plays them.
    window.motivePlayer.stopPlaying();
    window.deletePeriodPanel();
}

std::optional<TPieceOutline> TMainWindow::TDocumentsLink::chooseNewPiece()
{
    // The manual window comes back when the dialog shows, above the main window.
    const bool manualWasVisible = window.isTheoryFormVisible();
    if (manualWasVisible)
        window.closeTheoryForm();
    TNewDialog dialog(&window, &window, &window, manualWasVisible);
    // Window-modal: the manual window stays usable beside the dialog.
    dialog.setWindowModality(Qt::WindowModal);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog.getOutline();
}

void TMainWindow::TDocumentsLink::newPieceBuilt()
{
    window.generateFirstChords();
}

void TMainWindow::TDocumentsLink::showOwner()
{
    window.show();
}

void TMainWindow::motiveEdited(const TMotive*)
{
    platform::assertUiThread();
    // Any canvas's: a way result's edit costs one look at the piece, a few seconds on.
    recovery.pieceChanged();
}

void TMainWindow::doNew()
{
    platform::assertUiThread();
    documents.doNew();
}

void TMainWindow::doSave()
{
    platform::assertUiThread();
    documents.doSave();
}

void TMainWindow::doSaveAs()
{
    platform::assertUiThread();
    documents.doSaveAs();
}

void TMainWindow::doOpen()
{
    platform::assertUiThread();
    documents.doOpen();
}

void TMainWindow::doExportToMid()
{
    platform::assertUiThread();
    motivePlayer.stopPlaying();
    if (const std::optional<std::string> fileName =
            documents.chooseFileToWrite(kMidiFolder, kMidiNameFilters, kMidiExtension))
        exportMidiFile(*fileName);
}

void TMainWindow::doExportToMusicXml()
{
    platform::assertUiThread();
    motivePlayer.stopPlaying();
    if (const std::optional<std::string> fileName =
            documents.chooseFileToWrite(kMusicXmlFolder, kMusicXmlNameFilters, kMusicXmlExtension))
        exportMusicXmlFile(*fileName);
}

bool TMainWindow::exportMidiFile(const std::string& fileName)
{
    platform::assertUiThread();
    // The motives as the cards show them, in period order.
    std::vector<const TMotive*> motives;
    for (TUMotiveSet* card : getMotiveCards())
        motives.push_back(card->getMotive());
    return showFailure(::exportMidiFile(fileName, periodData, motives, instrumentConf, bundle));
}

bool TMainWindow::exportMusicXmlFile(const std::string& fileName)
{
    platform::assertUiThread();
    // The piece's own sentences and phrases give the score its form.
    return showFailure(::exportMusicXmlFile(fileName, periodData, instrumentConf, bundle));
}
