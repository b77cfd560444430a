/*
 * Keeps single texts and text lists in two maps, which the English bundle's constructor fills from
 * the message table and the arrays below. Lookups return copies, so callers hold nothing that
 * points into the bundle.
 */
#include "model/MessageBundle.h"

std::string TMessageBundle::getText(std::string key) const
{
    const auto found = m_texts.find(key);
    return found == m_texts.end() ? m_emptyText : found->second;
}

std::vector<std::string> TMessageBundle::getGroup(std::string key) const
{
    const auto found = m_groups.find(key);
    return found == m_groups.end() ? std::vector<std::string>() : found->second;
}

void TMessageBundle::addGroup(const std::string* first, int count, std::string key)
{
    // The strings are copied, so the source array need not outlive the call, but it must hold at
    // least count entries.
    m_groups.emplace(std::move(key), std::vector<std::string>(first, first + count));
}

void TMessageBundle::addText(const std::string& key, const std::string& text)
{
    m_texts.emplace(key, text);
}

namespace {

// Ordered from seven flats to seven sharps, so signature s sits at index s + 7: C-dur at 7, G-dur
// at 8. The minor list keeps the same order.
const std::string kMajorGroup[] = {
    "7 Flats: Ces-dur", "6 Flats: Ges-dur", "5 Flats: Des-dur", "4 Flats: As-dur", "3 Flats: Es-dur",
    "2 Flats: B-dur", "1 Flat: F-dur", "C-dur", "1 Sharp: G-dur", "2 Sharps: D-dur",
    "3 Sharps: A-dur", "4 Sharps: E-dur", "5 Sharps: H-dur", "6 Sharps: Fis-dur", "7 Sharps: Cis-dur",
};
const std::string kMinorGroup[] = {
    "7 Flats: as-moll", "6 Flats: es-moll", "5 Flats: b-moll", "4 Flats: f-moll", "3 Flats: c-moll",
    "2 Flats: g-moll", "1 Flat: d-moll", "a-moll", "1 Sharp: e-moll", "2 Sharps: h-moll",
    "3 Sharps: fis-moll", "4 Sharps: cis-moll", "5 Sharps: gis-moll", "6 Sharps: dis-moll", "7 Sharps: ais-moll",
};
const std::string kTempGroup[] = {"Wide", "Slowly", "Unhurriedly", "Moderately", "Reservedly", "Animatedly", "Fast"};
// Entry i lasts i + 1 sixteenths: "Pointed quarter" at index 5 is six of them.
const std::string kDurationGroup[] = {
    "Sixteenth", "Eighth", "Pointed eighth", "Quarter",
    "Quarter and sixteenth", "Pointed quarter", "Quarter and pointed eighth", "Half",
};
const std::string kMotiveTypeGroup[] = {"Iambus", "Trochee", "Amphibrachys"};

// Taking the array by reference lets N be deduced, so the count follows when a list grows.
template <std::size_t N>
int countOf(const std::string (&)[N])
{
    return static_cast<int>(N);
}

}  // namespace

TEngMessageBundle::TEngMessageBundle()
{
    // Table order matters for duplicate keys: the earlier text stays, so moving an entry can
    // change what getText returns.
    for (const auto& pair : englishMessageTable())
        addText(pair.key, pair.text);
    addGroup(kMajorGroup, countOf(kMajorGroup), "major group");
    addGroup(kMinorGroup, countOf(kMinorGroup), "minor group");
    addGroup(kTempGroup, countOf(kTempGroup), "temp group");
    addGroup(kDurationGroup, countOf(kDurationGroup), "duration group");
    addGroup(kMotiveTypeGroup, countOf(kMotiveTypeGroup), "motive type group");
}
