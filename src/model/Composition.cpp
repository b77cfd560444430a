/*
 * Builds phrases with their motives, translates phrase letter codes to text and back, and reports
 * changes of the period to its listener. Copying a period carries over the music and settings but
 * never the listener. Setters store first and notify afterwards, so the listener finds the new
 * value in place.
 */
#include "model/Composition.h"

#include <array>

namespace {

// The index is the code, so order matters: "A" must stay at LETTER_A, which is 5.
constexpr std::array<const char*, 16> kLabels = {
    "", "1", "2", "3", "4", "A", "B", "C", "D", "E", "A1", "B1", "C1", "D1", "E1", "A2",
};

}  // namespace

std::string partLabel(std::uint8_t code)
{
    return code < kLabels.size() ? kLabels[code] : "";
}

std::string phraseLetterName(std::uint8_t code)
{
    return code >= LETTER_A && code < kLabels.size() ? kLabels[code] : "";
}

std::uint8_t phraseLetterCode(const std::string& name)
{
    // Starting at LETTER_A keeps the sentence numbers "1" to "4" from matching as letters.
    for (std::uint8_t code = LETTER_A; code < kLabels.size(); ++code) {
        if (name == kLabels[code])
            return code;
    }
    return LETTER_A;
}

TPhraseData::TPhraseData() = default;

TPhraseData::TPhraseData(int count, std::uint8_t letter, const TKey& key, const TMeasure& measure, short zatakt)
    : count(count), letter(letter)
{
    // All motives start with the same settings; a count of zero or less creates none.
    for (int i = 0; i < count; ++i)
        motives.emplace_back(key, measure, zatakt);
}

TPeriodData::TPeriodData() = default;

TPeriodData::TPeriodData(const TPeriodData& other)
    : sentences(other.sentences), key(other.key), measure(other.measure), zatakt(other.zatakt),
      tempo(other.tempo), name(other.name)
{
}

TPeriodData& TPeriodData::operator=(const TPeriodData& other)
{
    if (this != &other) {
        sentences = other.sentences;
        key = other.key;
        measure = other.measure;
        zatakt = other.zatakt;
        tempo = other.tempo;
        name = other.name;
    }
    return *this;
}

void TPeriodData::setTempo(int newTempo)
{
    tempo = newTempo;
    notifyTempoChanged();
}

void TPeriodData::setName(std::string newName)
{
    name = std::move(newName);
    notifyNameChanged();
}

void TPeriodData::notifyChanged() const
{
    if (listener)
        listener->periodChanged();
}

void TPeriodData::notifyTempoChanged() const
{
    if (listener)
        listener->tempoChanged(tempo);
}

void TPeriodData::notifyNameChanged() const
{
    if (listener)
        listener->nameChanged(name);
}
