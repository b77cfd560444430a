// The main window's documents through its own dialogs: Save, Save As with the
// overwrite question, Open, a failed open, the question before unsaved work
// would be dropped by New, Open or closing the window, two windows on one file,
// the exports' reports, and every edit of the piece reaching what keeps it safe.

#include "app/window/MainWindow.h"

#include "app/selftest/SelfTestThread.h"
#include "editor/period/UMotiveSet.h"
#include "editor/ways/EffectMotivePanel.h"
#include "editor/ways/PanelChooser.h"
#include "editor/ways/RawPanel.h"

#include "model/DocumentFile.h"
#include "sound/MidiFileExport.h"
#include "sound/score/MusicXmlExport.h"
#include "sound/InstrumentCatalogue.h"
#include "model/Utilities.h"
#include "platform/SafeFile.h"

#include "app/MainWindowFixture.h"
#include "app/NewDialogDriver.h"
#include "support/MessageRecorder.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QCloseEvent>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QTimer>

#include <atomic>
#include <cerrno>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace app_test;
using testing_support::MessageRecorder;

// Types the name into the file dialog and confirms it.
void chooseFile(const std::string& path)
{
    whenDialogOpens<QFileDialog>([path](QFileDialog& dialog) {
        dialog.selectFile(QString::fromStdString(path));
        QMetaObject::invokeMethod(&dialog, "accept");
    });
}

// Answers the next message box with that button; its text goes to `text`.
void answerQuestion(QMessageBox::StandardButton answer, std::string* text = nullptr)
{
    whenDialogOpens<QMessageBox>([answer, text](QMessageBox& box) {
        if (text)
            *text = box.text().toStdString();
        box.button(answer)->click();
    });
}

// While it lives, every dialog other than a message box is cancelled: the first
// `expected` of them quietly, any further one counted, so that a step that should
// not have gone so far fails instead of waiting for an answer.
class DialogsThatMustNotOpen {
public:
    explicit DialogsThatMustNotOpen(int expected) : expected(expected)
    {
        QObject::connect(&poll, &QTimer::timeout, [this] {
            auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            if (dialog == nullptr || qobject_cast<QMessageBox*>(dialog) != nullptr)
                return;
            if (this->expected > 0)
                --this->expected;
            else
                ++opened;
            dialog->reject();
        });
        poll.start(5);
    }
    int opened = 0;

private:
    int expected;

    QTimer poll;
};

class MainWindowDocumentsTest : public OpenMainWindowTest {
protected:

    std::string caption() const { return window->windowTitle().toStdString(); }
    std::string title(const std::string& name) const
    {
        return window->getMessageBundle()->getText("program name") + name;
    }

};

TEST_F(MainWindowDocumentsTest, StartsWithTheDefaultPieceUnmodified)
{
    const TPeriodData& piece = *window->getPeriodData();
    ASSERT_EQ(piece.sentences.size(), 2u);
    std::vector<std::string> letters;
    for (const TSentenceData& sentence : piece.sentences)
        for (const TPhraseData& phrase : sentence.phrases) {
            letters.push_back(phraseLetterName(phrase.letter));
            EXPECT_EQ(phrase.motives.size(), 2u);
        }
    EXPECT_EQ(letters, (std::vector<std::string>{"A", "B", "A1", "B1"}));
    EXPECT_EQ(piece.key, TKey(-2, true));
    EXPECT_EQ(piece.measure.getLength(), 240);
    EXPECT_EQ(piece.zatakt, 60);
    EXPECT_EQ(piece.getTempo(), 100);
    EXPECT_EQ(caption(), title("Untitled"));
    EXPECT_FALSE(window->getDocuments().isModified());
}

TEST_F(MainWindowDocumentsTest, SaveOfAFreshPieceAsksForANameThenSavesWithoutAsking)
{
    const std::string path = programFolder() + "mvos/first.mvo";
    chooseFile(programFolder() + "mvos/first");  // the extension comes by itself
    window->doSave();

    EXPECT_EQ(readFile(path), documentText(*window->getPeriodData()));
    EXPECT_EQ(caption(), title(path));
    EXPECT_FALSE(window->getDocuments().isModified());

    // A second save writes over the file with no dialog and no question.
    window->getPeriodData()->setTempo(120);
    EXPECT_TRUE(window->getDocuments().isModified());
    window->doSave();
    EXPECT_EQ(readFile(path), documentText(*window->getPeriodData()));
    EXPECT_FALSE(window->getDocuments().isModified());
}

TEST_F(MainWindowDocumentsTest, SaveAsOverAnExistingFileAsksAndCancelKeepsIt)
{
    const std::string path = programFolder() + "mvos/kept.mvo";
    std::filesystem::create_directories(programFolder() + "mvos");
    writeFile(path, "precious");

    chooseFile(path);
    answerQuestion(QMessageBox::Cancel);
    window->doSaveAs();
    EXPECT_EQ(readFile(path), "precious");
    EXPECT_EQ(caption(), title("Untitled"));

    chooseFile(path);
    answerQuestion(QMessageBox::Ok);
    window->doSaveAs();
    EXPECT_EQ(readFile(path), documentText(*window->getPeriodData()));
    EXPECT_EQ(caption(), title(path));
}

TEST_F(MainWindowDocumentsTest, OpenReadsThePieceAndItsName)
{
    TPeriodData saved;
    saved.sentences.emplace_back();
    saved.sentences.back().phrases.emplace_back(3, phraseLetterCode("C"), TKey(1, false), TMeasure(3, 120), 0);
    saved.key = TKey(1, false);
    saved.measure = TMeasure(3, 120);
    saved.tempo = 80;
    const std::string path = programFolder() + "three.mvo";
    writeFile(path, documentText(saved));

    chooseFile(path);
    window->doOpen();

    ASSERT_EQ(window->getPeriodData()->sentences.size(), 1u);
    EXPECT_EQ(window->getPeriodData()->sentences[0].phrases[0].motives.size(), 3u);
    EXPECT_EQ(window->getPeriodData()->getTempo(), 80);
    EXPECT_EQ(probe(window).tempoPanel()->spinBox->value(), 80);
    EXPECT_EQ(caption(), title(path));
    EXPECT_FALSE(window->getDocuments().isModified());
}

TEST_F(MainWindowDocumentsTest, FailedOpenKeepsThePieceAndSaysWhy)
{
    const std::string good = documentText(*window->getPeriodData());
    auto renamed = [&good](const std::string& from, const std::string& to) {
        std::string text = good;
        for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
            text.replace(at, from.size(), to);
        return text;
    };
    const struct {
        const char* what;
        std::string text;
        std::string reason;
    } cases[] = {
        {"not XML", "not a document", "The file is not a well-formed XML document (line 1: text outside the root element)."},
        {"an empty period", "<PERIOD/>", "The piece has no sentence."},
        {"sentences misspelt", renamed("SENTENCE", "SENTENSE"),
         "The piece has no sentence; it holds SENTENSE, which this program does not know."},
        {"mode misspelt", renamed("LAD=\"MINOR\"", "LAD=\"MINR\""), "The key's mode \"MINR\" is neither MAJOR nor MINOR."},
        {"anacrusis without value", renamed("<MOTIVE_TYPE VALUE=\"EIGHTH\"/>", "<MOTIVE_TYPE/>"),
         "The anacrusis is missing."},
        {"a second key", renamed("<KEY LAD=\"MINOR\" SIGN=\"-2\"/>", "<KEY LAD=\"MINOR\" SIGN=\"-2\"/><KEY LAD=\"MAJOR\"/>"),
         "The piece has two keys."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        window->getDocuments().createDefault();
        window->getPeriodData()->setTempo(130);
        const std::string before = documentText(*window->getPeriodData());
        const std::string path = programFolder() + "broken.mvo";
        writeFile(path, c.text);

        MessageRecorder messages;
        EXPECT_FALSE(window->getDocuments().open(path));
        ASSERT_EQ(messages.messages.size(), 1u);
        // The first lines as ever, then why on a line of its own.
        EXPECT_EQ(messages.messages[0].first, "Unable to open file\n" + path + "\n" + c.reason);
        EXPECT_EQ(messages.messages[0].second, "Error");
        EXPECT_EQ(documentText(*window->getPeriodData()), before);
        EXPECT_EQ(caption(), title("Untitled"));
        EXPECT_TRUE(window->getDocuments().isModified());
    }
}

// A file with parts the program does not know opens without them, says so, counts
// as changed, and is never saved over without the user's consent.
TEST_F(MainWindowDocumentsTest, AFileWithUnknownPartsIsReportedAndNotSavedOverWithoutAsking)
{
    const std::string path = programFolder() + "mvos/odd.mvo";
    std::filesystem::create_directories(programFolder() + "mvos");
    std::string text = documentText(*window->getPeriodData());
    text.replace(text.find("</PERIOD>"), 0, "    <DYNAMICS VALUE=\"p\"/>\n");
    writeFile(path, text);

    MessageRecorder messages;
    ASSERT_TRUE(window->getDocuments().open(path));
    ASSERT_EQ(messages.messages.size(), 1u);
    EXPECT_NE(messages.messages[0].first.find("DYNAMICS (the period)"), std::string::npos) << messages.messages[0].first;
    EXPECT_EQ(messages.messages[0].second, "Warning");
    EXPECT_EQ(window->getMotiveCardCount(), 8);
    EXPECT_TRUE(window->getDocuments().isModified());  // closing, New and Open will ask

    // Save over it: Cancel keeps the file whole.
    std::string question;
    answerQuestion(QMessageBox::Cancel, &question);
    window->doSave();
    EXPECT_NE(question.find(path), std::string::npos);
    EXPECT_NE(question.find("Save anyway?"), std::string::npos);
    EXPECT_EQ(readFile(path), text);
    EXPECT_TRUE(window->getDocuments().isModified());

    // Saved elsewhere: no question, and the odd file is still guarded.
    const std::string copy = programFolder() + "mvos/copy.mvo";
    EXPECT_TRUE(window->getDocuments().save(copy));
    EXPECT_EQ(readFile(path), text);
    answerQuestion(QMessageBox::Cancel);
    EXPECT_FALSE(window->getDocuments().save(path));
    EXPECT_EQ(readFile(path), text);

    // Agreed to: written as the program writes it, and asked no more.
    answerQuestion(QMessageBox::Ok);
    EXPECT_TRUE(window->getDocuments().save(path));
    EXPECT_EQ(readFile(path), documentText(*window->getPeriodData()));
    EXPECT_TRUE(window->getDocuments().save(path));
}

// Attributes the program does not know, words of an attribute it reads as
// another, and text among the elements are reported in the one list of what the
// open left out, on the line after the first: the piece counts as changed and
// saving over the file asks.
TEST_F(MainWindowDocumentsTest, UnknownAttributesAndWordsAreReportedLikeUnknownElements)
{
    const std::string path = programFolder() + "mvos/odd.mvo";
    std::filesystem::create_directories(programFolder() + "mvos");
    // The default piece: 2/4 with an eighth's anacrusis, so the first motive's
    // measure of content begins at 180.
    TPeriodData piece(*window->getPeriodData());
    piece.sentences[0].phrases[0].motives[0].notes = {TNote(180, 20, 60)};
    const std::string good = documentText(piece);
    const std::string note = "<NOTE TIME=\"180\" PITCH=\"20\" DURATION=\"EIGHTH\" SIGN=\"NONE\" CHORDING_NOTE=\"YES\"/>";
    const struct {
        const char* what;
        std::string from, to;
        std::string listed;
    } cases[] = {
        {"a note's sign of no sign", "SIGN=\"NONE\"", "SIGN=\"FLAT\"",
         "SIGN=\"FLAT\" of NOTE, read as NONE (sentence 1, phrase 1, motive 1, note 1)"},
        {"a phrase letter of no letter", "SUFFIX=\"B\"", "SUFFIX=\"Q\"",
         "SUFFIX=\"Q\" of PHRASE, read as A (sentence 1, phrase 2)"},
        {"the key's signature misspelt", "SIGN=\"-2\"", "SIGNATURE=\"-2\"", "SIGNATURE=\"-2\" of KEY (the key)"},
        {"an attribute and an element", note, "<NOTE TIME=\"180\" PITCH=\"20\" DURATION=\"EIGHTH\" SIGN=\"NONE\" "
                                              "CHORDING_NOTE=\"YES\" ACCENT=\"1\"/><TIE/>",
         "ACCENT=\"1\" of NOTE (sentence 1, phrase 1, motive 1, note 1); TIE (sentence 1, phrase 1, motive 1, notes)"},
        {"text in a motive", "<MOTIVE>", "<MOTIVE>rising", "text \"rising\" (sentence 1, phrase 1, motive 1)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        window->getDocuments().createDefault();
        std::string text = good;
        text.replace(text.find(c.from), c.from.size(), c.to);
        writeFile(path, text);

        MessageRecorder messages;
        ASSERT_TRUE(window->getDocuments().open(path));
        ASSERT_EQ(messages.messages.size(), 1u);
        const std::string& message = messages.messages[0].first;
        EXPECT_EQ(message.substr(message.find('\n') + 1), c.listed);
        EXPECT_EQ(messages.messages[0].second, "Warning");
        EXPECT_TRUE(window->getDocuments().isModified());

        std::string question;
        answerQuestion(QMessageBox::Cancel, &question);
        window->doSave();
        EXPECT_NE(question.find("Save anyway?"), std::string::npos);
        EXPECT_EQ(readFile(path), text);
    }

    // Eleven unknown elements: the first ten are named, the last is counted.
    std::string flood = good;
    std::string named;
    for (int i = 0; i < 11; ++i) {
        flood.replace(flood.find("</PERIOD>"), 0, "<Z" + std::to_string(i) + "/>");
        if (i < 10)
            named += (i == 0 ? "" : "; ") + ("Z" + std::to_string(i)) + " (the period)";
    }
    writeFile(path, flood);
    MessageRecorder messages;
    ASSERT_TRUE(window->getDocuments().open(path));
    ASSERT_EQ(messages.messages.size(), 1u);
    const std::string& message = messages.messages[0].first;
    EXPECT_EQ(message.substr(message.find('\n') + 1), named + "; and 1 more");
}

// Comments and processing instructions are no part of the piece: a file holding
// them opens with nothing said, unchanged, and is saved over without a question.
TEST_F(MainWindowDocumentsTest, CommentsAndInstructionsOpenWithNothingSaid)
{
    const std::string path = programFolder() + "mvos/annotated.mvo";
    std::filesystem::create_directories(programFolder() + "mvos");
    std::string text = documentText(*window->getPeriodData());
    text.replace(text.find("<MOTIVE>"), 0, "<!-- the theme --><?editor cursor=\"2\"?>");
    writeFile(path, text);

    MessageRecorder messages;
    ASSERT_TRUE(window->getDocuments().open(path));
    EXPECT_TRUE(messages.messages.empty());
    EXPECT_FALSE(window->getDocuments().isModified());

    QuestionAnswers answers({});
    EXPECT_TRUE(window->getDocuments().save(path));
    EXPECT_EQ(answers.unexpected, 0);
    EXPECT_EQ(readFile(path), documentText(*window->getPeriodData()));
}

// A piece the program could not open again is never written, and the message says why.
TEST_F(MainWindowDocumentsTest, ASaveThatWouldNotOpenAgainWritesNothingAndSaysWhy)
{
    const std::string path = programFolder() + "mvos/piece.mvo";
    std::filesystem::create_directories(programFolder() + "mvos");
    writeFile(path, "the old file");
    // A note after the first motive's end (an upbeat and a measure of 2/4 take
    // two measures' room: 0 to 480).
    window->getPeriodData()->sentences[0].phrases[0].motives[0].notes.emplace_back(480, 20, 120);
    MessageRecorder messages;
    EXPECT_FALSE(window->getDocuments().save(path));
    EXPECT_EQ(readFile(path), "the old file");
    ASSERT_EQ(messages.messages.size(), 1u);
    EXPECT_EQ(messages.messages[0].first, "The error occurs while saving of the file\n" + path + "\n"
                                              "A note lies outside its motive's measure (sentence 1, phrase 1, motive 1, note 1).");
    EXPECT_EQ(caption(), title("Untitled"));
    EXPECT_TRUE(window->getDocuments().isModified());
}

TEST_F(MainWindowDocumentsTest, AfterOpenThePlayerPlaysAtTheOpenedPiecesTempo)
{
    TPeriodData saved(*window->getPeriodData());
    saved.tempo = 60;
    const std::string path = programFolder() + "slow.mvo";
    writeFile(path, documentText(saved));
    // The timer's period is 200 - tempo ms.
    ASSERT_EQ(window->getMotivePlayer()->getTickPeriodMs(), 100);
    ASSERT_TRUE(window->getDocuments().open(path));
    EXPECT_EQ(window->getMotivePlayer()->getTickPeriodMs(), 140);
}

TEST_F(MainWindowDocumentsTest, UnsavedWorkIsAskedForBeforeItGoes)
{
    struct Case {
        QMessageBox::StandardButton answer;
        bool pieceReplaced;
    };
    for (const Case c : {Case{QMessageBox::Cancel, false}, Case{QMessageBox::Discard, true}}) {
        window->getDocuments().createDefault();
        window->getPeriodData()->setTempo(130);
        answerQuestion(c.answer);
        if (c.pieceReplaced)
            acceptNewDialog();
        window->doNew();
        EXPECT_EQ(window->getPeriodData()->getTempo() == 100, c.pieceReplaced) << c.answer;
        EXPECT_EQ(window->getDocuments().isModified(), !c.pieceReplaced) << c.answer;
    }

    // Save on an untitled piece goes through Save As; then New goes on.
    window->getPeriodData()->setTempo(130);
    const std::string path = programFolder() + "mvos/kept.mvo";
    answerQuestion(QMessageBox::Save);
    chooseFile(path);
    acceptNewDialog();
    window->doNew();
    EXPECT_NE(readFile(path).find("130"), std::string::npos);
    EXPECT_EQ(window->getPeriodData()->getTempo(), 100);

    // Nothing to lose: no question.
    acceptNewDialog();
    window->doNew();
    EXPECT_EQ(window->getPeriodData()->getTempo(), 100);

    // Open asks too; Cancel comes before any file dialog and keeps the piece.
    window->getPeriodData()->setTempo(140);
    answerQuestion(QMessageBox::Cancel);
    window->doOpen();
    EXPECT_EQ(window->getPeriodData()->getTempo(), 140);
    EXPECT_TRUE(window->getDocuments().isModified());
}

TEST_F(MainWindowDocumentsTest, ExportWritesThePieceAsTheCardsShowItIntoMids)
{
    const std::string path = programFolder() + "mids/piece.mid";
    chooseFile(programFolder() + "mids/piece");  // the extension comes by itself
    window->doExportToMid();

    EXPECT_EQ(readFile(path), buildMidiFile(*window->getPeriodData(), *window->getInstrumentConf()));
    EXPECT_EQ(readFile(path).substr(0, 4), "MThd");
    // Exporting saves nothing: the piece keeps its name.
    EXPECT_EQ(caption(), title("Untitled"));
}

// The export's failure comes back from the sound layer; the window shows it, in the
// same words as ever, and no file stays where the folder stands.
TEST_F(MainWindowDocumentsTest, AFailedExportIsShownByTheWindow)
{
    const std::string taken = programFolder() + "mids/taken.mid";
    std::filesystem::create_directories(taken);
    MessageRecorder messages;
    EXPECT_FALSE(window->exportMidiFile(taken));
    ASSERT_EQ(messages.messages.size(), 1u);
    const std::string firstLines = "The error occurs while saving of the file\n" + taken + "\nThe file cannot be written (";
    EXPECT_EQ(messages.messages[0].first.rfind(firstLines, 0), 0u) << messages.messages[0].first;
    EXPECT_EQ(messages.messages[0].second, "Error");
    EXPECT_TRUE(std::filesystem::is_directory(taken));
}

// File > Export to MusicXML: the dialog starts in the user's folder for scores and
// the score of the piece goes where the user names it, the extension added.
TEST_F(MainWindowDocumentsTest, ExportToMusicXmlWritesTheScoreIntoItsFolder)
{
    std::string startFolder;
    whenDialogOpens<QFileDialog>([&startFolder](QFileDialog& dialog) {
        startFolder = dialog.directory().absolutePath().toStdString();
        dialog.selectFile(QString::fromStdString(programFolder() + "musicxml/piece"));
        QMetaObject::invokeMethod(&dialog, "accept");
    });
    window->doExportToMusicXml();

    EXPECT_TRUE(std::filesystem::equivalent(startFolder, programFolder() + "musicxml")) << startFolder;
    TInstrumentSet catalogue;
    catalogue.load(kInstrumentCatalogueFile);
    const std::string score = readFile(programFolder() + "musicxml/piece.musicxml");
    EXPECT_EQ(score, buildMusicXml(*window->getPeriodData(), *window->getInstrumentConf(), catalogue));
    EXPECT_NE(score.find("<score-partwise version=\"4.0\">"), std::string::npos);
    // Exporting saves nothing: the piece keeps its name.
    EXPECT_EQ(caption(), title("Untitled"));
}

// Writing over an existing score asks first, and Cancel keeps it; a write that
// fails keeps the old file whole and says why; OK with a working disk replaces it.
TEST_F(MainWindowDocumentsTest, ExportToMusicXmlAsksBeforeReplacingAndKeepsTheOldScoreWhenTheWriteFails)
{
    const std::string path = programFolder() + "musicxml/old.musicxml";
    std::filesystem::create_directories(programFolder() + "musicxml");
    writeFile(path, "old score");

    std::string question;
    chooseFile(path);
    answerQuestion(QMessageBox::Cancel, &question);
    window->doExportToMusicXml();
    EXPECT_NE(question.find(path), std::string::npos) << question;
    EXPECT_EQ(readFile(path), "old score");

    {
        MessageRecorder messages;
        const platform::SyncFunction working = platform::replaceSyncFunction([](int) {
            errno = EIO;  // the disk fails as the new score is written
            return false;
        });
        chooseFile(path);
        answerQuestion(QMessageBox::Ok);
        window->doExportToMusicXml();
        platform::replaceSyncFunction(working);
        EXPECT_EQ(readFile(path), "old score");
        ASSERT_EQ(messages.messages.size(), 1u);
        const std::string firstLines = "The error occurs while saving of the file\n" + path + "\nThe file cannot be written (";
        EXPECT_EQ(messages.messages[0].first.rfind(firstLines, 0), 0u) << messages.messages[0].first;
        EXPECT_NE(messages.messages[0].first.find("Input/output error"), std::string::npos) << messages.messages[0].first;
        EXPECT_EQ(messages.messages[0].second, "Error");
    }

    chooseFile(path);
    answerQuestion(QMessageBox::Ok);
    window->doExportToMusicXml();
    EXPECT_EQ(readFile(path).rfind("<?xml", 0), 0u);
}

// Answering Save keeps the work when the save does not happen: New, Open and
// closing go no further.
TEST_F(MainWindowDocumentsTest, SaveThatFailsOrIsCancelledKeepsTheWork)
{
    const std::string blocked = programFolder() + "mvos/blocked.mvo";
    std::filesystem::create_directories(blocked);  // a folder where the file would go
    enum class Way { SaveAsCancelled, SaveFails };
    const struct {
        const char* what;
        std::function<bool(TMainWindow&)> action;  // true when the piece went or the window closed
    } actions[] = {
        {"New", [](TMainWindow& w) {
             const int before = w.getMotiveCardCount();
             w.doNew();
             return w.getMotiveCardCount() != before || !w.getDocuments().isModified();
         }},
        {"Open", [](TMainWindow& w) { w.doOpen(); return !w.getDocuments().isModified(); }},
        {"close", [](TMainWindow& w) { QCloseEvent close; QCoreApplication::sendEvent(&w, &close); return close.isAccepted(); }},
    };
    for (const auto& action : actions) {
        for (const Way way : {Way::SaveAsCancelled, Way::SaveFails}) {
            SCOPED_TRACE(std::string(action.what) + (way == Way::SaveFails ? ", the save fails" : ", Save As cancelled"));
            window->getDocuments().createDefault();
            if (way == Way::SaveFails)
                window->getPeriodData()->setName(blocked);  // Save goes straight to a file it cannot write
            window->getPeriodData()->setTempo(130);
            const std::string work = documentText(*window->getPeriodData());
            MessageRecorder messages;
            answerQuestion(QMessageBox::Save);
            // Save As's dialog is cancelled; nothing may open after it.
            const DialogsThatMustNotOpen laterDialogs(way == Way::SaveAsCancelled ? 1 : 0);
            EXPECT_FALSE(action.action(*window));
            EXPECT_EQ(laterDialogs.opened, 0);  // no New dialog, no Open dialog
            EXPECT_EQ(documentText(*window->getPeriodData()), work);
            EXPECT_TRUE(window->getDocuments().isModified());
            EXPECT_EQ(messages.messages.size(), way == Way::SaveFails ? 1u : 0u);
        }
    }
}

// Nothing stops before the question is answered: Cancel leaves playback and a
// running self-test or demonstration as they were.
TEST_F(MainWindowDocumentsTest, ClosingAndCancellingStopsNothing)
{
    window->getPeriodData()->setTempo(130);
    window->playPeriod();
    ASSERT_TRUE(window->getMotivePlayer()->isPlaying());
    answerQuestion(QMessageBox::Cancel);
    QCloseEvent cancelled;
    QCoreApplication::sendEvent(window.get(), &cancelled);
    EXPECT_FALSE(cancelled.isAccepted());
    EXPECT_TRUE(window->getMotivePlayer()->isPlaying());

    // A self-test that waits for its stop.
    std::atomic<bool> stopped{false};
    class TWaitingTest : public TSelfTestThread {
    public:
        explicit TWaitingTest(std::atomic<bool>& stopped) : TSelfTestThread("waiting"), stopped(stopped) {}
    protected:
        void Execute() override
        {
            while (!isStopRequested())
                pause(5);
            stopped = true;
        }
    private:
        std::atomic<bool>& stopped;
    };
    auto test = std::make_unique<TWaitingTest>(stopped);
    test->setShowsVerdict(false);
    ASSERT_TRUE(window->startSelfTest(std::move(test)));
    answerQuestion(QMessageBox::Cancel);
    QCloseEvent again;
    QCoreApplication::sendEvent(window.get(), &again);
    EXPECT_FALSE(again.isAccepted());
    EXPECT_TRUE(window->isSelfTestRunning());
    EXPECT_FALSE(stopped);

    // Discard: now everything stops and the window closes.
    answerQuestion(QMessageBox::Discard);
    QCloseEvent discarded;
    QCoreApplication::sendEvent(window.get(), &discarded);
    EXPECT_TRUE(discarded.isAccepted());
    EXPECT_FALSE(window->isSelfTestRunning());
    EXPECT_TRUE(stopped);
    EXPECT_FALSE(window->getMotivePlayer()->isPlaying());
}

TEST_F(MainWindowDocumentsTest, ClosingWithUnsavedWorkCanBeCancelled)
{
    window->getPeriodData()->setTempo(130);
    answerQuestion(QMessageBox::Cancel);
    QCloseEvent cancelled;
    QCoreApplication::sendEvent(window.get(), &cancelled);
    EXPECT_FALSE(cancelled.isAccepted());

    answerQuestion(QMessageBox::Discard);
    QCloseEvent discarded;
    QCoreApplication::sendEvent(window.get(), &discarded);
    EXPECT_TRUE(discarded.isAccepted());
}

// Whatever replaces the piece on screen, a file opened with parts the program
// does not know is never saved over without the question: not after New, Open or
// closing answered with Save, not after a failed open, and not after a
// demonstration put the piece aside and gave it back (nor when Save stops one).
TEST_F(MainWindowDocumentsTest, EveryPathThatReplacesThePieceKeepsAnIncompleteFileGuarded)
{
    installDemonstrationMaterial();
    const std::string path = programFolder() + "mvos/odd.mvo";
    std::filesystem::create_directories(programFolder() + "mvos");
    std::string text = documentText(*window->getPeriodData());
    text.replace(text.find("</PERIOD>"), 0, "    <DYNAMICS VALUE=\"p\"/>\n");
    writeFile(path, text);
    const std::string broken = programFolder() + "broken.mvo";
    writeFile(broken, "not a document");

    const auto save = QuestionAnswers::choose(QMessageBox::Save);
    const auto cancel = QuestionAnswers::choose(QMessageBox::Cancel);
    const auto swapAndRestore = [](TScriptedDemo& d) {
        d.beginDemo();
        d.text = "helpSelectNotes";
        d.swapInDocument();
        if (d.failIfNot(d.succeeded))
            return;
        d.endDemo();
    };
    const struct {
        const char* path;
        std::function<void(TMainWindow&)> replace;  // nothing: the piece stays
        std::function<void(TMainWindow&)> saveOver;
        std::vector<QuestionAnswers::Answer> answers;  // the last is the incomplete file's
    } cases[] = {
        {"Save", nullptr, [](TMainWindow& w) { w.doSave(); }, {cancel}},
        {"a demonstration's swap and restore",
         [&](TMainWindow& w) {
             auto demo = std::make_unique<TScriptedDemo>(&w, swapAndRestore);
             TScriptedDemo* running = demo.get();
             probe(w).startDemo(std::move(demo));
             ASSERT_TRUE(waitForRunEnd(*running, 20000));
             ASSERT_FALSE(running->hasFailed());
         },
         [](TMainWindow& w) { w.doSave(); }, {cancel}},
        {"a failed open", [&](TMainWindow& w) { EXPECT_FALSE(w.getDocuments().open(broken)); },
         [](TMainWindow& w) { w.doSave(); }, {cancel}},
        {"New answered with Save", nullptr, [](TMainWindow& w) { w.doNew(); }, {save, cancel}},
        {"Open answered with Save", nullptr, [](TMainWindow& w) { w.doOpen(); }, {save, cancel}},
        {"closing answered with Save", nullptr,
         [](TMainWindow& w) {
             QCloseEvent close;
             QCoreApplication::sendEvent(&w, &close);
             EXPECT_FALSE(close.isAccepted());
         },
         {save, cancel}},
        {"closing answered with Save during a demonstration",
         [](TMainWindow& w) {
             std::atomic<bool> holding{false};
             probe(w).startDemo(std::make_unique<TScriptedDemo>(&w, [&holding](TScriptedDemo& d) {
                 d.beginDemo();
                 d.text = "helpSelectNotes";
                 d.swapInDocument();
                 holding = true;
                 d.hold(1000000);
                 if (!d.isCancelled())
                     d.endDemo();
             }));
             ASSERT_TRUE(testing_support::waitFor([&] { return holding.load(); }));
         },
         [](TMainWindow& w) {
             QCloseEvent close;
             QCoreApplication::sendEvent(&w, &close);
             EXPECT_FALSE(close.isAccepted());
             EXPECT_FALSE(probe(w).isDemonstrationRunning());
         },
         {save, cancel}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        window->getDocuments().createDefault();
        MessageRecorder messages;
        ASSERT_TRUE(window->getDocuments().open(path));
        if (c.replace) {
            c.replace(*window);
            if (::testing::Test::HasFatalFailure())
                return;
        }
        // What the window knows of the file it shows (or put aside) is as it was.
        if (!probe(window).isDemonstrationRunning()) {
            EXPECT_EQ(window->getPeriodData()->name, path);
        }
        EXPECT_TRUE(window->getDocuments().isModified());
        {
            const DialogsThatMustNotOpen noNewOrOpenDialog(0);
            QuestionAnswers answers(c.answers);
            c.saveOver(*window);
            EXPECT_EQ(answers.answered(), c.answers.size());
            EXPECT_EQ(answers.unexpected, 0);
            ASSERT_FALSE(answers.texts.empty());
            EXPECT_NE(answers.texts.back().find("Save anyway?"), std::string::npos) << answers.texts.back();
            EXPECT_EQ(noNewOrOpenDialog.opened, 0);
        }
        EXPECT_EQ(readFile(path), text);
        EXPECT_EQ(window->getPeriodData()->name, path);
        EXPECT_TRUE(window->getDocuments().isModified());
        probe(window).stopBackgroundRun();
    }

    // The file chosen in Open's own dialog is guarded the same.
    window->getDocuments().createDefault();
    chooseFile(path);
    {
        MessageRecorder messages;
        window->doOpen();
    }
    ASSERT_EQ(window->getPeriodData()->name, path);
    QuestionAnswers answers({cancel});
    window->doSave();
    EXPECT_EQ(answers.answered(), 1u);
    EXPECT_EQ(readFile(path), text);
}

// Every way the piece is edited reaches what keeps it safe: the edit arms one keep,
// and the keep holds the piece as it is then.
TEST_F(MainWindowDocumentsTest, EveryEditOfThePieceArmsItsKeep)
{
    const auto card = [this](int index) { return window->getMotiveCards().at(static_cast<std::size_t>(index)); };
    // As the editor enters a note: the staff's history keeps the motive first.
    const auto enterNote = [this, card] {
        const std::unique_ptr<TVariantModel> model = window->getNoteVariantModel(card(0)->getMotive());
        model->notifyBeforeEdit();
        model->addNote(TNote(180, 20, 60));
    };
    const auto pressHistory = [card](bool back) {
        TUMotiveCanvas* canvas = card(0)->canvas;
        canvas->buttonPressed(back ? &canvas->getBackButton() : &canvas->getForwardButton());
    };
    const struct {
        const char* what;
        std::function<void()> before;  // done and kept first
        std::function<void()> edit;
    } cases[] = {
        {"a note entered through the editor's model", [] {}, enterNote},
        {"automatic chords", [] {}, [card] { card(1)->canvas->generateChords(); }},
        {"back through the staff's history", enterNote, [pressHistory] { pressHistory(true); }},
        {"forward through the staff's history", [enterNote, pressHistory] { enterNote(); pressHistory(true); },
         [pressHistory] { pressHistory(false); }},
        {"a card dropped on another", [card] { card(0)->getMotive()->setNotes({TNote(180, 20, 60)}); },
         [card] { card(1)->canvas->canvasDragDrop(card(0)->dragGrip, 5, 5); }},
        {"a way's result dropped on a card",
         [this, card] {
             card(0)->getMotive()->setNotes({TNote(180, 20, 60), TNote(240, 22, 120)});
             probe(window).chooserGroup().chooserDragDrop(probe(window).chooserGroup().getChooser(0),
                                                          card(0)->dragGrip, 5, 5);
         },
         [this, card] {
             auto* sequenceUp = dynamic_cast<TEffectMotivePanel*>(probe(window).chooserGroup().getPanel(0));
             card(2)->canvas->canvasDragDrop(sequenceUp->getResult(1)->getGrip(), 5, 5);
         }},
        {"the tempo chosen", [] {}, [this] { window->tempoChosen(130); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        window->getDocuments().createDefault();
        TRecovery& recovery = window->getRecovery();
        c.before();
        recovery.keepNow();
        ASSERT_FALSE(recovery.isKeepArmed());
        const std::string before = documentText(*window->getPeriodData());

        c.edit();
        ASSERT_NE(documentText(*window->getPeriodData()), before) << "the edit changed nothing";
        EXPECT_TRUE(recovery.isKeepArmed());
        recovery.keepNow();
        if (window->getDocuments().isModified()) {
            ASSERT_FALSE(recovery.keptFile().empty());
            TPeriodData kept;
            ASSERT_TRUE(readDocumentText(kept, readFile(recovery.keptFile())).ok);
            EXPECT_EQ(documentText(kept), documentText(*window->getPeriodData()));
        } else {
            EXPECT_TRUE(recovery.keptFile().empty());
        }
    }
}

// Closing the window ends the run normally: whether the changes were saved or
// discarded, the kept piece goes; Cancel keeps it.
TEST_F(MainWindowDocumentsTest, ClosingTheWindowRemovesTheKeptPiece)
{
    window->getPeriodData()->setTempo(130);
    window->getRecovery().keepNow();
    const std::string kept = window->getRecovery().keptFile();
    ASSERT_TRUE(std::filesystem::exists(kept));

    answerQuestion(QMessageBox::Cancel);
    QCloseEvent cancelled;
    QCoreApplication::sendEvent(window.get(), &cancelled);
    EXPECT_TRUE(std::filesystem::exists(kept));

    answerQuestion(QMessageBox::Discard);
    QCloseEvent discarded;
    QCoreApplication::sendEvent(window.get(), &discarded);
    ASSERT_TRUE(discarded.isAccepted());
    EXPECT_FALSE(std::filesystem::exists(kept));
}

// Two copies of the program open one file; the first changes the tempo and saves;
// the second, still showing the old piece, changes something else and saves with
// Ctrl+S: it is asked, and Cancel keeps the first's work; asked again, Overwrite
// writes its own.
TEST_F(MainWindowDocumentsTest, TwoWindowsOnOneFileNeverSaveOverEachOtherUnasked)
{
    const std::string shared = programFolder() + "mvos/shared.mvo";
    std::filesystem::create_directories(programFolder() + "mvos");
    writeFile(shared, documentText(*window->getPeriodData()));
    auto other = std::make_unique<TMainWindow>();
    ASSERT_TRUE(window->getDocuments().open(shared));
    ASSERT_TRUE(other->getDocuments().open(shared));

    other->tempoChosen(140);
    other->doSave();
    const std::string theirs = readFile(shared);
    ASSERT_NE(theirs.find("140"), std::string::npos);
    window->getMotiveCards()[0]->getMotive()->setNotes({TNote(180, 20, 60)});
    const std::string mine = documentText(*window->getPeriodData());

    std::string question;
    answerQuestion(QMessageBox::Cancel, &question);
    window->doSave();
    EXPECT_NE(question.find(shared), std::string::npos) << question;
    EXPECT_NE(question.find("was changed since this piece was opened or last saved here"), std::string::npos)
        << question;
    EXPECT_EQ(readFile(shared), theirs);
    EXPECT_TRUE(window->getDocuments().isModified());

    answerQuestion(QMessageBox::Ok);
    window->doSave();
    EXPECT_EQ(readFile(shared), mine);
    EXPECT_FALSE(window->getDocuments().isModified());
    closeWindow(other);
}

// An export that fails shows why, once; one that works shows nothing. Both say
// which it was.
TEST_F(MainWindowDocumentsTest, AnExportShowsItsFailureAndNothingWhenItWorks)
{
    const struct {
        const char* what;
        std::function<bool(TMainWindow&, const std::string&)> exportTo;
        std::string folder;
        std::string extension;
    } exports[] = {
        {"MIDI", [](TMainWindow& w, const std::string& file) { return w.exportMidiFile(file); }, "mids/", ".mid"},
        {"MusicXML", [](TMainWindow& w, const std::string& file) { return w.exportMusicXmlFile(file); },
         "musicxml/", ".musicxml"},
    };
    for (const auto& e : exports) {
        for (const bool fails : {false, true}) {
            SCOPED_TRACE(std::string(e.what) + (fails ? ", a folder in the way" : ", a free name"));
            const std::string file = programFolder() + e.folder + (fails ? "taken" : "piece") + e.extension;
            std::filesystem::create_directories(programFolder() + e.folder);
            if (fails)
                std::filesystem::create_directories(file);
            MessageRecorder messages;
            EXPECT_EQ(e.exportTo(*window, file), !fails);
            ASSERT_EQ(messages.messages.size(), fails ? 1u : 0u);
            if (fails) {
                const std::string firstLines =
                    "The error occurs while saving of the file\n" + file + "\nThe file cannot be written (";
                EXPECT_EQ(messages.messages[0].first.rfind(firstLines, 0), 0u) << messages.messages[0].first;
                EXPECT_EQ(messages.messages[0].second, "Error");
            } else {
                EXPECT_TRUE(std::filesystem::is_regular_file(file));
            }
        }
    }
}

}  // namespace
