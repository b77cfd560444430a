#pragma once
// TRawPhrase, TRawLetterScheme, TRawPeriodData, TRawPeriodDataListener: the outline
// of a new piece before any music exists (sentences of phrases, each phrase only a
// letter and a motive count), edited in the New dialog and turned into the piece by
// the main window from its three flat vectors.

#include "model/InstanceCounter.h"

#include <cstdint>
#include <string>
#include <vector>

class TMessageBundle;

class TRawPhrase {
public:
    TRawPhrase(int motiveCount, const TMessageBundle* bundle, std::uint8_t letter);

    // "Phrase-A (2)"; a phrase without a letter reads "Phrase- (2)".
    std::string getText() const;

    const TMessageBundle* bundle = nullptr;  // not owned
    std::uint8_t letter = 0;                 // 0 none, 5..15 "A".."A2"
    int motiveCount = 2;                     // the dialog offers 1..4

private:
    [[no_unique_address]] TInstanceCounter<"TRawPhrase"> m_instances;
};

class TRawLetterScheme {
public:
    explicit TRawLetterScheme(std::vector<std::uint8_t> letters);

    // The letters' labels joined by " + ".
    std::string getText() const;

    std::vector<std::uint8_t> letters;  // in phrase order, dealt cyclically

private:
    [[no_unique_address]] TInstanceCounter<"TRawLetterScheme"> m_instances;
};

// Told of every change of an outline; the New dialog refreshes its lists from it.
class TRawPeriodDataListener {
public:
    virtual ~TRawPeriodDataListener() = default;
    virtual void periodChanged() = 0;
    virtual void phrasesChanged() = 0;
    virtual void sentenceSelected() = 0;
    virtual void phraseSelected() = 0;
};

class TRawPeriodData {
public:
    using Sentence = std::vector<TRawPhrase>;

    TRawPeriodData(const std::vector<int>& phraseCounts, const std::vector<int>& motiveCounts,
                   const std::vector<std::uint8_t>& letters, const TMessageBundle* bundle);
    // Every phrase without a letter: the templates.
    TRawPeriodData(const std::vector<int>& phraseCounts, const std::vector<int>& motiveCounts,
                   const TMessageBundle* bundle);
    // Two sentences of two phrases of two motives, lettered A B | B1 A1.
    explicit TRawPeriodData(const TMessageBundle* bundle);
    // A copy has no listener: only its owner sets one.
    TRawPeriodData(const TRawPeriodData& other);

    // Takes the other's outline and selection but keeps its own listener, then tells
    // it periodChanged once.
    TRawPeriodData& operator=(const TRawPeriodData& other);

    // Every operation acts on the current sentence and phrase and tells the listener
    // last. One whose precondition does not hold (no current item, no neighbour, an
    // index off the outline, an empty scheme) changes nothing and tells nobody, so a
    // stray list click can never move or delete an item that is not there.
    void selectSentence(int index);
    void selectPhrase(int index);
    void setPhraseLetter(std::uint8_t code);
    void setMotiveCount(int count);
    void swapPhrase(int index);
    void movePhraseUp();
    void movePhraseDown();
    void deletePhrase();
    void addPhrase();
    void addSentence();
    void deleteSentence();
    void swapSentence(int index);
    void moveSentenceUp();
    void moveSentenceDown();
    void applyLetterScheme(TRawLetterScheme scheme);

    void notifyPeriodChanged();
    void notifyPhrasesChanged();
    void notifySentenceSelected();
    void notifyPhraseSelected();

    // The inputs of the main window's buildPeriod, in period order.
    std::vector<int> getPhraseCounts() const;
    std::vector<int> getMotiveCounts() const;
    std::vector<std::uint8_t> getLetters() const;

    // "(Sentence-1 (PHRASE-A (2) + PHRASE-B (2))) + (Sentence-2 ...)"; a phrase
    // without a letter shows its number inside its sentence.
    std::string getStructureText() const;

    // The current sentence's phrases; null while no sentence is current.
    const Sentence* currentSentence() const;

    const TMessageBundle* bundle = nullptr;  // not owned
    std::vector<Sentence> sentences;
    int selectedSentence = 0;  // -1 none
    int selectedPhrase = 0;    // inside the current sentence; -1 none
    TRawPeriodDataListener* listener = nullptr;  // not owned; never copied

private:
    void build(const std::vector<int>& phraseCounts, const std::vector<int>& motiveCounts,
               const std::vector<std::uint8_t>& letters);
    Sentence* current();
    TRawPhrase* currentPhrase();

    [[no_unique_address]] TInstanceCounter<"TRawPeriodData"> m_instances;
};
