// The New-dialog and save/open self-tests: the comparison of a saved and a read
// piece, whole runs on the real main window with a fixed seed, and the faults a
// run must report rather than pass over.

#include "app/selftest/PieceRoundTrips.h"
#include "app/selftest/SelfTestLength.h"
#include "app/MainWindowFixture.h"
#include "app/selftest/SelfTestRunner.h"

#include "app/selftest/CanvasEditingRuns.h"
#include "platform/qt/UiThreadCalls.h"
#include "editor/period/UMotiveSet.h"
#include "editor/variantview/VariantView.h"
#include "model/DocumentFile.h"
#include "support/MessageRecorder.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAction>
#include <QMenu>
#include <QMessageBox>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace app_test {
namespace {

// The comparison test changes a small hand-built piece in one respect after another and checks the
// text periodDifference returns. The window tests run the threaded self-tests through
// runSelfTestOnce, then hold the recorded verdict, pauses and messages against the cards in the
// window and the files on disk. Failures are provoked from outside, by a window that miscounts its
// cards or by a folder standing where a file should go. The last tests call one step directly and
// start the tests from the menu, where a running test is stopped before the next begins.
TPeriodData twoPhrasePiece()
{
    TPeriodData piece;
    piece.key = TKey(-2, true);
    piece.measure = TMeasure(3, 60);
    piece.zatakt = 60;
    piece.setTempo(96);
    TSentenceData sentence;
    sentence.phrases.emplace_back(2, phraseLetterCode("A"), piece.key, piece.measure, piece.zatakt);
    sentence.phrases.emplace_back(1, phraseLetterCode("B"), piece.key, piece.measure, piece.zatakt);
    // The second motive of the first phrase is filled, so the expected paths read "phrase 0,
    // motive 1" and a mix-up of the two indexes would show. Fill it before the sentence is pushed
    // into the piece, because push_back stores a copy.
    TMotive& motive = sentence.phrases[0].motives[1];
    TChord chord;
    chord.name = "T";
    chord.voices = {27, 22, 18, 6};
    motive.chords.push_back(chord);
    // The arguments are start, pitch and duration: note 2 starts at 240 with pitch 19 and duration
    // 120, the numbers the expected texts below quote.
    motive.notes = {TNote(120, 20, 60), TNote(180, 22, -60), TNote(240, 19, 120)};
    piece.sentences.push_back(sentence);
    return piece;
}

TEST(PieceSelfTests, TheComparisonNamesTheFirstDifferenceInItsOrder)
{
    // The change is made to the read copy alone, so in each expected text the old value stands
    // before "saved" and the new one before "read".
    struct Case {
        const char* name;
        std::function<void(TPeriodData&)> change;
        const char* difference;  // what the text starts with; empty when equal
    };
    // This picks the motive that holds the chord and the notes, at index 1. The explicit reference
    // return type matters: without it the lambda would return a copy and the changes would be
    // lost.
    auto firstMotive = [](TPeriodData& p) -> TMotive& { return p.sentences[0].phrases[0].motives[1]; };
    // Stepping an iterator works whether or not the notes container can be indexed; i must stay
    // below the three notes of the piece.
    auto note = [firstMotive](TPeriodData& p, int i) -> TNote& { return *std::next(firstMotive(p).notes.begin(), i); };
    // Two cases change two things at once to pin the order of comparison: with the beats and the
    // tempo both altered the beats are reported, and with pitch 21 and duration 60 on the same
    // note the pitch is. The key's flag true reads as minor, so TKey(-2, false) gives "-2 major
    // read".
    const Case cases[] = {
        {"equal", [](TPeriodData&) {}, ""},
        {"the sounding mark is not compared", [note](TPeriodData& p) { note(p, 0).sounding = true; }, ""},
        {"mode", [](TPeriodData& p) { p.key = TKey(-2, false); }, "the key differs: -2 minor saved, -2 major read"},
        {"signature", [](TPeriodData& p) { p.key = TKey(3, true); }, "the key differs"},
        {"beats before everything after", [](TPeriodData& p) { p.measure = TMeasure(2, 60); p.setTempo(1); },
         "the beats per measure differs: 3 saved, 2 read"},
        {"beat value", [](TPeriodData& p) { p.measure = TMeasure(3, 120); },
         "the beat value differs: 60 saved, 120 read"},
        {"anacrusis", [](TPeriodData& p) { p.zatakt = 0; }, "the anacrusis differs: 60 saved, 0 read"},
        {"tempo", [](TPeriodData& p) { p.setTempo(100); }, "the tempo differs: 96 saved, 100 read"},
        {"sentences", [](TPeriodData& p) { p.sentences.emplace_back(); },
         "the number of sentences differs: 1 saved, 2 read"},
        {"phrases", [](TPeriodData& p) { p.sentences[0].phrases.pop_back(); },
         "sentence 0: the number of phrases differs: 2 saved, 1 read"},
        {"letter", [](TPeriodData& p) { p.sentences[0].phrases[1].letter = phraseLetterCode("A1"); },
         "sentence 0, phrase 1: the letter differs"},
        {"motives", [](TPeriodData& p) { p.sentences[0].phrases[1].motives.emplace_back(); },
         "sentence 0, phrase 1: the number of motives differs: 1 saved, 2 read"},
        {"chords", [firstMotive](TPeriodData& p) { firstMotive(p).chords.clear(); },
         "sentence 0, phrase 0, motive 1: the number of chords differs: 1 saved, 0 read"},
        {"voices", [firstMotive](TPeriodData& p) { firstMotive(p).chords.front().voices[3] = 13; },
         "sentence 0, phrase 0, motive 1, chord 0: the voicing differs: (27 22 18 6) saved, (27 22 18 13) read"},
        {"kind", [firstMotive](TPeriodData& p) { firstMotive(p).chords.front().name = "D"; },
         "sentence 0, phrase 0, motive 1, chord 0: the kind differs: \"T\" saved, \"D\" read"},
        {"notes", [firstMotive](TPeriodData& p) { firstMotive(p).notes.pop_back(); },
         "sentence 0, phrase 0, motive 1: the number of notes differs: 3 saved, 2 read"},
        {"start", [note](TPeriodData& p) { note(p, 1).time = 150; },
         "sentence 0, phrase 0, motive 1, note 1: the start differs: 180 saved, 150 read"},
        {"pitch before duration", [note](TPeriodData& p) { note(p, 2).pitch = 21; note(p, 2).duration = 60; },
         "sentence 0, phrase 0, motive 1, note 2: the pitch differs: 19 saved, 21 read"},
        {"duration", [note](TPeriodData& p) { note(p, 2).duration = 60; }, "note 2: the duration differs: 120 saved"},
        {"chord tone", [note](TPeriodData& p) { note(p, 0).chording = false; },
         "sentence 0, phrase 0, motive 1, note 0: the chord-tone flag differs: 1 saved, 0 read"},
        {"accidental sign", [note](TPeriodData& p) { note(p, 2).sign = 1; },
         "sentence 0, phrase 0, motive 1, note 2: the sign differs: 0 saved, 1 read"},
    };
    const TPeriodData saved = twoPhrasePiece();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new copy for each case keeps the changes from adding up; otherwise an earlier
        // difference would hide the one under test.
        TPeriodData read = twoPhrasePiece();
        c.change(read);
        const std::string difference = periodDifference(saved, read);
        // The equal cases need a branch of their own, because searching for an empty text succeeds
        // in any string. The other entries may match anywhere in the result, which lets the
        // duration case leave out the sentence, phrase and motive.
        if (std::string(c.difference).empty())
            EXPECT_EQ(difference, "");
        else
            EXPECT_NE(difference.find(c.difference), std::string::npos) << difference;
    }
}

// Runs a self-test on the window to its end with the pauses recorded, not slept.

using PieceSelfTestRun = OpenMainWindowTest;

// Sums the motives over all phrases of all sentences, the number of cards the window should show.
// For twoPhrasePiece that is 2 + 1 = 3; a piece without sentences gives 0.
int totalMotives(const TPeriodData& piece)
{
    int motives = 0;
    for (const TSentenceData& sentence : piece.sentences)
        for (const TPhraseData& phrase : sentence.phrases)
            motives += static_cast<int>(phrase.motives.size());
    return motives;
}

TEST_F(PieceSelfTestRun, TheNewDialogTestBuildsItsRandomPiecesAndPasses)
{
    // The hidden dialogs neither hide nor show the manual window.
    window->showHelpChapter("introduction_manual");
    ASSERT_TRUE(window->isTheoryFormVisible());
    const SelfTestRun run = runSelfTestOnce<TNewDialogTestThread>(*window, 20261212);
    // This has to be read before closeTheoryForm, which takes the manual window away.
    EXPECT_TRUE(window->isTheoryFormVisible());
    window->closeTheoryForm();
    EXPECT_TRUE(run.passed) << run.failure;
    // One pause of 500 ms follows each piece. The count goes through selfTestCycles, so the
    // expectation holds in shortened and full-length builds alike.
    EXPECT_EQ(run.pauses, std::vector<int>(selfTestCycles(TNewDialogTestThread::kIterations), 500));
    ASSERT_EQ(run.messages.size(), 1u);
    EXPECT_EQ(run.messages[0].first, "The self-test \"new dialog\" passed.");

    // The last random outline is on screen: 1..2 sentences of 1..3 phrases of 1..4 motives.
    const TPeriodData& piece = *window->getPeriodData();
    // These are assertions that stop the test, since an empty piece would let the loop below pass
    // without checking anything.
    ASSERT_GE(piece.sentences.size(), 1u);
    ASSERT_LE(piece.sentences.size(), 2u);
    for (const TSentenceData& sentence : piece.sentences) {
        EXPECT_GE(sentence.phrases.size(), 1u);
        EXPECT_LE(sentence.phrases.size(), 3u);
        for (const TPhraseData& phrase : sentence.phrases) {
            EXPECT_GE(phrase.motives.size(), 1u);
            EXPECT_LE(phrase.motives.size(), 4u);
        }
    }
    // The run makes this comparison itself for its pieces; the next test falsifies the card count
    // to show that a mismatch is reported.
    EXPECT_EQ(window->getMotiveCardCount(), totalMotives(piece));
}

// A window whose period panel shows one card too few for its piece.
class TCardShortWindow : public TMainWindow {
public:
    // Only the reported count is wrong; the cards are built as usual. A piece of five motives is
    // reported with four cards, so the first piece already fails.
    int getMotiveCardCount() override { return TMainWindow::getMotiveCardCount() - 1; }
};

TEST_F(PieceSelfTestRun, TheNewDialogTestFailsAWindowWithFewerCardsThanMotives)
{
    // The fixture's window is destroyed first, because assigning the new one directly would
    // construct it while the old one still existed.
    window.reset();
    window = std::make_unique<TCardShortWindow>();
    const SelfTestRun run = runSelfTestOnce<TNewDialogTestThread>(*window, 20261212);
    EXPECT_FALSE(run.passed);
    // The call goes through the override, so the number is already one too low and equals the one
    // in the failure text. That works because the failed first piece is still on screen.
    const std::string shown = std::to_string(window->getMotiveCardCount()) + " cards";
    // Searching backwards from position 0 can match only at the start, so this is a prefix test.
    EXPECT_EQ(run.failure.rfind("piece 1 of ", 0), 0u) << run.failure;
    EXPECT_NE(run.failure.find("motives shows " + shown), std::string::npos) << run.failure;
    EXPECT_TRUE(run.pauses.empty());  // it ends at the first piece
}

TEST_F(PieceSelfTestRun, TheSaveOpenTestRoundTripsItsPiecesInItsScratchFolderAndLeavesTheUsersFilesAlone)
{
    // A user's own documents of the same names.
    const std::string userFolder = programFolder() + "mvos/";
    std::filesystem::create_directories(userFolder);
    std::filesystem::create_directories(programFolder() + "mids/");
    // The contents are markers: a run that wrote into the user's folders would replace them, and
    // the checks after the run would see it.
    writeFile(userFolder + "test0.mvo", "mine");
    writeFile(programFolder() + "mids/test0.mid", "mine too");

    const SelfTestRun run = runSelfTestOnce<TSaveOpenDialogTestThread>(*window, 20261212);
    EXPECT_TRUE(run.passed) << run.failure;
    // One pause of 50 ms is recorded for each piece, in the shortened builds as well.
    EXPECT_EQ(run.pauses, std::vector<int>(selfTestCycles(TSaveOpenDialogTestThread::kIterations), 50));
    ASSERT_EQ(run.messages.size(), 1u);
    EXPECT_EQ(run.messages[0].first, "The self-test \"save open test\" passed.");

    EXPECT_EQ(readFile(userFolder + "test0.mvo"), "mine");
    EXPECT_EQ(readFile(programFolder() + "mids/test0.mid"), "mine too");
    const std::string scratch = programFolder() + TSaveOpenDialogTestThread::kScratchFolder;
    const int pieces = selfTestCycles(TSaveOpenDialogTestThread::kIterations);
    for (int k = 0; k < pieces; ++k) {
        const std::string name = scratch + "test" + std::to_string(k);
        EXPECT_TRUE(std::filesystem::is_regular_file(name + ".mvo")) << k;
        // "MThd" is the tag that opens a standard MIDI file, so an empty or wrongly written export
        // fails here. A file shorter than four bytes gives a shorter text and simply does not
        // match.
        EXPECT_EQ(readFile(name + ".mid").substr(0, 4), "MThd") << k;
    }
    // Numbering starts at 0, so with 3 pieces the last name is test2 and test3 must not exist.
    EXPECT_FALSE(std::filesystem::exists(scratch + "test" + std::to_string(pieces) + ".mvo"));
    // The last piece is the one opened, melodies and chords included.
    EXPECT_EQ(readFile(scratch + "test" + std::to_string(pieces - 1) + ".mvo"), documentText(*window->getPeriodData()));
    // Guards the text comparison above against being met by a piece without melodies; a single
    // card with notes is enough.
    bool anyNotes = false;
    for (TUMotiveSet* card : window->getMotiveCards())
        anyNotes = anyNotes || !card->getMotive()->notes.empty();
    EXPECT_TRUE(anyNotes);
    // The random piece on screen came from a file, so the document must not count as unsaved work.
    EXPECT_FALSE(window->getDocuments().isModified());
}

TEST_F(PieceSelfTestRun, AFailedSaveOrExportEndsTheSaveOpenTestAtThatPiece)
{
    // A folder in the way of the file makes writing it fail.
    struct Case {
        // The file name that a folder will occupy, and the words expected right after the piece
        // number in the failure.
        const char* blocked;
        const char* failure;
    };
    // The failure text includes the total, which depends on the build's cycle limit and so cannot
    // be written out here.
    const std::string firstPiece =
        "piece 1 of " + std::to_string(selfTestCycles(TSaveOpenDialogTestThread::kIterations)) + ": ";
    const Case cases[] = {
        {"test0.mvo", "saving "},
        {"test0.mid", "exporting "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.blocked);
        const std::string scratch = programFolder() + TSaveOpenDialogTestThread::kScratchFolder;
        // Removes what the previous case or test left, so that exactly one name is blocked.
        // create_directories then makes the scratch folder and the blocking folder together.
        std::filesystem::remove_all(scratch);
        std::filesystem::create_directories(scratch + c.blocked);
        const SelfTestRun run = runSelfTestOnce<TSaveOpenDialogTestThread>(*window, 7);
        std::filesystem::remove_all(scratch);
        EXPECT_FALSE(run.passed);
        EXPECT_EQ(run.failure.rfind(firstPiece + c.failure, 0), 0u) << run.failure;
        // The pause comes after a finished piece, so a failure at the first one leaves none
        // recorded.
        EXPECT_EQ(run.pauses.size(), 0u);
        // The operation's own message, then the verdict naming the piece.
        ASSERT_EQ(run.messages.size(), 2u);
        // The verdict is the second message and wraps the same failure text that the run returns.
        EXPECT_EQ(run.messages[1].first, "The self-test \"save open test\" failed at " + run.failure + ".");
        EXPECT_EQ(run.messages[1].second, "Error");
    }
}

TEST_F(PieceSelfTestRun, AStepThatRebuildsThePieceClosesTheMotiveEditorFirst)
{
    TVariantView* view = window->getEditorView();
    // The motive belongs to the piece that the step replaces, so this pointer must not be used
    // after runStep.
    TMotive* motive = window->getMotiveCards().at(0)->getMotive();
    view->showPopup(window->getScheme(), window->getNoteVariantModel(motive), 300, 600);
    ASSERT_NE(view->getModel(), nullptr);

    TNewDialogTestThread test(*window);
    // The test object is never started as a thread. Its step runs right here on the calling
    // thread, so no verdict is shown and no pause is taken.
    test.runStep();
    EXPECT_EQ(view->getModel(), nullptr);
    EXPECT_FALSE(window->isEditorVisible());
    EXPECT_TRUE(window->isEnabled());
}

TEST_F(PieceSelfTestRun, TheMenuItemsStartTheirTestsAndAskBeforeUnsavedWorkGoes)
{
    // The first text finds the menu item and the second is the name the started thread must
    // report. They are equal today but are checked separately.
    const std::pair<const char*, const char*> items[] = {
        {"universal test", "universal test"},
        {"scrool test", "scrool test"},
        {"new dialog", "new dialog"},
        {"save open test", "save open test"},
    };
    const std::string saved = programFolder() + "saved.mvo";
    for (const auto& [caption, name] : items) {
        SCOPED_TRACE(caption);
        // Nothing unsaved: a test stopped after its first step may have changed the
        // piece, and the next one would ask first.
        ASSERT_TRUE(window->getDocuments().save(saved));
        QAction* item = nullptr;
        for (QAction* candidate : probe(window).testMenu()->actions())
            if (candidate->text() == caption)
                item = candidate;
        ASSERT_NE(item, nullptr);
        // The trigger returns with the test already started, so the running state can be checked
        // at once.
        item->trigger();
        ASSERT_TRUE(window->isSelfTestRunning());
        EXPECT_EQ(probe(window).backgroundRun().current<TSelfTestThread>()->getName(), name);
        // The thread object is read before this call, and the stop comes before the next turn of
        // the loop, which saves the piece and starts another test.
        probe(window).stopBackgroundRun();
        EXPECT_FALSE(window->isSelfTestRunning());
    }

    // With unsaved work the piece-replacing tests ask first; Cancel starts nothing.
    window->getMotiveCards().at(0)->getMotive()->notes.push_back(TNote(180, 20, 60));
    ASSERT_TRUE(window->getDocuments().isModified());
    for (const char* caption : {"new dialog", "save open test"}) {
        SCOPED_TRACE(caption);
        // The answer has to be arranged before the trigger, because the question box is modal and
        // holds the trigger call until it is closed.
        whenDialogOpens<QMessageBox>([](QMessageBox& box) { box.button(QMessageBox::Cancel)->click(); });
        for (QAction* candidate : probe(window).testMenu()->actions())
            if (candidate->text() == caption)
                candidate->trigger();
        EXPECT_FALSE(window->isSelfTestRunning());
    }
}

}  // namespace
}  // namespace app_test
