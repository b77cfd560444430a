#pragma once
// Until the main window exists, the program is a standing motive editor: one new
// motive (C major, 2/4, a quarter-note anacrusis, so two measures) shown on a
// staff, and the motive editor window open on it for notes and chords. This host
// stands in for the main window: it owns the shared objects of the run, answers
// the editor's service and assistant calls, routes the view's timer ticks and
// ends the program when the editor window closes.

#include "editor/BaseService.h"
#include "editor/ViewCompanions.h"
#include "engine/Scheme.h"
#include "engine/VariantModelAssistant.h"
#include "model/InstanceCounter.h"
#include "model/MessageBundle.h"
#include "model/Motives.h"
#include "model/Player.h"
#include "sound/InstrumentConf.h"
#include "sound/MotivePlayer.h"

#include <QObject>
#include <QWidget>

#include <memory>

class TMotiveCanvas;
class TWMotiveEditor;

class TStandingEditorHost : public QObject,
                            public TBaseService,
                            public TBaseActionInterface,
                            public TVariantModelAsistent {
public:
    // The MIDI device to open: 0 is the built-in synthesizer.
    explicit TStandingEditorHost(int midiDevice = 0);
    ~TStandingEditorHost() override;

    // Shows the staff and opens the editor window on the motive's notes.
    void open();

    TWMotiveEditor* getEditor() const { return editor.get(); }
    TMotive& getMotive() { return motive; }

    // TBaseService
    TPlayer* getPlayer() override { return &player; }
    TMotivePlayer* getMotivePlayer() override { return motivePlayer.get(); }
    const TMessageBundle* getMessageBundle() override { return &bundle; }
    TScheme* getScheme() override { return &scheme; }
    QWidget* getPostMessagePanel() override { return postMessagePanel.get(); }
    TInstrumentConf* getInstrumentConf() override { return &instruments; }
    int getCursorDelay() override { return cursorDelay; }
    void setEditorCaption(const std::string& hintKey) override;
    void setMainWindowEnabled(bool) override {}
    void setActiveControl(QWidget*) override {}
    bool enableActiveControl(bool) override { return false; }
    void scrollCardBesideEditor(const TMotive*, const TMotive*) override {}
    void playMotive(const TMotive* motive, TMotivePlayerListener* listener) override;
    TPeriodData* getPeriodData() override { return nullptr; }
    void selectWayTab(int) override {}
    bool isEditorVisible() override { return true; }
    TUMotiveCanvas* setCurrentCanvas(QWidget*) override { return nullptr; }
    int getMotiveCardCount() override { return 0; }
    int getEditorWidth() override { return 0; }
    TVariantModelAsistent* getVariantModelAsistent() override { return this; }
    bool isTheoryFormVisible() override { return false; }
    void closeTheoryForm() override {}
    TMotivePlayerListener* getPlayerListenerOf(const TMotive* motive) override;
    std::unique_ptr<TVariantModel> getNoteVariantModel(TMotive* motive) override;
    std::unique_ptr<TVariantModel> getChordVariantModel(TMotive* motive) override;
    TColorPanelListener* getEditorColorPanelListener() override;

    // TBaseActionInterface: no help windows yet; the request is ignored.
    void showHelpChapter(const std::string&) override {}

    // TVariantModelAsistent: one motive on no card, so no neighbours.
    TMotiveAndListenerPair getMotiveAndListenerPair(const TMotive*) override { return {}; }
    TMotive* getNextMotive(const TMotive*) override { return nullptr; }
    TMotive* getPreviousMotive(const TMotive*) override { return nullptr; }
    void setCursorToMotiveStart(const TMotive*) override {}
    void setCursorTime(const TMotive*, int) override {}
    void setContrastMotive(const TMotive* motive) override;
    void rhythmSchemeFromMotive(const TMotive* motive, int position, int start) override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void openMidiDevice(int device);

    TEngMessageBundle bundle;
    TScheme scheme;
    TPlayer player;
    TInstrumentConf instruments;
    std::unique_ptr<TMotivePlayer> motivePlayer;
    int cursorDelay;
    TMotive motive;
    std::unique_ptr<QWidget> postMessagePanel;
    std::unique_ptr<QWidget> staffWindow;
    TMotiveCanvas* canvas = nullptr;  // child of the staff window
    std::unique_ptr<TWMotiveEditor> editor;
    [[no_unique_address]] TInstanceCounter<"TStandingEditorHost"> m_instances;
};
