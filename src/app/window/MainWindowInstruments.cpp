// TMainWindow's instrument sets: the New, Edit and Delete set actions, the set
// combo box and the self-test that writes random sets and reads them back.

#include "app/window/MainWindow.h"

#include "app/instruments/InstrumentDialogs.h"
#include "app/instruments/InstrumentForm.h"
#include "app/instruments/NewInstrumentForm.h"
#include "editor/widgets/InstrumentConfListControls.h"
#include "model/Utilities.h"

#include <QComboBox>
#include <QMessageBox>

#include <filesystem>

void TMainWindow::NewInstrExecute()
{
    motivePlayer.stopPlaying();
    TNewInstrForm dialog(this, this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    instrumentConf.resetToDefaults();
    instrumentConf.applyToPlayer(player);
    editInstrumentSet(dialog.name);
}

void TMainWindow::ModifyInstrExecute()
{
    motivePlayer.stopPlaying();
    if (!config.hasInstrumentSetName()) {
        NewInstrExecute();
        return;
    }
    editInstrumentSet(config.instrumentSetName);
}

void TMainWindow::editInstrumentSet(const std::string& name)
{
    const bool manualShown = isTheoryFormVisible();
    if (manualShown)
        closeTheoryForm();
    {
        TInstrForm editor(this, this, name, this, manualShown);
        if (editor.exec() == QDialog::Accepted)
            config.setInstrumentSetName(editor.setName);
    }
    // What the editor changed without saving goes here: the set is read again.
    loadConfiguredInstrumentSet();
}

void TMainWindow::DeleteInstrExecute()
{
    if (!config.hasInstrumentSetName())
        return;
    motivePlayer.stopPlaying();
    const std::string name = config.instrumentSetName;
    QMessageBox question(QMessageBox::Question, QString::fromStdString(bundle.getText("confirm")),
                         QString::fromStdString(bundle.getText("confirm instr delete") + " " + name + "?"),
                         QMessageBox::Ok | QMessageBox::Cancel, this);
    if (question.exec() != QMessageBox::Ok)
        return;
    // The file the list showed, whatever the case of its name.
    std::error_code error;
    if (std::filesystem::remove(instrumentSetFile(name, bundle), error)) {
        const TInstrConfList sets;
        config.setInstrumentSetName(sets.names.empty() ? std::string(kEmptySetName) : sets.firstName());
    } else {
        showMessage(bundle.getText("unable delet instr set") + " " + name + ".", bundle.getText("error"));
    }
    loadConfiguredInstrumentSet();
}

void TMainWindow::instrListChange()
{
    if (instrList->currentIndex() < 0)
        return;
    motivePlayer.stopPlaying();
    const std::string name = instrList->currentText().toStdString();
    config.setInstrumentSetName(name);
    if (instrumentConf.load(name, bundle)) {
        instrumentConf.applyToPlayer(player);
        return;
    }
    config.setInstrumentSetName(kEmptySetName);
    loadConfiguredInstrumentSet();
}

void TMainWindow::connectInstrumentList()
{
    // Only the user's choice: refilling the list must not store a name.
    connect(instrList, &QComboBox::activated, this,
            [this] { runReporting(&bundle, [this] { instrListChange(); }); });
}

void TMainWindow::testInstruments1Click()
{
    testInstrumentSets(*this);
}

bool testInstrumentSets(TMainWindow& window)
{
    namespace fs = std::filesystem;
    const TMessageBundle& bundle = *window.getMessageBundle();
    // A folder of its own: the user's sets, whatever their names, stay untouched.
    const std::string folder = programFolder() + kInstrumentSetTestFolder;
    std::error_code ignored;
    fs::create_directories(folder, ignored);
    for (int pass = 0; pass < kInstrumentSetTestPasses; ++pass) {
        TInstrumentConf written;
        written.randomize();
        const std::string path = folder + "instr_" + intToString(pass) + bundle.getText("instr file extension");
        written.saveToFile(path, bundle);
        TInstrumentConf read;
        read.loadFromFile(path, bundle);
        if (!(read == written)) {
            showMessage("The instrument-set self-test failed in pass " + intToString(pass) + ": the set read from\n"
                            + path + "\ndiffers from the set written.",
                        bundle.getText("error"));
            return false;
        }
    }
    return true;
}
