// The canvas self-tests run once each on the real main window with a fixed seed:
// their verdicts, their pauses, and what they leave behind.

#include "app/selftest/CanvasEditingRuns.h"
#include "app/selftest/SelfTestLength.h"
#include "app/MainWindowFixture.h"
#include "app/selftest/SelfTestRunner.h"

#include "platform/qt/UiThreadCalls.h"
#include "model/Random.h"
#include "editor/ways/EffectMotivePanel.h"
#include "editor/ways/RawPanel.h"
#include "editor/canvas/UMotiveCanvas.h"
#include "editor/period/UMotiveSet.h"
#include "editor/variantview/VariantView.h"
#include "support/MessageRecorder.h"

#include <gtest/gtest.h>

#include <QScrollBar>

#include <algorithm>
#include <cstdlib>
#include <limits>
#include <string>
#include <vector>

namespace app_test {
namespace {


using CanvasSelfTestRun = OpenMainWindowTest;

// At least `cycles` for one test where this build shortens the self-tests; a
// build that runs them at full length keeps it.
class ScopedSelfTestCycles {
public:
    explicit ScopedSelfTestCycles(int cycles)
    {
        const int limit = selfTestCycles(std::numeric_limits<int>::max());
        previous = limit == std::numeric_limits<int>::max() ? 0 : limit;
        if (previous > 0)
            limitSelfTestCycles(std::max(cycles, previous));
    }
    ~ScopedSelfTestCycles() { limitSelfTestCycles(previous); }
    ScopedSelfTestCycles(const ScopedSelfTestCycles&) = delete;
    ScopedSelfTestCycles& operator=(const ScopedSelfTestCycles&) = delete;

private:
    int previous = 0;
};

TEST_F(CanvasSelfTestRun, TheUniversalTestEditsTheFirstTwoCardsStepByStepAndPasses)
{
    // Steps enough for every kind of step to be drawn: a drop on the way is one
    // draw in nine. (The steps are cheap; the full 300 run in the optimized build.)
    const ScopedSelfTestCycles steps(40);
    const std::vector<TUMotiveSet*> cards = window->getMotiveCards();
    ASSERT_GE(cards.size(), 2u);
    const TMotive before0 = *cards[0]->getMotive();

    const SelfTestRun run = runSelfTestOnce<TTestUniversal>(*window, 20261212);
    EXPECT_TRUE(run.passed) << run.failure;
    ASSERT_EQ(run.messages.size(), 1u);
    EXPECT_EQ(run.messages[0].first, "The self-test \"universal test\" passed.");
    ASSERT_EQ(run.pauses.size(), static_cast<std::size_t>(selfTestCycles(TTestUniversal::kSteps)));
    EXPECT_TRUE(std::all_of(run.pauses.begin(), run.pauses.end(), [](int ms) { return ms >= 0 && ms < 500; }));
    // The pauses are drawn, not one fixed value.
    EXPECT_GT(std::count_if(run.pauses.begin(), run.pauses.end(), [&run](int ms) { return ms != run.pauses[0]; }), 0);

    // Melodies were regenerated on the first two cards (each one snapshot first),
    // the rest of the piece was not touched, and the way got the cards' motives.
    EXPECT_GT(cards[0]->canvas->getHistorySize() + cards[1]->canvas->getHistorySize(), 2);
    EXPECT_NE(*cards[0]->getMotive(), before0);
    for (std::size_t i = 2; i < cards.size(); ++i)
        EXPECT_EQ(cards[i]->canvas->getHistorySize(), 0) << i;
    const TMotive& wayResult = probe(window).wayPanels()[TTestUniversal::kRelSequenceUpWay]->getResult(0)->getMotive();
    EXPECT_FALSE(wayResult.notes.empty());
    EXPECT_TRUE(window->getDocuments().isModified());
}

TEST_F(CanvasSelfTestRun, ARandomMelodyClosesAnOpenMotiveEditorFirst)
{
    TVariantView* view = window->getEditorView();
    TUMotiveSet* card = window->getMotiveCards().at(0);
    view->showPopup(window->getScheme(), window->getNoteVariantModel(card->getMotive()), 300, 600);
    ASSERT_NE(view->getModel(), nullptr);

    // Draws: step kind 2 (a melody), card 0, then the melody's own draws.
    TTestUniversal test(*window);
    std::srand(1);
    int draws = 0;
    const TRandomSource previous = replaceRandomSource([&draws] {
        ++draws;
        return draws == 1 ? 2 : draws == 2 ? 0 : std::rand();
    });
    test.randomStep();
    replaceRandomSource(previous);
    EXPECT_EQ(view->getModel(), nullptr);
    EXPECT_FALSE(window->isEditorVisible());
    EXPECT_EQ(card->canvas->getHistorySize(), 1);
}

TEST_F(CanvasSelfTestRun, TheScrollTestQueuesThePieceTenTimesThenScrollsTheStripThreeHundredTimes)
{
    // What ten plays of the whole piece queue, from silence.
    window->getMotivePlayer()->stopPlaying();
    for (int i = 0; i < 10; ++i)
        window->playPeriod();
    const int tenPlays = window->getMotivePlayer()->getQueueEnd();
    window->getMotivePlayer()->stopPlaying();
    ASSERT_GT(tenPlays, 0);

    const SelfTestRun run = runSelfTestOnce<TScrollChecker>(*window, 20261212);
    EXPECT_TRUE(run.passed) << run.failure;
    ASSERT_EQ(run.messages.size(), 1u);
    EXPECT_EQ(run.messages[0].first, "The self-test \"scrool test\" passed.");
    EXPECT_EQ(run.pauses, std::vector<int>(selfTestCycles(TScrollChecker::kScrolls), TScrollChecker::kPauseMs));
    EXPECT_EQ(window->getMotivePlayer()->getQueueEnd(), tenPlays);
    // The strip stands where the last scroll put it.
    const int position = window->getPeriodPanel()->getScrollPosition();
    EXPECT_EQ(window->getPeriodPanel()->getStrip()->x(), -position);
    EXPECT_LT(position, window->getPeriodPanel()->getStripWidth());
}

}  // namespace
}  // namespace app_test
