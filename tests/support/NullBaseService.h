/*
 * Answers a wide set of TBaseService calls with bodies that do nothing or return null, zero, false
 * or an empty value. The class holds no state, so the calls may come in any order and none affects
 * another. A derived fake replaces single functions; those it leaves alone keep their empty
 * answer, so the code under test has to cope with null from them.
 */
#pragma once
// A main window that answers every service call with nothing: null objects, no
// cards, no editor. Fakes and benchmarks derive from it and override what they use.

#include "editor/services/BaseService.h"
#include "engine/VariantModels.h"

#include <memory>
#include <string>

namespace testing_support {

// Each function is marked override, so a signature changed in TBaseService stops the build here
// instead of leaving a stale function beside the new one.
class NullBaseService : public TBaseService {
public:
    TPlayer* getPlayer() override { return nullptr; }
    TMotivePlayer* getMotivePlayer() override { return nullptr; }
    TMotiveAndListenerPair getMotiveAndListenerPair(const TMotive*) override { return {}; }
    TColorPanelListener* getEditorColorPanelListener() override { return nullptr; }
    void playMotive(const TMotive*, TMotivePlayerListener*) override {}
    TScheme* getScheme() override { return nullptr; }
    const TMessageBundle* getMessageBundle() override { return nullptr; }
    TPeriodData* getPeriodData() override { return nullptr; }
    void selectWayTab(int) override {}
    QWidget* getPostMessagePanel() override { return nullptr; }
    bool isEditorVisible() override { return false; }
    TUMotiveCanvas* setCurrentCanvas(QWidget*) override { return nullptr; }
    // Zero agrees with the null from getNextMotive() and getPreviousMotive(): there is no card to
    // walk to.
    int getMotiveCardCount() override { return 0; }
    int getEditorWidth() override { return 0; }
    int getCursorDelay() override { return 0; }
    TInstrumentConf* getInstrumentConf() override { return nullptr; }
    void setEditorCaption(const std::string&) override {}
    void setMainWindowEnabled(bool) override {}
    void scrollCardBesideEditor(const TMotive*, const TMotive*) override {}
    TMotivePlayerListener* getPlayerListenerOf(const TMotive*) override { return nullptr; }
    TMotive* getNextMotive(const TMotive*) override { return nullptr; }
    TMotive* getPreviousMotive(const TMotive*) override { return nullptr; }
    void setCursorToMotiveStart(const TMotive*) override {}
    void setCursorTime(const TMotive*, int) override {}
    TVariantModelAsistent* getVariantModelAsistent() override { return nullptr; }
    // Null becomes an empty unique_ptr: the caller takes over nothing and must test it before use.
    std::unique_ptr<TVariantModel> getNoteVariantModel(TMotive*) override { return nullptr; }
    std::unique_ptr<TVariantModel> getChordVariantModel(TMotive*) override { return nullptr; }
    void setActiveControl(QWidget*) override {}
    // The argument is ignored: asking for true and asking for false both give false.
    bool enableActiveControl(bool) override { return false; }
    bool isTheoryFormVisible() override { return false; }
    void closeTheoryForm() override {}
    void motiveGoes(const TMotive&) override {}
    void motiveEdited(const TMotive*) override {}
};

}  // namespace testing_support
