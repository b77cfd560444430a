/*
 * Checks the piece's data model without any file: what a fresh TPeriodData holds, which calls
 * reach the listener it points at, what copying and assignment do with that listener, how a phrase
 * builds its motives, and how letter codes map to names. The listener tests share PeriodListener,
 * which turns each callback into a string so that order and count are compared together.
 */
#include "model/Composition.h"

#include <gtest/gtest.h>

namespace {

struct PeriodListener : TPeriodDataListener {
    void periodChanged() override { events.push_back("changed"); }
    void tempoChanged(int tempo) override { events.push_back("tempo " + std::to_string(tempo)); }
    void nameChanged(std::string name) override { events.push_back("name " + name); }
    std::vector<std::string> events;
};

TEST(TPeriodData, Defaults)
{
    const TPeriodData period;
    EXPECT_TRUE(period.sentences.empty());
    EXPECT_EQ(period.key, TKey(0, false));
    EXPECT_EQ(period.measure.getLength(), 240);
    EXPECT_EQ(period.zatakt, 0);
    EXPECT_EQ(period.getTempo(), 100);
    EXPECT_EQ(period.name, "Untitled");
    EXPECT_EQ(period.listener, nullptr);
}

TEST(TPeriodData, TellsItsListenerEveryTime)
{
    PeriodListener listener;
    TPeriodData period;
    period.listener = &listener;
    // 100 is already the default tempo, yet it is reported: the setters do not compare with the
    // old value, as the repeated name below shows too.
    period.setTempo(100);
    period.setName("song.mvo");
    period.setName("song.mvo");
    period.notifyChanged();
    EXPECT_EQ(listener.events,
              (std::vector<std::string>{"tempo 100", "name song.mvo", "name song.mvo", "changed"}));
}

TEST(TPeriodData, CopiesTellNobody)
{
    PeriodListener listener;
    TPeriodData period;
    period.listener = &listener;
    period.sentences.emplace_back();
    period.sentences[0].phrases.emplace_back(2, 6, period.key, period.measure, 0);
    // Written to the field and not through setTempo, so the listener's list must still be empty
    // further down.
    period.tempo = 120;

    TPeriodData copy(period);
    EXPECT_EQ(copy.listener, nullptr);
    copy.setTempo(90);
    EXPECT_TRUE(listener.events.empty());
    EXPECT_EQ(copy.sentences[0].phrases[0].motives.size(), 2u);

    TPeriodData target;
    PeriodListener other;
    target.listener = &other;
    // Assignment takes the data but leaves target its own listener, and does not call it.
    target = copy;
    EXPECT_EQ(target.listener, &other);
    EXPECT_EQ(target.tempo, 90);
    EXPECT_TRUE(other.events.empty());
}

TEST(TPhraseData, ConstructorFillsEmptyMotives)
{
    const TPhraseData phrase(2, 5, TKey(1, false), TMeasure(3, 120), 60);
    EXPECT_EQ(phrase.count, 2);
    EXPECT_EQ(phrase.letter, 5);
    ASSERT_EQ(phrase.motives.size(), 2u);
    for (const auto& motive : phrase.motives) {
        EXPECT_EQ(motive.zatakt, 60);
        EXPECT_TRUE(motive.notes.empty());
        EXPECT_EQ(motive.key, TKey(1, false));
        EXPECT_EQ(motive.measure.getLength(), 360);
    }
}

TEST(PhraseLetters, NamesCodesAndLabels)
{
    const char* names[] = {"A", "B", "C", "D", "E", "A1", "B1", "C1", "D1", "E1", "A2"};
    for (std::uint8_t code = 5; code <= 15; ++code) {
        // Codes start at 5, so code 11 is names[6], "B1".
        EXPECT_EQ(phraseLetterName(code), names[code - 5]);
        EXPECT_EQ(partLabel(code), names[code - 5]);
        EXPECT_EQ(phraseLetterCode(names[code - 5]), code);
    }
    EXPECT_EQ(phraseLetterCode("B1"), 11);
    // An unknown name falls back to 5, the code of "A"; an unknown code gives an empty name.
    EXPECT_EQ(phraseLetterCode("Z"), 5);
    EXPECT_EQ(phraseLetterCode(""), 5);
    EXPECT_EQ(phraseLetterCode("a"), 5);
    EXPECT_EQ(phraseLetterName(4), "");
    EXPECT_EQ(phraseLetterName(0), "");
    EXPECT_EQ(phraseLetterName(15), "A2");
    EXPECT_EQ(phraseLetterName(16), "");
    EXPECT_EQ(partLabel(3), "3");
    EXPECT_EQ(partLabel(0), "");
    EXPECT_EQ(partLabel(16), "");
}

}  // namespace
