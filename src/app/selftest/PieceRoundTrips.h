#pragma once
// The new-piece and save/open self-tests of the Test menu. TNewDialogTestThread
// builds 100 random pieces through a hidden New dialog and checks that each piece
// follows its outline; TSaveOpenDialogTestThread builds 50 random pieces with
// automatic chords and generated melodies, saves each as a document, exports it as
// a standard MIDI file, opens the document again and compares the piece read with
// the one saved. Their files go to a scratch folder under logs/, never to the
// user's documents.

#include "app/selftest/SelfTestThread.h"
#include "model/ProgramFolders.h"

#include <string>

class TMainWindow;
class TNewDialog;
class TPeriodData;

// The first difference between a saved piece and the piece read back, in the
// order key, meter, anacrusis, tempo, then sentence by sentence down to every
// chord (voices, kind) and note (start, pitch, duration, chord tone, sign); empty
// when they are equal.
std::string periodDifference(const TPeriodData& expected, const TPeriodData& actual);

// The piece of a randomized New dialog, built by the main window as New builds
// it, without first chords. The motive editor is closed first: its model points
// into a motive about to go.
void buildRandomPiece(TMainWindow& window, TNewDialog& dialog);

// Every card's motive gets automatic chords and a random melody over them.
void fillRandomMelodies(TMainWindow& window);

// Saves the window's piece to documentPath, exports it to midiPath, opens the
// document again and compares; throws what failed or differed.
void saveExportOpenCompare(TMainWindow& window, const std::string& documentPath, const std::string& midiPath);

class TNewDialogTestThread : public TSelfTestThread {
public:
    static constexpr int kIterations = 100;
    static constexpr int kPauseMs = 500;

    explicit TNewDialogTestThread(TMainWindow& window);

    // One random piece (on the user-interface thread); throws when the piece built
    // does not follow the dialog's outline.
    void runStep();

protected:
    void Execute() override;

private:
    TMainWindow& window;
};

class TSaveOpenDialogTestThread : public TSelfTestThread {
public:
    static constexpr int kIterations = 50;
    static constexpr int kPauseMs = 50;
    // Under the program folder; made when missing.
    // Under the program folder, in the self-tests' logs/.
    static inline const std::string kScratchFolder = std::string(kLogFolder) + "save_open_test/";

    explicit TSaveOpenDialogTestThread(TMainWindow& window);

    // One iteration (on the user-interface thread): writes test<n>.mvo and
    // test<n>.mid into the scratch folder, n the file counter, which then counts on.
    void runStep();

protected:
    void Execute() override;

private:
    TMainWindow& window;
    int fileCounter = 0;
};
