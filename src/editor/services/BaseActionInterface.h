#pragma once
// Every user action of the main window, whichever control it comes from: menu
// items, toolbar and picture buttons, dialogs and the motive editor all end in
// one of these operations. The main window implements them; they run on the
// user-interface thread only (checked in debug builds).

#include <string>

class TBaseActionInterface {
public:
    virtual ~TBaseActionInterface() = default;

    // Documents.
    virtual void doNew() = 0;
    virtual void doSave() = 0;
    virtual void doSaveAs() = 0;
    virtual void doOpen() = 0;
    virtual void doExportToMid() = 0;
    virtual void doExportToMusicXml() = 0;
    // Playback and the MIDI output.
    virtual void doPlayAll() = 0;
    virtual void doStopPlay() = 0;
    virtual void doNewMidiDevice() = 0;
    // Demonstrations.
    virtual void doDemoSelectNotes() = 0;
    virtual void doDemoSelectChord() = 0;
    virtual void doDemoSimpleEffect() = 0;
    virtual void doDemoRelEffect() = 0;
    // Windows, the home page and the manual.
    virtual void doAbout() = 0;
    virtual void showMainWindow() = 0;
    virtual void openHomePage() = 0;
    // The manual at the page the message bundle gives for the key.
    virtual void showHelpChapter(std::string chapterKey) = 0;
    // The manual window again, when it exists.
    virtual void showTheoryForm() = 0;
};
