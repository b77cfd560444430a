/*
 * Drives the window through whole random pieces and checks that what comes out equals what went
 * in. A randomized dialog yields an outline, the window builds a piece from it, and
 * periodDifference compares two pieces and returns the first mismatch as text. One test compares
 * the window's piece with a second one built from the same outline. The other fills the cards with
 * chords and melodies, saves, exports, reopens and compares with a copy taken beforehand.
 * Mismatches are thrown as exceptions whose text names the place and both values.
 */
#include "app/selftest/PieceRoundTrips.h"

#include "app/selftest/CanvasEditingRuns.h"
#include "app/window/MainWindow.h"
#include "app/dialogs/NewDialog.h"
#include "app/outline/PieceOutline.h"
#include "app/selftest/SelfTestRandom.h"
#include "editor/canvas/UMotiveCanvas.h"
#include "editor/period/UMotiveSet.h"
#include "model/Composition.h"
#include "model/Utilities.h"

#include <filesystem>
#include <iterator>
#include <numeric>
#include <sstream>
#include <stdexcept>

namespace {

std::string keyText(const TKey& key)
{
    return std::to_string(key.getSignature()) + (key.isMinor() ? " minor" : " major");
}

std::string differs(const std::string& what, const std::string& saved, const std::string& read)
{
    return what + " differs: " + saved + " saved, " + read + " read";
}

// Numeric fields are widened to long long and printed as numbers, then worded by the text
// overload. A pitch of 20 against 21 ends in "differs: 20 saved, 21 read".
std::string differs(const std::string& what, long long saved, long long read)
{
    return differs(what, std::to_string(saved), std::to_string(read));
}

std::string voicesText(const TChord::Voices& voices)
{
    std::ostringstream text;
    // The opening bracket serves as the first separator and a space as each later one, so voices
    // 1, 5 and 8 give "(1 5 8)".
    const char* separator = "(";
    for (const int voice : voices) {
        text << separator << voice;
        separator = " ";
    }
    text << ")";
    return text.str();
}

// Returns at the first mismatch, with at as the prefix that says where the motive stands. Chords
// are compared before notes, so a motive that differs in both is reported by its chord.
std::string motiveDifference(const TMotive& expected, const TMotive& actual, const std::string& at)
{
    // The walk below tests only the expected list's end while it advances both iterators. Without
    // equal counts it could run past the end of the actual list.
    if (expected.chords.size() != actual.chords.size())
        return differs(at + ": the number of chords", static_cast<long long>(expected.chords.size()),
                       static_cast<long long>(actual.chords.size()));
    int index = 0;
    for (auto e = expected.chords.begin(), a = actual.chords.begin(); e != expected.chords.end(); ++e, ++a, ++index) {
        const std::string chord = at + ", chord " + std::to_string(index);
        if (!e->sameVoices(a->voices.data()))
            return differs(chord + ": the voicing", voicesText(e->voices), voicesText(a->voices));
        if (e->name != a->name)
            return differs(chord + ": the kind", "\"" + e->name + "\"", "\"" + a->name + "\"");
    }
    if (expected.notes.size() != actual.notes.size())
        return differs(at + ": the number of notes", static_cast<long long>(expected.notes.size()),
                       static_cast<long long>(actual.notes.size()));
    // The index is used only in the messages and starts again at 0, so notes are numbered apart
    // from the chords.
    index = 0;
    for (auto e = expected.notes.begin(), a = actual.notes.begin(); e != expected.notes.end(); ++e, ++a, ++index) {
        const std::string note = at + ", note " + std::to_string(index);
        if (e->time != a->time)
            return differs(note + ": the start", e->time, a->time);
        if (e->pitch != a->pitch)
            return differs(note + ": the pitch", e->pitch, a->pitch);
        if (e->duration != a->duration)
            return differs(note + ": the duration", e->duration, a->duration);
        if (e->chording != a->chording)
            return differs(note + ": the chord-tone flag", e->chording, a->chording);
        if (e->sign != a->sign)
            return differs(note + ": the sign", e->sign, a->sign);
    }
    return {};
}

std::filesystem::path scratchFolder()
{
    return std::filesystem::path(programFolder()) / TSaveOpenDialogTestThread::kScratchFolder;
}

}  // namespace

// Each level adds its own part to the label, so a fault deep in the piece reads like "sentence 0,
// phrase 1, motive 0, note 3: the pitch differs: 20 saved, 21 read". Numbers count from 0. An
// empty result is the only sign of equality, so callers test it with empty().
std::string periodDifference(const TPeriodData& expected, const TPeriodData& actual)
{
    if (!(expected.key == actual.key))
        return differs("the key", keyText(expected.key), keyText(actual.key));
    if (expected.measure.getBeatsPerMeasure() != actual.measure.getBeatsPerMeasure())
        return differs("the beats per measure", expected.measure.getBeatsPerMeasure(),
                       actual.measure.getBeatsPerMeasure());
    if (expected.measure.getBeatValue() != actual.measure.getBeatValue())
        return differs("the beat value", expected.measure.getBeatValue(), actual.measure.getBeatValue());
    if (expected.zatakt != actual.zatakt)
        return differs("the anacrusis", expected.zatakt, actual.zatakt);
    if (expected.getTempo() != actual.getTempo())
        return differs("the tempo", expected.getTempo(), actual.getTempo());
    // Counts are compared before the elements at every level, because one index then serves both
    // pieces. Dropping a check would let the loop read beyond the shorter piece.
    if (expected.sentences.size() != actual.sentences.size())
        return differs("the number of sentences", static_cast<long long>(expected.sentences.size()),
                       static_cast<long long>(actual.sentences.size()));
    for (std::size_t s = 0; s < expected.sentences.size(); ++s) {
        const auto& savedPhrases = expected.sentences[s].phrases;
        const auto& readPhrases = actual.sentences[s].phrases;
        const std::string sentence = "sentence " + std::to_string(s);
        if (savedPhrases.size() != readPhrases.size())
            return differs(sentence + ": the number of phrases", static_cast<long long>(savedPhrases.size()),
                           static_cast<long long>(readPhrases.size()));
        for (std::size_t p = 0; p < savedPhrases.size(); ++p) {
            const TPhraseData& saved = savedPhrases[p];
            const TPhraseData& read = readPhrases[p];
            const std::string phrase = sentence + ", phrase " + std::to_string(p);
            if (saved.letter != read.letter)
                return differs(phrase + ": the letter", saved.letter, read.letter);
            if (saved.motives.size() != read.motives.size())
                return differs(phrase + ": the number of motives", static_cast<long long>(saved.motives.size()),
                               static_cast<long long>(read.motives.size()));
            for (std::size_t m = 0; m < saved.motives.size(); ++m) {
                const std::string difference =
                    motiveDifference(saved.motives[m], read.motives[m], phrase + ", motive " + std::to_string(m));
                if (!difference.empty())
                    return difference;
            }
        }
    }
    return {};
}

void buildRandomPiece(TMainWindow& window, TNewDialog& dialog)
{
    dialog.randomize();
    // Taken after randomize, which decides its content. The dialog is left as it is afterwards, so
    // a caller can ask it for the outline again and check the piece against it.
    const TPieceOutline outline = dialog.getOutline();
    closeMotiveEditor(window);
    window.getDocuments().build(outline);
}

void fillRandomMelodies(TMainWindow& window)
{
    // Closing the editor once is enough for all cards, since nothing in the loop opens it again.
    closeMotiveEditor(window);
    for (TUMotiveSet* card : window.getMotiveCards()) {
        TMotive& motive = *card->getMotive();
        // The chords come first because the melody is generated over them. The motive is a
        // reference into the card, so the generator below works on the same motive that has just
        // received its chords.
        card->canvas->generateChords();
        const int measures = motive.getMeasureCount();
        TRandomMelody melody;
        // Anchors first, then the rhythm, then the turns: this test's order of draws.
        melody.anchors = randomAnchors(measures);
        melody.rhythm = randomMelodyRhythm();
        melody.turnLists = randomTurnLists(measures);
        generateRandomMelody(motive, melody);
    }
}

void saveExportOpenCompare(TMainWindow& window, const std::string& documentPath, const std::string& midiPath)
{
    // A full copy, made before anything is written. Opening the document replaces the window's
    // content, so a reference here would end up comparing the reopened piece with itself. Taking
    // it before the save also means that a change made to the piece by saving or exporting shows
    // up as a difference.
    const TPeriodData expected(*window.getPeriodData());
    // Each of them has shown its own message when it fails.
    if (!window.getDocuments().save(documentPath))
        throw std::runtime_error("saving " + documentPath + " failed");
    if (!window.exportMidiFile(midiPath))
        throw std::runtime_error("exporting " + midiPath + " failed");
    if (!window.getDocuments().open(documentPath))
        throw std::runtime_error("opening " + documentPath + " failed");
    const std::string difference = periodDifference(expected, *window.getPeriodData());
    if (!difference.empty())
        throw std::runtime_error("the piece read from " + documentPath + " is not the piece saved: " + difference);
}

// The New-dialog test

TNewDialogTestThread::TNewDialogTestThread(TMainWindow& window) : TSelfTestThread("new dialog"), window(window) {}

void TNewDialogTestThread::Execute()
{
    repeatSteps("piece", kIterations, [this] { runStep(); }, [] { return kPauseMs; });
}

// Builds the same outline twice, once through the window and once straight into a local piece, and
// expects equal results. In a mismatch message "saved" therefore stands for the piece built
// locally and "read" for the window's piece.
void TNewDialogTestThread::runStep()
{
    // Never shown: it only draws the outline.
    TNewDialog dialog(&window, &window, &window, false);
    buildRandomPiece(window, dialog);

    const TPeriodData& piece = *window.getPeriodData();
    const TPieceOutline outline = dialog.getOutline();
    TPeriodData expected;
    buildPeriod(expected, outline);
    const std::string difference = periodDifference(expected, piece);
    if (!difference.empty())
        throw std::runtime_error("the piece does not follow the dialog's outline: " + difference);
    // One card is expected for each motive of the outline. Motive counts of 2, 2, 3 and 1 call for
    // 8 cards, so a piece with correct data but too few or too many cards still fails.
    const int motives = std::accumulate(outline.motiveCounts.begin(), outline.motiveCounts.end(), 0);
    if (window.getMotiveCardCount() != motives)
        throw std::runtime_error("the piece of " + std::to_string(motives) + " motives shows " +
                                 std::to_string(window.getMotiveCardCount()) + " cards");
}

// The save/open test

TSaveOpenDialogTestThread::TSaveOpenDialogTestThread(TMainWindow& window)
    : TSelfTestThread("save open test"), window(window)
{
}

void TSaveOpenDialogTestThread::Execute()
{
    repeatSteps("piece", kIterations, [this] { runStep(); }, [] { return kPauseMs; });
}

void TSaveOpenDialogTestThread::runStep()
{
    TNewDialog dialog(&window, &window, &window, false);
    buildRandomPiece(window, dialog);
    // A piece without cards has no motives to fill or compare. Leaving here, before the counter
    // moves, means that such a step uses up no file number.
    if (window.getMotiveCardCount() == 0)
        return;
    fillRandomMelodies(window);

    const std::filesystem::path folder = scratchFolder();
    std::error_code error;
    // The overload with an error code does not throw for a file system error, so the exception
    // below can name the folder. A folder that already exists is no error.
    std::filesystem::create_directories(folder, error);
    if (error)
        throw std::runtime_error("the folder " + folder.string() + " cannot be made: " + error.message());
    const std::string name = "test" + std::to_string(fileCounter);
    // Counted on before the files are written, so the number is used up even if saving throws. A
    // new test object begins at 0 and so returns to the names test0, test1 and so on.
    ++fileCounter;
    saveExportOpenCompare(window, (folder / (name + ".mvo")).string(), (folder / (name + ".mid")).string());
}
