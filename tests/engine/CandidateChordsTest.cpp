/*
 * Tests which chords the scheme offers at a position of a motive. A variant model joins the
 * assistant's cards, the motive, an optional source whose last chord is the predecessor, and a
 * context that decides whether that chord counts; getChordVariants() turns this into an ordered
 * list. Without a predecessor the key, the chord order and the context decide, and with one a
 * soprano window and the voice-leading check narrow the list further. Expected lists are worked
 * out from scheme.standardChords.
 */
#include "engine/Scheme.h"

#include "engine/VariantModels.h"

#include "engine/EngineFixtures.h"
#include "support/FakeAsistent.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <set>
#include <string>
#include <vector>

namespace {

using engine_test::namesOf;
using engine_test::kCMajor;
using testing_support::FakeAsistent;

const TMeasure kTwoFour(2, 120);

TChord voiced(TChord chord, int time, std::array<int, 4> voices)
{
    chord.time = time;
    chord.setVoices(voices);
    return chord;
}

// Only the first five of the six motion flags count: a chord with nothing but its sixth flag set
// cannot follow and is not offered.
bool canFollow(const TChord& chord)
{
    return std::any_of(chord.sopranoMotion.begin(), chord.sopranoMotion.begin() + 5, [](bool b) { return b; });
}

// A motive on a card, its chord models and the scheme that offers the chords.
class CandidateChords : public ::testing::Test {
protected:
    // A card added after this one becomes the next motive, which the test of the model's end
    // relies on.
    void SetUp() override { assistant.addCard(&motive, "A"); }

    std::vector<TChord> offeredAt(TVariantModel& model, int position)
    {
        std::vector<TChord> candidates{createTonicThreeChord()};  // stale: must go
        EXPECT_TRUE(scheme.getChordVariants(model, position, candidates));
        return candidates;
    }
    std::vector<TChord> offered(TMotive* chordSource, std::uint8_t context)
    {
        TRawVariantModel model(&assistant, &motive, chordSource, 0, context);
        return offeredAt(model, 0);
    }

    FakeAsistent assistant;
    TScheme scheme;
    TMotive motive{kCMajor, kTwoFour};
};

TEST_F(CandidateChords, WithoutAChordBeforeEveryChordOfTheKeyInOrder)
{
    const std::vector<TChord> candidates = offered(nullptr, CONTEXT_NONE);

    std::vector<const TChord*> available;
    for (const TChord& chord : scheme.standardChords)
        if (chord.isAvailableIn(kCMajor))
            available.push_back(&chord);
    // Chords of equal order have to keep their sequence from standardChords, hence the stable
    // sort.
    std::stable_sort(available.begin(), available.end(),
                     [](const TChord* a, const TChord* b) { return a->order < b->order; });
    std::vector<std::string> expected;
    for (const TChord* chord : available)
        expected.push_back(chord->name);
    EXPECT_EQ(namesOf(candidates), expected);
    for (const TChord& chord : candidates) {
        // With nothing to lead from, no soprano motion is ruled out, and a previous bass of -1
        // marks the missing predecessor.
        EXPECT_TRUE(std::all_of(chord.sopranoMotion.begin(), chord.sopranoMotion.end(), [](bool b) { return b; }));
        EXPECT_EQ(chord.previousBass, -1);
    }
}

TEST_F(CandidateChords, FirstMotiveWithAnacrusisStartsFromOrderFifteenThenTheTonicGroup)
{
    const std::vector<TChord> candidates = offered(nullptr, CONTEXT_FIRST_WITH_ANACRUSIS);

    ASSERT_FALSE(candidates.empty());
    // The list has two runs, orders from 15 up and then the tonic group; the first order below 15
    // marks the seam.
    const auto firstReturning =
        std::find_if(candidates.begin(), candidates.end(), [](const TChord& chord) { return chord.order < 15; });
    EXPECT_NE(firstReturning, candidates.begin());
    EXPECT_TRUE(std::is_sorted(candidates.begin(), firstReturning,
                               [](const TChord& a, const TChord& b) { return a.order < b.order; }));
    EXPECT_TRUE(std::all_of(firstReturning, candidates.end(), [](const TChord& c) { return c.tonicGroup; }));
    int expectedCount = 0;
    // A chord that meets both conditions counts once, so offering it in both runs would break the
    // size check.
    for (const TChord& chord : scheme.standardChords)
        expectedCount += chord.isAvailableIn(kCMajor) && (chord.order >= 15 || chord.tonicGroup);
    EXPECT_EQ(static_cast<int>(candidates.size()), expectedCount);
}

TEST_F(CandidateChords, AtTheModelsEndThereIsNothingToOffer)
{
    // No next motive: the chord model ends with the motive.
    TRawVariantModel model(&assistant, &motive, nullptr, 0, CONTEXT_NONE);
    std::vector<TChord> candidates{createTonicThreeChord()};
    EXPECT_FALSE(scheme.getChordVariants(model, kTwoFour.getLength(), candidates));
    EXPECT_TRUE(candidates.empty());
    // The refusal at the end leaves the model usable: it still answers for position 0.
    EXPECT_TRUE(scheme.getChordVariants(model, 0, candidates));
    EXPECT_FALSE(candidates.empty());

    // With a next motive the model goes on to its first downbeat.
    TMotive next(kCMajor, kTwoFour);
    assistant.addCard(&next, "B");
    EXPECT_TRUE(scheme.getChordVariants(model, kTwoFour.getLength(), candidates));
    EXPECT_FALSE(candidates.empty());
}

TEST_F(CandidateChords, APredecessorLimitsTheSopranoAndDropsChordsThatCannotFollow)
{
    TMotive source(kCMajor, kTwoFour);
    const TChord previous = voiced(createTonicThreeChord(), 0, {34, 31, 29, 20});
    // Seven positions below soprano 34 is 27. Seven above would be 41, but the upper edge stays at
    // 34, where the predecessor already sits.
    const int low = previous.voices[SOPRANO] - 7;
    const int high = 34;
    source.chords.push_back(previous);
    const std::vector<TChord> candidates = offered(&source, CONTEXT_SAME_SENTENCE);

    std::set<std::string> offeredNames;
    for (const TChord& chord : candidates) {
        offeredNames.insert(chord.name);
        EXPECT_EQ(chord.previousBass, 20);
        for (const TChordArrangementMap& map : chord.arrangements)
            for (const auto& [soprano, voicing] : map) {
                EXPECT_GE(soprano, low);
                EXPECT_LE(soprano, high);
            }
    }
    // Offered: from the predecessor's order on (and the tonic group), unless no
    // soprano motion survives the voice-leading check.
    int dropped = 0;
    // Works on a copy, because building the arrangements and checking the progression change the
    // chord, and the scheme's own chords have to stay as they are. Both calls get the same window,
    // 27 to 34.
    for (TChord chord : scheme.standardChords) {
        if (!chord.isAvailableIn(kCMajor) || (chord.order < previous.order && !chord.tonicGroup))
            continue;
        chord.buildArrangements(kCMajor, low, high);
        chord.checkProgression(previous.voices.data(), kCMajor, low, high);
        EXPECT_EQ(offeredNames.count(chord.name), canFollow(chord) ? 1u : 0u) << chord.name;
        dropped += !canFollow(chord);
    }
    // Without at least one dropped chord, the comparison above would not show that the check
    // removes anything.
    EXPECT_GT(dropped, 0);
    EXPECT_FALSE(candidates.empty());
}

TEST_F(CandidateChords, ContextsThatStartAfreshIgnoreTheChordBefore)
{
    TMotive source(kCMajor, kTwoFour);
    // The source does hold a chord, so a list equal to the fresh one shows that the context alone
    // sets it aside.
    source.chords.push_back(voiced(createDominantThreeChord(), 0, {34, 31, 29, 20}));
    const std::vector<std::string> fresh = namesOf(offered(nullptr, CONTEXT_NONE));
    for (const std::uint8_t context : {CONTEXT_FIRST_ONE_MEASURE, CONTEXT_NEW_SENTENCE}) {
        const std::vector<TChord> candidates = offered(&source, context);
        EXPECT_EQ(namesOf(candidates), fresh) << int(context);
        for (const TChord& chord : candidates)
            EXPECT_EQ(chord.previousBass, -1) << int(context);
    }
    // The same chord before a motive of the same sentence leads the voices.
    const std::vector<TChord> led = offered(&source, CONTEXT_SAME_SENTENCE);
    ASSERT_FALSE(led.empty());
    EXPECT_EQ(led.front().previousBass, 20);
}

TEST_F(CandidateChords, TheBassMotionIntoThePredecessorSteersTheBassChoice)
{
    struct Case {
        int earlierBass;
        int previousBass;
        bool rising;
    };
    // The direction comes from the source's last two basses: 6 to 10 rises, 13 to 10 falls. The
    // last bass is 10 both times, so only the earlier chord can make the difference.
    for (const Case c : {Case{6, 10, true}, Case{13, 10, false}}) {
        SCOPED_TRACE("earlier bass " + std::to_string(c.earlierBass));
        // The anacrusis gives the source room for two chords, one at 0 and one on the downbeat at
        // 240.
        TMotive source(kCMajor, kTwoFour, 120);
        source.chords.push_back(voiced(createTonicThreeChord(), 0, {27, 22, 20, c.earlierBass}));
        source.chords.push_back(voiced(createDominantThreeChord(), 240, {28, 26, 24, c.previousBass}));
        const std::vector<TChord> candidates = offered(&source, CONTEXT_SAME_SENTENCE);

        ASSERT_FALSE(candidates.empty());
        for (const TChord& chord : candidates) {
            EXPECT_EQ(chord.previousBass, c.previousBass);
            EXPECT_EQ(chord.previousBassRising, c.rising);
        }
    }
}

}  // namespace
