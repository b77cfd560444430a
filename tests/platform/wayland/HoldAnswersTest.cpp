// What the compositor's answers to a hold's two locks make of the hold, answer by
// answer: one granted lock holds the pointer, one ending while the other holds is
// no revocation, none granted by the time everything is answered is a refusal.

#include "platform/wayland/HoldAnswers.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <vector>

namespace {

using platform::HoldAnswers;
using State = HoldAnswers::State;

// One answer of the compositor: a lock granted or ended, or everything answered.
struct Answer {
    enum Kind { Lock, Everything } kind;
    std::size_t lock = 0;
    bool locked = false;
};
constexpr Answer granted(std::size_t lock)
{
    return {Answer::Lock, lock, true};
}
constexpr Answer ended(std::size_t lock)
{
    return {Answer::Lock, lock, false};
}
constexpr Answer everything{Answer::Everything};

// The hold after an answer, and whether that answer was told as a change.
struct After {
    State state;
    bool locked;
    bool changed;
};

TEST(HoldAnswers, EachAnswerMakesTheHoldsState)
{
    struct Case {
        const char* name;
        std::vector<Answer> answers;
        std::vector<After> after;  // one per answer
    };
    const Case cases[] = {
        {"the pressed window's lock granted", {granted(0), everything},
         {{State::Granted, true, true}, {State::Granted, true, false}}},
        {"only the owner's lock granted: one lock counts", {granted(1), everything},
         {{State::Granted, true, true}, {State::Granted, true, false}}},
        {"none granted", {everything}, {{State::Refused, false, true}}},
        {"granted after all", {everything, granted(0)}, {{State::Refused, false, true}, {State::Granted, true, true}}},
        {"one of two ends: still held", {granted(0), granted(1), ended(0)},
         {{State::Granted, true, true}, {State::Granted, true, false}, {State::Granted, true, false}}},
        {"the other ends too: revoked", {granted(0), granted(1), ended(1), ended(0)},
         {{State::Granted, true, true},
          {State::Granted, true, false},
          {State::Granted, true, false},
          {State::Revoked, false, true}}},
        {"the only one ends: revoked", {granted(1), ended(1)},
         {{State::Granted, true, true}, {State::Revoked, false, true}}},
        {"an end before any grant changes nothing", {ended(0), everything},
         {{State::Asked, false, false}, {State::Refused, false, true}}},
    };
    for (const Case& c : cases) {
        ASSERT_EQ(c.answers.size(), c.after.size()) << c.name;
        HoldAnswers answers;
        EXPECT_EQ(answers.state(), State::Asked) << c.name;
        EXPECT_FALSE(answers.isLocked()) << c.name;
        for (std::size_t i = 0; i < c.answers.size(); ++i) {
            const Answer& answer = c.answers[i];
            const bool changed = answer.kind == Answer::Lock ? answers.lockAnswered(answer.lock, answer.locked)
                                                             : answers.everythingAnswered();
            EXPECT_EQ(answers.state(), c.after[i].state) << c.name << ", answer " << i;
            EXPECT_EQ(answers.isLocked(), c.after[i].locked) << c.name << ", answer " << i;
            EXPECT_EQ(changed, c.after[i].changed) << c.name << ", answer " << i;
        }
    }
}

TEST(HoldAnswers, WhatIsLeftOnceTheLocksAreGoneKeepsTheStateAndHoldsNothing)
{
    HoldAnswers answers;
    answers.lockAnswered(0, true);
    const HoldAnswers left(answers.state());
    EXPECT_EQ(left.state(), State::Granted);
    EXPECT_FALSE(left.isLocked());
    EXPECT_FALSE(left.isLocked(0));
}

}  // namespace
