// TMainWindow's instrument sets: the New, Edit and Delete set actions with their
// buttons, the set combo box and the configured set.

#include "app/window/MainWindow.h"

#include "app/instruments/InstrumentDialogs.h"
#include "app/instruments/InstrumentForm.h"
#include "app/instruments/NewInstrumentForm.h"
#include "editor/widgets/InstrumentConfListControls.h"
#include "model/Utilities.h"

#include <QAction>
#include <QComboBox>
#include <QMessageBox>

#include <filesystem>

namespace {

// An instrument-set button, one pixel lower than the others.
struct TSetButton {
    int left;
    int width;
    TRect picture;
    const char* hintKey;
};
constexpr int kSetButtonTop = 1;
// Each button starts where the one to its left ends: 843 + 22 = 865 and 865 + 24 = 889, so a
// changed width calls for a new left in those after it.
constexpr TSetButton kModifySetButton{843, 22, {186, 239, 200, 257}, "modify instr set"};
constexpr TSetButton kDeleteSetButton{865, 24, {203, 239, 221, 257}, "delete instr set"};
constexpr TSetButton kNewSetButton{889, 22, {186, 259, 200, 277}, "new instr set"};

}  // namespace

// The configured name stays the old one until the editor is accepted, so cancelling the editor
// brings the old set back through the reload in editInstrumentSet. Cancelling the name dialog
// leaves the set untouched.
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
    // With no set configured there is nothing to edit, so Edit turns into New, which calls
    // editInstrumentSet itself.
    if (!config.hasInstrumentSetName()) {
        NewInstrExecute();
        return;
    }
    editInstrumentSet(config.instrumentSetName);
}

void TMainWindow::editInstrumentSet(const std::string& name)
{
    // Read before closeTheoryForm, since afterwards the answer would be no; the editor takes it as
    // its last argument.
    const bool manualShown = isTheoryFormVisible();
    if (manualShown)
        closeTheoryForm();
    {
        // The block destroys the editor before the set is read again.
        TInstrForm editor(this, this, name, this, manualShown);
        if (editor.exec() == QDialog::Accepted)
            config.setInstrumentSetName(editor.getSetName());
    }
    // What the editor changed without saving goes here: the set is read again.
    loadConfiguredInstrumentSet();
}

void TMainWindow::DeleteInstrExecute()
{
    if (!config.hasInstrumentSetName())
        return;
    motivePlayer.stopPlaying();
    // A copy, so the file removed and the name in the message stay the confirmed ones even if the
    // configured name changes while the question is open.
    const std::string name = config.instrumentSetName;
    QMessageBox question(QMessageBox::Question, QString::fromStdString(bundle.getText("confirm")),
                         QString::fromStdString(bundle.getText("confirm instr delete") + " " + name + "?"),
                         QMessageBox::Ok | QMessageBox::Cancel, this);
    if (question.exec() != QMessageBox::Ok)
        return;
    // The user's file, whatever the case of its name; a shipped set is never removed.
    std::error_code error;
    // With an error code, remove does not throw: it returns false both when the removal fails and
    // when there is no such file, so a set without a user file ends in the message below.
    if (std::filesystem::remove(userInstrumentSetFile(name, bundle), error)) {
        // Made only after the removal; an earlier list could still offer the deleted set.
        const TInstrConfList sets;
        config.setInstrumentSetName(sets.names.empty() ? std::string(kEmptySetName) : sets.firstName());
    } else {
        showMessage(bundle.getText("unable delet instr set") + " " + name + ".", bundle.getText("error"));
    }
    loadConfiguredInstrumentSet();
}

void TMainWindow::instrListChange()
{
    // The combo box has index -1 without a selection, as loadConfiguredInstrumentSet leaves it
    // when it falls back to the defaults.
    if (instrList->currentIndex() < 0)
        return;
    motivePlayer.stopPlaying();
    const std::string name = instrList->currentText().toStdString();
    config.setInstrumentSetName(name);
    if (showSetLoad(instrumentConf.load(name, bundle), bundle)) {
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

void TMainWindow::loadConfiguredInstrumentSet()
{
    const TInstrConfList sets;
    fillComboBox(sets, *instrList);
    // Read again after the editor, the set's file with parts left out is not
    // reported a second time: the user was told when the set came from it.
    const std::string reported = instrumentConf.incompleteFile();
    if (config.hasInstrumentSetName()) {
        const TSetLoadResult loaded = instrumentConf.load(config.instrumentSetName, bundle);
        // The order matters: a set from the file already reported is taken without calling
        // showSetLoad, while a failed load always gets there and decides by its answer.
        if ((loaded && loaded.path == reported) || showSetLoad(loaded, bundle)) {
            instrumentConf.applyToPlayer(player);
            selectIn(sets, *instrList, config.instrumentSetName);
            return;
        }
    }
    // Two cases arrive here, no configured name and a failed load; only the second writes the
    // configuration.
    const bool loadFailed = config.hasInstrumentSetName();
    instrumentConf.resetToDefaults();
    instrumentConf.applyToPlayer(player);
    instrList->setCurrentIndex(-1);
    if (loadFailed)
        config.setInstrumentSetName(kEmptySetName);
}

void TMainWindow::applyInstrumentSet()
{
    instrumentConf.applyToPlayer(player);
}

void TMainWindow::createInstrumentSetButtons()
{
    auto make = [this](const TSetButton& spec, TButtonListener* listener) {
        auto* button = new TFlatButton(client, spec.picture);
        placeToolbarButton(button, spec.left, spec.width, spec.hintKey, kSetButtonTop);
        button->pressListener = listener;
        return button;
    };
    modifySetButton = make(kModifySetButton, &modifySetListener);
    deleteSetButton = make(kDeleteSetButton, &deleteSetListener);
    newSetButton = make(kNewSetButton, &newSetListener);
}

// The null result is for a value outside the three cases. buttonPressed does not test for it, so a
// new enumerator needs its case here.
QAction* TMainWindow::instrSetAction(TInstrSetAction which) const
{
    switch (which) {
    case TInstrSetAction::New:
        return newInstr;
    case TInstrSetAction::Modify:
        return modifyInstr;
    case TInstrSetAction::Delete:
        return deleteInstr;
    }
    return nullptr;
}

// Defined here because the header only declares TMainWindow, and the body needs the whole class.
template <TInstrSetAction Action, ClassName TraceName>
void TInstrSetButtonListener<Action, TraceName>::buttonPressed(QWidget*)
{
    window->instrSetAction(Action)->trigger();
}

// The body is visible in this source file alone, so each alias in the header needs its
// instantiation here, with the same trace name, or its users do not link.
template class TInstrSetButtonListener<TInstrSetAction::New, "TNewInstrSetListener">;
template class TInstrSetButtonListener<TInstrSetAction::Modify, "TModifyInstrSetListener">;
template class TInstrSetButtonListener<TInstrSetAction::Delete, "TDeleteInstrSetListener">;
