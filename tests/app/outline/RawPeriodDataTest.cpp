// The outline of a new piece: its constructors, texts, edits with their
// notifications, assignment, the catalogues of templates and letter schemes, and
// the edits that find no current item or neighbour.

#include "app/outline/PeriodTemplates.h"
#include "app/outline/RawPeriodData.h"

#include "model/Composition.h"
#include "model/MessageBundle.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

// Checks an outline of sentences and phrases by what can be read from it: its flat lists of counts
// and letters, its texts, its selected indexes and the words its listener receives. The edit tests
// run a table of small lambdas, giving each one a fresh default outline and a fresh recording
// listener, so no case depends on an earlier one. Every outline is built on this one message
// bundle, passed by address; at namespace scope it outlives them all. The expected strings are its
// English wording, so a change of wording there shows up here as well.
const TEngMessageBundle english;

// Every notification, in order, as one word each.
class RecordingListener : public TRawPeriodDataListener {
public:
    // Each callback only appends, so a notification sent twice leaves two entries. That lets a
    // comparison with the whole list catch repeated, missing and reordered calls alike.
    void periodChanged() override { told.push_back("period"); }
    void phrasesChanged() override { told.push_back("phrases"); }
    void sentenceSelected() override { told.push_back("sentence"); }
    void phraseSelected() override { told.push_back("phrase"); }
    std::vector<std::string> told;
};

// The letters of each sentence, "A B | B1 A1"; a sentence without phrases is "-".
std::string lettering(const TRawPeriodData& outline)
{
    // The default outline gives "A B | B1 A1". An outline with no sentences gives an empty string,
    // which stays distinct from "-", a single sentence that has lost its phrases.
    std::string text;
    for (std::size_t s = 0; s < outline.sentences.size(); ++s) {
        std::string sentence;
        for (const TRawPhrase& phrase : outline.sentences[s])
            sentence += (sentence.empty() ? "" : " ") + partLabel(phrase.letter);
        text += (s == 0 ? "" : " | ") + (sentence.empty() ? std::string("-") : sentence);
    }
    return text;
}

TEST(RawPeriodDataTest, DefaultOutlineAndItsTexts)
{
    const TRawPeriodData outline(&english);
    // Phrase counts have one entry per sentence, while motive counts and letters are flat lists
    // with one entry per phrase, running on across sentences. Here 2 + 2 phrases need four entries
    // in each of the other two lists.
    EXPECT_EQ(outline.getPhraseCounts(), (std::vector<int>{2, 2}));
    EXPECT_EQ(outline.getMotiveCounts(), (std::vector<int>{2, 2, 2, 2}));
    // Letters are codes: 5 is A, 6 is B, 11 is B1 and 10 is A1, in the order the structure text
    // below shows them.
    EXPECT_EQ(outline.getLetters(), (std::vector<std::uint8_t>{5, 6, 11, 10}));
    EXPECT_EQ(outline.selectedSentence, 0);
    EXPECT_EQ(outline.selectedPhrase, 0);
    EXPECT_EQ(outline.listener, nullptr);
    EXPECT_EQ(outline.getStructureText(),
              "(Sentence-1 (PHRASE-A (2) + PHRASE-B (2))) + (Sentence-2 (PHRASE-B1 (2) + PHRASE-A1 (2)))");
    // A phrase asked for its own text writes "Phrase-", where the structure text writes "PHRASE-"
    // for the same item.
    EXPECT_EQ(outline.sentences[1][0].getText(), "Phrase-B1 (2)");

    // Without letters the phrases are numbered inside each sentence.
    const TRawPeriodData unlettered({3, 1}, {1, 4, 2, 3}, &english);
    // The flat counts 1, 4, 2, 3 are dealt out by the phrase counts 3 and 1: the first three go to
    // sentence 1 and the last to sentence 2, where numbering starts again at 1.
    EXPECT_EQ(unlettered.getStructureText(),
              "(Sentence-1 (PHRASE-1 (1) + PHRASE-2 (4) + PHRASE-3 (2))) + (Sentence-2 (PHRASE-1 (3)))");
    // The number comes from the structure text, not from the phrase, so an unlettered phrase on
    // its own shows nothing after the hyphen.
    EXPECT_EQ(unlettered.sentences[0][1].getText(), "Phrase- (4)");
    // Code 0 stands for "no letter", and a constructor called without letters gives it to each
    // phrase.
    EXPECT_EQ(unlettered.getLetters(), (std::vector<std::uint8_t>{0, 0, 0, 0}));

    // The three results rebuild the outline they came from.
    const TRawPeriodData again(outline.getPhraseCounts(), outline.getMotiveCounts(), outline.getLetters(), &english);
    EXPECT_EQ(again.getStructureText(), outline.getStructureText());
}

TEST(RawPeriodDataTest, CataloguesInListOrderWithTheirTexts)
{
    const std::vector<std::string> templateTexts{
        "(Sentence-1 (PHRASE-1 (2) + PHRASE-2 (2))) + (Sentence-2 (PHRASE-1 (2) + PHRASE-2 (2)))",
        "(Sentence-1 (PHRASE-1 (4) + PHRASE-2 (4))) + (Sentence-2 (PHRASE-1 (4) + PHRASE-2 (4)))",
        "(Sentence-1 (PHRASE-1 (3) + PHRASE-2 (2))) + (Sentence-2 (PHRASE-1 (2) + PHRASE-2 (3)))",
        "(Sentence-1 (PHRASE-1 (3) + PHRASE-2 (2) + PHRASE-3 (3))) + (Sentence-2 (PHRASE-1 (3) + PHRASE-2 (2) + "
        "PHRASE-3 (3)))",
        "(Sentence-1 (PHRASE-1 (2) + PHRASE-2 (2)))",
        "(Sentence-1 (PHRASE-1 (4) + PHRASE-2 (4)))",
        "(Sentence-1 (PHRASE-1 (3) + PHRASE-2 (2) + PHRASE-3 (3)))",
    };
    std::vector<std::string> texts;
    for (const TRawPeriodData& outline : periodTemplates(&english))
        texts.push_back(outline.getStructureText());
    // Templates carry no letters, which is why their phrases appear numbered. Order matters as
    // well as content, because the opening template is picked by index.
    EXPECT_EQ(texts, templateTexts);

    texts.clear();
    for (const TRawLetterScheme& scheme : letterSchemes())
        texts.push_back(scheme.getText());
    EXPECT_EQ(texts, (std::vector<std::string>{"A + A1 + A2 + B", "A + B + A + B", "A + B + C + B1", "A + B + B1 + A1",
                                               "A + B + B1 + C"}));

    texts.clear();
    for (const TMeasure& meter : newPieceMeters())
        texts.push_back(meterText(meter));
    EXPECT_EQ(texts, (std::vector<std::string>{"2/4", "3/4", "2/8", "3/8"}));
    // A second argument of 90 has no note value to print, and the text shows 0 in its place.
    EXPECT_EQ(meterText(TMeasure(2, 90)), "2/0");

    texts.clear();
    for (const std::uint8_t code : phraseLetterCodes())
        texts.push_back(partLabel(code));
    EXPECT_EQ(texts, (std::vector<std::string>{"A", "B", "C", "D", "E", "A1", "B1", "C1", "D1", "E1", "A2"}));
    // Positions count from 0: A to E take 0 to 4, A1 is 5, so B1 (code 11) is 6. A code that is
    // not in the list, such as 0, gives -1.
    EXPECT_EQ(letterPosition(phraseLetterCodes(), 11), 6);
    EXPECT_EQ(letterPosition(phraseLetterCodes(), 0), -1);
    EXPECT_EQ(motiveCountTexts(), (std::vector<std::string>{"1", "2", "3", "4"}));

    // The opening choices agree with the default outline.
    TRawPeriodData opening = periodTemplates(&english)[kInitialTemplate];
    // The template supplies the shape and the scheme the letters. Only the first template, with
    // two sentences of two phrases of 2, and the scheme "A + B + B1 + A1" together match the
    // default outline, so reordering either catalogue means changing its index constant too.
    opening.applyLetterScheme(letterSchemes()[kInitialLetterScheme]);
    EXPECT_EQ(opening.getStructureText(), TRawPeriodData(&english).getStructureText());
    EXPECT_EQ(meterText(newPieceMeters()[kInitialMeter]), "2/4");
}

TEST(RawPeriodDataTest, EditsMoveTheSelectionAndTellOnce)
{
    // The expected state after the edit: letters as written by lettering(), the two selected
    // indexes with -1 for none, and the notifications in order.
    struct Case {
        const char* name;
        std::function<void(TRawPeriodData&)> edit;
        std::string letters;
        int sentence;
        int phrase;
        std::vector<std::string> told;
    };
    // Setup calls inside a lambda are recorded too, so their words come first in the list. A
    // selection that shifts as part of an edit is not told separately: moving phrase 0 down makes
    // index 1 current but sends only "phrases". In the shorter-sentence case, addPhrase selects
    // index 2, and the two-phrase sentence brings it back to 1. In the last case five phrases take
    // the codes 5, 6 in rotation, 5 6 5 | 6 5, without restarting at the sentence boundary.
    const std::vector<Case> cases{
        {"select sentence keeps a phrase index in range", [](auto& o) { o.selectPhrase(1); o.selectSentence(1); },
         "A B | B1 A1", 1, 1, {"phrase", "sentence"}},
        {"select a shorter sentence takes its last phrase",
         [](auto& o) { o.addPhrase(); o.selectSentence(1); }, "A B A | B1 A1", 1, 1, {"phrases", "sentence"}},
        {"letter", [](auto& o) { o.selectPhrase(1); o.setPhraseLetter(15); }, "A A2 | B1 A1", 0, 1,
         {"phrase", "phrases"}},
        {"move phrase down follows the phrase", [](auto& o) { o.movePhraseDown(); }, "B A | B1 A1", 0, 1,
         {"phrases"}},
        {"move phrase up", [](auto& o) { o.selectSentence(1); o.selectPhrase(1); o.movePhraseUp(); },
         "A B | A1 B1", 1, 0, {"sentence", "phrase", "phrases"}},
        {"delete the last phrase makes the new last current",
         [](auto& o) { o.selectPhrase(1); o.deletePhrase(); }, "A | B1 A1", 0, 0, {"phrase", "phrases"}},
        {"delete the first phrase keeps index 0", [](auto& o) { o.deletePhrase(); }, "B | B1 A1", 0, 0,
         {"phrases"}},
        {"delete the only phrase leaves none current", [](auto& o) { o.deletePhrase(); o.deletePhrase(); },
         "- | B1 A1", 0, -1, {"phrases", "phrases"}},
        {"add phrase appends A at the end", [](auto& o) { o.addPhrase(); }, "A B A | B1 A1", 0, 2, {"phrases"}},
        {"add sentence appends one phrase A", [](auto& o) { o.addSentence(); }, "A B | B1 A1 | A", 2, 0,
         {"period"}},
        {"move sentence down keeps the phrase index", [](auto& o) { o.selectPhrase(1); o.moveSentenceDown(); },
         "B1 A1 | A B", 1, 1, {"phrase", "period"}},
        {"move sentence up", [](auto& o) { o.selectSentence(1); o.moveSentenceUp(); }, "B1 A1 | A B", 0, 0,
         {"sentence", "period"}},
        {"delete the last sentence", [](auto& o) { o.selectSentence(1); o.selectPhrase(1); o.deleteSentence(); },
         "A B", 0, 0, {"sentence", "phrase", "period"}},
        {"delete every sentence", [](auto& o) { o.deleteSentence(); o.deleteSentence(); }, "", -1, -1,
         {"period", "period"}},
        {"scheme deals its letters across sentences", [](auto& o) { o.addPhrase(); o.applyLetterScheme(
             TRawLetterScheme({5, 6})); }, "A B A | B A", 0, 2, {"phrases", "phrases"}},
    };
    for (const Case& c : cases) {
        TRawPeriodData outline(&english);
        RecordingListener listener;
        // The outline only borrows this pointer; the listener is a local object and has to stay
        // alive while the edit runs.
        outline.listener = &listener;
        c.edit(outline);
        EXPECT_EQ(lettering(outline), c.letters) << c.name;
        EXPECT_EQ(outline.selectedSentence, c.sentence) << c.name;
        EXPECT_EQ(outline.selectedPhrase, c.phrase) << c.name;
        EXPECT_EQ(listener.told, c.told) << c.name;
    }
}

// The default outline has indexes 0 and 1 at both levels, so -1 and 2 lie just outside on either
// side. Some cases write -1 straight into the selection field, which sends no notification, so
// anything recorded would come from the edit under test.
TEST(RawPeriodDataTest, EditsWithoutACurrentItemOrNeighbourChangeNothing)
{
    // A list click that left no row selected used to reach the outline as index
    // -1 and move or delete a sentence that is not there.
    const std::vector<std::pair<const char*, std::function<void(TRawPeriodData&)>>> edits{
        {"select sentence -1", [](auto& o) { o.selectSentence(-1); }},
        {"select sentence 2", [](auto& o) { o.selectSentence(2); }},
        {"select phrase -1", [](auto& o) { o.selectPhrase(-1); }},
        {"select phrase 2", [](auto& o) { o.selectPhrase(2); }},
        {"move the first sentence up", [](auto& o) { o.moveSentenceUp(); }},
        {"move the first phrase up", [](auto& o) { o.movePhraseUp(); }},
        {"swap with sentence -2", [](auto& o) { o.swapSentence(-2); }},
        {"move sentence -1 down", [](auto& o) { o.selectedSentence = -1; o.moveSentenceDown(); }},
        {"delete sentence -1", [](auto& o) { o.selectedSentence = -1; o.deleteSentence(); }},
        {"delete phrase -1", [](auto& o) { o.selectedPhrase = -1; o.deletePhrase(); }},
        {"count of phrase -1", [](auto& o) { o.selectedPhrase = -1; o.setMotiveCount(3); }},
        {"add a phrase to sentence -1", [](auto& o) { o.selectedSentence = -1; o.addPhrase(); }},
        {"an empty scheme", [](auto& o) { o.applyLetterScheme(TRawLetterScheme({})); }},
    };
    for (const auto& [name, edit] : edits) {
        TRawPeriodData outline(&english);
        RecordingListener listener;
        outline.listener = &listener;
        edit(outline);
        // A fresh default outline is the reference, so a change in shape, motive count or letter
        // would show in the text.
        EXPECT_EQ(outline.getStructureText(), TRawPeriodData(&english).getStructureText()) << name;
        EXPECT_TRUE(listener.told.empty()) << name;
    }
}

TEST(RawPeriodDataTest, AssignmentKeepsItsOwnListenerAndTellsOnce)
{
    TRawPeriodData target(&english);
    // One sentence with the letters C D E differs from the default in shape, counts and letters,
    // so an assignment that missed one of them could not pass unnoticed.
    TRawPeriodData source({3}, {1, 2, 3}, {7, 8, 9}, &english);
    RecordingListener targetListener;
    RecordingListener sourceListener;
    target.listener = &targetListener;
    source.listener = &sourceListener;
    // Index 2 does not exist in the target's default sentences, so finding it there afterwards
    // proves that the selection was copied along with the content.
    source.selectPhrase(2);
    // Selecting the phrase has already recorded "phrase" here; without clearing it, the check that
    // assignment leaves the source's listener silent would fail.
    sourceListener.told.clear();

    target = source;
    EXPECT_EQ(target.listener, &targetListener);
    EXPECT_EQ(source.listener, &sourceListener);
    // Replacing the whole content counts as a single period change, with no extra word for the new
    // phrases or selection.
    EXPECT_EQ(targetListener.told, (std::vector<std::string>{"period"}));
    EXPECT_TRUE(sourceListener.told.empty());
    EXPECT_EQ(lettering(target), "C D E");
    EXPECT_EQ(target.selectedPhrase, 2);

    // A copy is nobody's: it tells no one.
    TRawPeriodData copy(source);
    EXPECT_EQ(copy.listener, nullptr);
}

}  // namespace
