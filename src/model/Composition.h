#pragma once
// TPeriodData, TSentenceData, TPhraseData: the period form of the piece, a period
// of sentences, a sentence of phrases, a phrase of motives, with the settings every
// motive shares.

#include "model/InstanceCounter.h"
#include "model/Key.h"
#include "model/Measure.h"
#include "model/Motives.h"

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

namespace platform {
class XmlNode;
}
struct TSkippedElements;

// Phrase letter codes: 0 none, 1..4 sentence numbers, 5..15 "A".."E", "A1".."E1", "A2".
inline constexpr std::uint8_t LETTER_A = 5;

std::string partLabel(std::uint8_t code);
// "A".."A2" for the codes 5..15, "" otherwise.
std::string phraseLetterName(std::uint8_t code);
// The code of "A".."A2"; any other text gives 5 ("A").
std::uint8_t phraseLetterCode(const std::string& name);

class TPhraseData {
public:
    TPhraseData();
    TPhraseData(int count, std::uint8_t letter, const TKey& key, const TMeasure& measure, short zatakt);

    void writeXml(std::ostream& out, int level) const;
    void readXml(const platform::XmlNode& node, const TKey& key, const TMeasure& measure, short zatakt);

    int count = 0;                   // number of motives
    std::uint8_t letter = LETTER_A;  // letter code 5..15
    std::vector<TMotive> motives;

private:
    [[no_unique_address]] TInstanceCounter<"TPhraseData"> m_instances;
};

class TSentenceData {
public:
    void writeXml(std::ostream& out, int level) const;
    void readXml(const platform::XmlNode& node, const TKey& key, const TMeasure& measure, short zatakt);

    std::vector<TPhraseData> phrases;

private:
    [[no_unique_address]] TInstanceCounter<"TSentenceData"> m_instances;
};

// Told by the period; implemented by the main window.
class TPeriodDataListener {
public:
    virtual ~TPeriodDataListener() = default;
    virtual void periodChanged() = 0;
    virtual void tempoChanged(int tempo) = 0;
    virtual void nameChanged(std::string name) = 0;
};

class TPeriodData {
public:
    TPeriodData();
    // A copy tells nobody: it has no listener.
    TPeriodData(const TPeriodData& other);
    // Takes the piece and its settings; keeps its own listener; tells nobody.
    TPeriodData& operator=(const TPeriodData& other);

    void clearSentences() { sentences.clear(); }
    int getTempo() const { return tempo; }
    // Both notify, also when the value stays the same.
    void setTempo(int newTempo);
    void setName(std::string newName);

    void notifyChanged() const;
    void notifyTempoChanged() const;
    void notifyNameChanged() const;

    void writeXml(std::ostream& out, int level) const;
    void writeTempo(std::ostream& out, int level) const;
    void writeZatakt(std::ostream& out, int level) const;
    // Reads the piece of a document element; tells nobody. Raises EDocumentError for
    // a document that is not a piece; the elements no reader knows are passed over
    // and, when `skipped` is given, listed there.
    void readXml(const platform::XmlNode& node, TSkippedElements* skipped = nullptr);
    void readTempo(const platform::XmlNode& node);
    void readZatakt(const platform::XmlNode& node);

    std::vector<TSentenceData> sentences;
    TKey key{0, false};
    TMeasure measure;
    short zatakt = 0;                          // anacrusis of every motive, ticks
    int tempo = 100;
    TPeriodDataListener* listener = nullptr;   // not owned
    std::string name{"Untitled"};              // the document's path

private:
    [[no_unique_address]] TInstanceCounter<"TPeriodData"> m_instances;
};
