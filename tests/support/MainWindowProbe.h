#pragma once
// What the tests and benchmarks of the main window reach beyond its service
// faces: its controls, actions and listeners, the motive editor, the way panels
// and the run slot. It is the window's one friend outside
// the window's own files. Prefer the interfaces the window implements wherever
// one gives what a test needs: getPeriodData(), getMotivePlayer(), getPlayer(),
// getInstrumentConf(), getScheme(), getMessageBundle() (TBaseService);
// getPeriodPanel(), getMotiveCards(), getDocuments(), exportMidiFile()
// (TForHelpService); the do... actions (TBaseActionInterface);
// runTestMenuItem() for the Test menu.
//
//     probe(window).instrList()->setCurrentIndex(1);  // window: pointer, reference or unique_ptr
//
// Header-only: every program that includes it links the application.

#include "app/window/MainWindow.h"

#include <memory>
#include <string>

class TMainWindowProbe {
public:
    explicit TMainWindowProbe(TMainWindow& window) : window(window) {}

    // Each step of construction and teardown, while set.
    static void setStepTrace(void (*trace)(const char* step)) { TMainWindow::stepTrace = trace; }

    // The form's own controls.
    QWidget* client() const { return window.client; }
    QLabel* cursorDelayLabel() const { return window.cursorDelayLabel; }
    QSlider* cursorDelayTrackBar() const { return window.cursorDelayTrackBar; }
    QLabel* instrumentsLabel() const { return window.instrumentsLabel; }
    QComboBox* instrList() const { return window.instrList; }
    QLabel* tempoLabel() const { return window.tempoLabel; }
    TTempPanel* tempoPanel() const { return window.tempoPanel; }
    QWidget* editorToolPanel() const { return window.editorToolPanel; }
    QWidget* howToPanel() const { return window.howToPanel; }
    TInsertNotesButtonGrpPanel* noteModeRow() const { return window.noteModeRow; }
    TRythmButtonGrpPanel* rhythmModeRow() const { return window.rhythmModeRow; }
    TChordButtonGrpPanel* chordModeRow() const { return window.chordModeRow; }
    TNavigationTree* navigationTree() const { return window.navigationTree.get(); }
    TMessagePanel* messagePanel() const { return window.messagePanel.get(); }

    // Actions and menus.
    QAction* newAction() const { return window.newAction; }
    QAction* saveAction() const { return window.saveAction; }
    QAction* playAllAction() const { return window.playAllAction; }
    QAction* stopPlayAction() const { return window.stopPlayAction; }
    QAction* newMidiDevice() const { return window.newMidiDevice; }
    QAction* newInstr() const { return window.newInstr; }
    QAction* modifyInstr() const { return window.modifyInstr; }
    QAction* deleteInstr() const { return window.deleteInstr; }
    const std::array<QAction*, 4>& demoActions() const { return window.demoActions; }
    QMenu* testMenu() const { return window.testMenu; }

    // Instrument-set and picture buttons, the toolbar's group, and the listeners
    // the buttons call.
    TFlatButton* modifySetButton() const { return window.modifySetButton; }
    TFlatButton* deleteSetButton() const { return window.deleteSetButton; }
    TFlatButton* newSetButton() const { return window.newSetButton; }
    TFlatGroup& toolbarGroup() const { return window.toolbarGroup; }
    TRealButton* howToSimpleWayButton() const { return window.howToSimpleWayButton; }
    TRealButton* simpleWaysHelpButton() const { return window.simpleWaysHelpButton; }
    TRealButton* howToRelWayButton() const { return window.howToRelWayButton; }
    TRealButton* relWaysHelpButton() const { return window.relWaysHelpButton; }
    TRealButton* howToPitchButton() const { return window.howToPitchButton; }
    TRealButton* motiveEditorHelpButton() const { return window.motiveEditorHelpButton; }
    TRealButton* howToChordButton() const { return window.howToChordButton; }
    TRealButton* chordEditorHelpButton() const { return window.chordEditorHelpButton; }
    TRealButton* homePageButton() const { return window.homePageButton; }
    THowToSimpleWayButtonListener& howToSimpleWayListener() const { return window.howToSimpleWayListener; }
    THowToRelWayButtonListener& howToRelWayListener() const { return window.howToRelWayListener; }
    THowToPitchButtonListener& howToPitchListener() const { return window.howToPitchListener; }
    THowToChordButtonListener& howToChordListener() const { return window.howToChordListener; }
    THomePageButtonListener& homePageListener() const { return window.homePageListener; }
    TLilacHelpButtonListener& simpleWaysHelp() const { return window.simpleWaysHelp; }
    TLilacHelpButtonListener& relWaysHelp() const { return window.relWaysHelp; }
    TLilacHelpButtonListener& motiveEditorHelp() const { return window.motiveEditorHelp; }
    TLilacHelpButtonListener& chordEditorHelp() const { return window.chordEditorHelp; }
    TNewInstrSetListener& newSetListener() const { return window.newSetListener; }
    TModifyInstrSetListener& modifySetListener() const { return window.modifySetListener; }
    TDeleteInstrSetListener& deleteSetListener() const { return window.deleteSetListener; }

    // The motive editor, the manual window, the way panels and results, the canvas
    // the editor works on.
    TWMotiveEditor* editor() const { return &window.ensureEditor(); }
    TTheoryForm* theoryForm() const { return window.theoryForm.get(); }
    TMainWindow::TWayPanels& wayPanels() const { return window.wayPanels; }
    TMotivePanelChooserGroup& chooserGroup() const { return window.chooserGroup; }
    const std::vector<TRawPanel*>& wayResults() const { return window.wayResults; }
    TUMotiveCanvas* currentCanvas() const { return window.currentCanvas; }
    QWidget* activeControl() const { return window.activeControl; }
    TConfig& config() const { return window.config; }

    // The period panel, rebuilt with every piece.
    void rebuildPeriodPanel() const { window.rebuildPeriodPanel(); }
    void deletePeriodPanel() const { window.deletePeriodPanel(); }

    // The run slot.
    void startDemo(std::unique_ptr<TDynamicHelpThread> demo) const { window.startDemo(std::move(demo)); }
    void stopBackgroundRun() const { window.stopBackgroundRun(); }
    TRunSlot& backgroundRun() const { return window.backgroundRun; }
    bool isDemonstrationRunning() const { return window.isDemonstrationRunning(); }
    TUMotiveCanvas* firstCardCanvas() const { return window.firstCardCanvas(); }
    // The staff of the card at the index in the strip (0 the first), null past the last.
    TUMotiveCanvas* cardCanvas(int index) const
    {
        TUMotiveSet* card = window.cardAt(index);
        return card != nullptr ? card->canvas : nullptr;
    }

private:
    TMainWindow& window;
};

inline TMainWindowProbe probe(TMainWindow& window)
{
    return TMainWindowProbe(window);
}

inline TMainWindowProbe probe(TMainWindow* window)
{
    return TMainWindowProbe(*window);
}

inline TMainWindowProbe probe(const std::unique_ptr<TMainWindow>& window)
{
    return TMainWindowProbe(*window);
}
