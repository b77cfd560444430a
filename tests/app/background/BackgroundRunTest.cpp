// The base of the runs beside the user-interface thread: what a throwing body
// leaves in the verdict and its box, the caption rule, the end it announces and
// the stop and join of a run destroyed while it goes.

#include "app/background/BackgroundRun.h"
#include "model/MessageBundle.h"
#include "platform/qt/UiThreadCalls.h"

#include "support/MessageRecorder.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <vector>
#include <stdexcept>
#include <string>
#include <thread>

namespace {

class ScriptedRun : public TBackgroundRun {
public:
    ScriptedRun(std::function<void(ScriptedRun&)> body, const TMessageBundle* bundle = nullptr)
        : TBackgroundRun("scripted", bundle), body(std::move(body))
    {
    }

protected:
    void Execute() override { body(*this); }

private:
    std::function<void(ScriptedRun&)> body;
};

// A bundle whose error caption differs from the English one.
class GermanErrors : public TMessageBundle {
public:
    GermanErrors() { addText("error", "Fehler"); }
};

TEST(BackgroundRun, TheVerdictBoxSaysWhatTheBodyThrewUnderOneCaptionRule)
{
    const GermanErrors german;
    const struct {
        const char* what;
        std::function<void(ScriptedRun&)> body;
        const TMessageBundle* bundle;
        testing_support::Message shown;
    } cases[] = {
        {"a pass names the run", [](ScriptedRun&) {}, nullptr, {"The self-test \"scripted\" passed.", "scripted"}},
        {"a pass names the run, bundle or not", [](ScriptedRun&) {}, &german,
         {"The self-test \"scripted\" passed.", "scripted"}},
        {"a throw fails the verdict", [](ScriptedRun&) { throw std::runtime_error("the piece differs"); }, nullptr,
         {"The self-test \"scripted\" failed at the test's body: the piece differs.", "Error"}},
        {"the bundle gives the error caption", [](ScriptedRun&) { throw std::runtime_error("no card"); }, &german,
         {"The self-test \"scripted\" failed at the test's body: no card.", "Fehler"}},
        {"a throw of anything else fails it too", [](ScriptedRun&) { throw 42; }, nullptr,
         {"The self-test \"scripted\" failed at the test's body: an unexpected error.", "Error"}},
    };
    for (const auto& c : cases) {
        testing_support::MessageRecorder messages;
        ScriptedRun run(c.body, c.bundle);
        run.start();
        platform::joinServingUiCalls(run);
        EXPECT_TRUE(run.hasEnded()) << c.what;
        EXPECT_EQ(run.hasPassed(), c.shown.second == "scripted") << c.what;
        EXPECT_EQ(messages.messages, (std::vector<testing_support::Message>{c.shown})) << c.what;
    }
}

TEST(BackgroundRun, ARunWithoutItsBoxKeepsTheVerdictForTheCaller)
{
    testing_support::MessageRecorder messages;
    ScriptedRun run([](ScriptedRun&) { throw std::logic_error("broken"); });
    run.setShowsVerdict(false);
    run.start();
    platform::joinServingUiCalls(run);
    EXPECT_TRUE(run.hasFailed());
    EXPECT_EQ(run.getFailure(), "the test's body: broken");
    EXPECT_TRUE(messages.messages.empty());
}

// A run that keeps nothing of its own, so that the base's destructor is what
// stops and joins it (a run with fields joins in its own destructor).
std::atomic<bool> waiterInBody{false};
std::atomic<bool> waiterLeftBody{false};

class WaitingRun : public TBackgroundRun {
public:
    WaitingRun() : TBackgroundRun("waiting") {}

protected:
    void Execute() override
    {
        waiterInBody = true;
        while (!isStopRequested())
            pause(60000);
        waiterLeftBody = true;
    }
};

TEST(BackgroundRun, DestroyingARunningRunStopsAndJoinsIt)
{
    testing_support::MessageRecorder messages;
    waiterInBody = false;
    waiterLeftBody = false;
    auto run = std::make_unique<WaitingRun>();
    run->start();
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!waiterInBody && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    ASSERT_TRUE(waiterInBody);
    run.reset();
    EXPECT_TRUE(waiterLeftBody);
    // A stopped run shows no verdict.
    EXPECT_TRUE(messages.messages.empty());
}

}  // namespace
