#pragma once
// A TBaseActionInterface that does nothing on every call: the base of fakes that
// care about a few actions only, and of the benchmarks' host.

#include "editor/services/BaseActionInterface.h"

#include <string>

namespace testing_support {

class NullActions : public TBaseActionInterface {
public:
    void doNew() override {}
    void doSave() override {}
    void doSaveAs() override {}
    void doOpen() override {}
    void doExportToMid() override {}
    void doExportToMusicXml() override {}
    void doPlayAll() override {}
    void doStopPlay() override {}
    void doNewMidiDevice() override {}
    void doDemoSelectNotes() override {}
    void doDemoSelectChord() override {}
    void doDemoSimpleEffect() override {}
    void doDemoRelEffect() override {}
    void doAbout() override {}
    void showMainWindow() override {}
    void openHomePage() override {}
    void showHelpChapter(std::string) override {}
    void showTheoryForm() override {}
};

}  // namespace testing_support
