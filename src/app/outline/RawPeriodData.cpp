/*
 * Holds an editable outline of a period as sentences of phrases, with one selected sentence and
 * one selected phrase that the edits act on. Each edit checks the selection first, changes the
 * data, moves the selection to a valid place and only then tells the listener, so the listener can
 * read a consistent state. A refused edit changes nothing and sends nothing. Changes to the set or
 * order of sentences are reported as a period change, changes within sentences as a phrase change.
 * The getters flatten the outline back into the lists that build takes.
 */
#include "app/outline/RawPeriodData.h"

#include "model/Composition.h"
#include "model/MessageBundle.h"

#include <algorithm>
#include <utility>

namespace {

constexpr int kNewPhraseMotives = 2;

std::string textOf(const TMessageBundle* bundle, const char* key)
{
    // Without a bundle the words are empty, and the texts keep only their labels, numbers and
    // punctuation.
    return bundle ? bundle->getText(key) : std::string();
}

bool isIndexOf(int index, std::size_t size)
{
    // The sign is tested before the cast, since -1, the mark for no selection, would become a huge
    // unsigned number.
    return index >= 0 && static_cast<std::size_t>(index) < size;
}

}  // namespace

// TRawPhrase

TRawPhrase::TRawPhrase(int motiveCount, const TMessageBundle* bundle, std::uint8_t letter)
    : bundle(bundle), letter(letter), motiveCount(motiveCount)
{
}

std::string TRawPhrase::getText() const
{
    return textOf(bundle, "phrase small") + "-" + partLabel(letter) + " (" + std::to_string(motiveCount) + ")";
}

// TRawLetterScheme

TRawLetterScheme::TRawLetterScheme(std::vector<std::uint8_t> letters) : letters(std::move(letters)) {}

// The codes {5, 6, 11, 10} read "A + B + B1 + A1".
std::string TRawLetterScheme::getText() const
{
    std::string text;
    for (std::size_t i = 0; i < letters.size(); ++i)
        text += (i == 0 ? "" : " + ") + partLabel(letters[i]);
    return text;
}

// TRawPeriodData

TRawPeriodData::TRawPeriodData(const std::vector<int>& phraseCounts, const std::vector<int>& motiveCounts,
                               const std::vector<std::uint8_t>& letters, const TMessageBundle* bundle)
    : bundle(bundle)
{
    build(phraseCounts, motiveCounts, letters);
}

TRawPeriodData::TRawPeriodData(const std::vector<int>& phraseCounts, const std::vector<int>& motiveCounts,
                               const TMessageBundle* bundle)
    : TRawPeriodData(phraseCounts, motiveCounts, {}, bundle)
{
}

TRawPeriodData::TRawPeriodData(const TMessageBundle* bundle)
    : TRawPeriodData({2, 2}, {2, 2, 2, 2}, {5, 6, 11, 10}, bundle)
{
}

// The listener is left out of the copied members, so edits of the copy are not reported to the
// listener of the other outline.
TRawPeriodData::TRawPeriodData(const TRawPeriodData& other)
    : bundle(other.bundle), sentences(other.sentences), selectedSentence(other.selectedSentence),
      selectedPhrase(other.selectedPhrase)
{
}

TRawPeriodData& TRawPeriodData::operator=(const TRawPeriodData& other)
{
    if (this != &other) {
        bundle = other.bundle;
        sentences = other.sentences;
        selectedSentence = other.selectedSentence;
        selectedPhrase = other.selectedPhrase;
    }
    // This object keeps its own listener, which is told here that everything may have changed,
    // even after a self-assignment.
    notifyPeriodChanged();
    return *this;
}

// Cuts the flat lists into sentences: counts {2, 2} with motives {3, 2, 2, 3} give a sentence of 3
// and 2 and one of 2 and 3. An empty letters list gives each phrase code 0, no letter; any other
// list must cover all the phrases, or at() throws. The selection is not touched.
void TRawPeriodData::build(const std::vector<int>& phraseCounts, const std::vector<int>& motiveCounts,
                           const std::vector<std::uint8_t>& letters)
{
    sentences.clear();
    std::size_t next = 0;  // runs over the phrases of the whole period
    for (const int count : phraseCounts) {
        Sentence sentence;
        for (int i = 0; i < count; ++i, ++next)
            sentence.emplace_back(motiveCounts.at(next), bundle, letters.empty() ? std::uint8_t{0} : letters.at(next));
        sentences.push_back(std::move(sentence));
    }
}

// The pointer leads into the sentences vector, so it must not be used after a sentence is added or
// erased.
TRawPeriodData::Sentence* TRawPeriodData::current()
{
    return isIndexOf(selectedSentence, sentences.size()) ? &sentences[selectedSentence] : nullptr;
}

const TRawPeriodData::Sentence* TRawPeriodData::currentSentence() const
{
    return isIndexOf(selectedSentence, sentences.size()) ? &sentences[selectedSentence] : nullptr;
}

TRawPhrase* TRawPeriodData::currentPhrase()
{
    Sentence* sentence = current();
    // Both positions are checked here, so a non-null result also proves that current() is not
    // null; swapPhrase and deletePhrase rely on that.
    return sentence && isIndexOf(selectedPhrase, sentence->size()) ? &(*sentence)[selectedPhrase] : nullptr;
}

void TRawPeriodData::selectSentence(int index)
{
    if (!isIndexOf(index, sentences.size()))
        return;
    selectedSentence = index;
    const int count = static_cast<int>(sentences[index].size());
    // The phrase position is kept where the new sentence has it, otherwise the last phrase is
    // taken: position 3 in a sentence of two becomes 1. In an empty sentence count - 1 gives -1,
    // no selection.
    if (selectedPhrase < 0 || selectedPhrase >= count)
        selectedPhrase = count - 1;
    notifySentenceSelected();
}

void TRawPeriodData::selectPhrase(int index)
{
    const Sentence* sentence = current();
    if (!sentence || !isIndexOf(index, sentence->size()))
        return;
    selectedPhrase = index;
    notifyPhraseSelected();
}

void TRawPeriodData::setPhraseLetter(std::uint8_t code)
{
    TRawPhrase* phrase = currentPhrase();
    if (!phrase)
        return;
    phrase->letter = code;
    notifyPhrasesChanged();
}

void TRawPeriodData::setMotiveCount(int count)
{
    TRawPhrase* phrase = currentPhrase();
    // A phrase has at least one motive, so a smaller count is ignored.
    if (!phrase || count < 1)
        return;
    phrase->motiveCount = count;
    notifyPhrasesChanged();
}

void TRawPeriodData::swapPhrase(int index)
{
    Sentence* sentence = current();
    // An index outside the sentence ends here, which is how moving the first phrase up or the last
    // one down does nothing.
    if (!currentPhrase() || !isIndexOf(index, sentence->size()))
        return;
    std::swap((*sentence)[index], (*sentence)[selectedPhrase]);
    // The selection follows the moved phrase, so repeated moves carry the same one along.
    selectedPhrase = index;
    notifyPhrasesChanged();
}

void TRawPeriodData::movePhraseUp()
{
    swapPhrase(selectedPhrase - 1);
}

void TRawPeriodData::movePhraseDown()
{
    swapPhrase(selectedPhrase + 1);
}

void TRawPeriodData::deletePhrase()
{
    Sentence* sentence = current();
    if (!currentPhrase())
        return;
    sentence->erase(sentence->begin() + selectedPhrase);
    // The selection stays at its position, now held by the following phrase, or steps back at the
    // end: deleting position 2 of three selects 1. A sentence that loses its last phrase remains,
    // empty, and addPhrase can fill it again.
    selectedPhrase = sentence->empty() ? -1 : std::min(selectedPhrase, static_cast<int>(sentence->size()) - 1);
    notifyPhrasesChanged();
}

void TRawPeriodData::addPhrase()
{
    Sentence* sentence = current();
    if (!sentence)
        return;
    sentence->emplace_back(kNewPhraseMotives, bundle, LETTER_A);
    // The phrase is appended at the end of the sentence, wherever the selection was.
    selectedPhrase = static_cast<int>(sentence->size()) - 1;
    notifyPhrasesChanged();
}

void TRawPeriodData::addSentence()
{
    // Needs no selection, so this also works on a period without sentences. The new sentence
    // starts with one phrase, which makes phrase position 0 valid below.
    sentences.push_back(Sentence{TRawPhrase(kNewPhraseMotives, bundle, LETTER_A)});
    selectedSentence = static_cast<int>(sentences.size()) - 1;
    selectedPhrase = 0;
    notifyPeriodChanged();
}

void TRawPeriodData::deleteSentence()
{
    if (!current())
        return;
    sentences.erase(sentences.begin() + selectedSentence);
    if (sentences.empty()) {
        selectedSentence = -1;
        selectedPhrase = -1;
    } else {
        selectedSentence = std::min(selectedSentence, static_cast<int>(sentences.size()) - 1);
        // The old phrase position belonged to the erased sentence, so the first phrase is
        // selected, or none in an empty sentence.
        selectedPhrase = sentences[selectedSentence].empty() ? -1 : 0;
    }
    notifyPeriodChanged();
}

void TRawPeriodData::swapSentence(int index)
{
    if (!current() || !isIndexOf(index, sentences.size()))
        return;
    std::swap(sentences[index], sentences[selectedSentence]);
    // selectedPhrase needs no change, because the phrases move along with their sentence.
    selectedSentence = index;
    notifyPeriodChanged();
}

void TRawPeriodData::moveSentenceUp()
{
    swapSentence(selectedSentence - 1);
}

void TRawPeriodData::moveSentenceDown()
{
    swapSentence(selectedSentence + 1);
}

void TRawPeriodData::applyLetterScheme(TRawLetterScheme scheme)
{
    // An empty scheme has to leave here, as the remainder below would divide by zero.
    if (scheme.letters.empty())
        return;
    std::size_t k = 0;  // runs on across sentence boundaries
    // The scheme repeats when the phrases outnumber its letters: {5, 6, 11, 10} over two sentences
    // of three gives 5, 6, 11 and then 10, 5, 6.
    for (Sentence& sentence : sentences)
        for (TRawPhrase& phrase : sentence)
            phrase.letter = scheme.letters[k++ % scheme.letters.size()];
    notifyPhrasesChanged();
}

void TRawPeriodData::notifyPeriodChanged()
{
    if (listener)
        listener->periodChanged();
}

void TRawPeriodData::notifyPhrasesChanged()
{
    if (listener)
        listener->phrasesChanged();
}

void TRawPeriodData::notifySentenceSelected()
{
    if (listener)
        listener->sentenceSelected();
}

void TRawPeriodData::notifyPhraseSelected()
{
    if (listener)
        listener->phraseSelected();
}

// An empty sentence counts as 0, so the result has one number per sentence and its sum is the
// length of the lists from getMotiveCounts and getLetters.
std::vector<int> TRawPeriodData::getPhraseCounts() const
{
    std::vector<int> counts;
    for (const Sentence& sentence : sentences)
        counts.push_back(static_cast<int>(sentence.size()));
    return counts;
}

std::vector<int> TRawPeriodData::getMotiveCounts() const
{
    std::vector<int> counts;
    for (const Sentence& sentence : sentences)
        for (const TRawPhrase& phrase : sentence)
            counts.push_back(phrase.motiveCount);
    return counts;
}

std::vector<std::uint8_t> TRawPeriodData::getLetters() const
{
    std::vector<std::uint8_t> letters;
    for (const Sentence& sentence : sentences)
        for (const TRawPhrase& phrase : sentence)
            letters.push_back(phrase.letter);
    return letters;
}

// With S and P for the bundle's two words, one sentence of two phrases without letters, two
// motives each, reads "(S-1 (P-1 (2) + P-2 (2)))".
std::string TRawPeriodData::getStructureText() const
{
    const std::string sentenceWord = textOf(bundle, "sentence");
    const std::string phraseWord = textOf(bundle, "phrase big");
    std::string text;
    for (std::size_t s = 0; s < sentences.size(); ++s) {
        if (s > 0)
            text += " + ";
        text += "(" + sentenceWord + "-" + std::to_string(s + 1) + " (";
        for (std::size_t p = 0; p < sentences[s].size(); ++p) {
            const TRawPhrase& phrase = sentences[s][p];
            // A phrase without a letter is named by its number, which starts again at 1 in each
            // sentence.
            const std::string label = phrase.letter != 0 ? partLabel(phrase.letter) : std::to_string(p + 1);
            text += (p == 0 ? "" : " + ") + phraseWord + "-" + label + " (" + std::to_string(phrase.motiveCount) + ")";
        }
        text += "))";
    }
    return text;
}
