// The main window's one slot for background runs: starting a run stops and joins
// the one before; stopping asks the run to end and waits while serving its calls
// to the user-interface thread.

#include "app/background/RunSlot.h"

#include "app/background/StopAwarePause.h"
#include "platform/qt/UiThreadCalls.h"

#include <gtest/gtest.h>

#include <QCoreApplication>

#include <atomic>
#include <functional>
#include <memory>

namespace {

// A run that calls the user-interface thread between pauses until it is stopped.
class TLoopingRun : public QThread {
public:
    explicit TLoopingRun(std::atomic<int>& calls) : calls(calls) {}
    ~TLoopingRun() override { wait(); }
    void requestStop() { pauses.requestStop(); }
    std::atomic<bool> started{false};

protected:
    void run() override
    {
        started = true;
        while (!pauses.isStopRequested()) {
            platform::runOnUiThread([this] { ++calls; });
            pauses.pause(5);
        }
        platform::announceRunEnd(*this);
    }

private:
    std::atomic<int>& calls;
    TStopAwarePause pauses;
};

bool waitUntil(const std::function<bool()>& condition)
{
    for (int i = 0; i < 2000 && !condition(); ++i) {
        QCoreApplication::processEvents();
        QThread::msleep(5);
    }
    return condition();
}

TEST(RunSlot, StartingARunStopsAndJoinsTheOneBeforeAndStopJoinsTheLast)
{
    TRunSlot slot;
    EXPECT_FALSE(slot.isRunning());
    slot.stopAndJoin();  // an empty slot: nothing happens

    std::atomic<int> firstCalls{0};
    std::atomic<int> secondCalls{0};
    TLoopingRun& first = slot.start(std::make_unique<TLoopingRun>(firstCalls), TRunSlot::TKind::Demonstration);
    ASSERT_TRUE(waitUntil([&] { return firstCalls > 2; }));
    EXPECT_TRUE(slot.isRunning());
    EXPECT_EQ(slot.kind(), TRunSlot::TKind::Demonstration);
    EXPECT_EQ(slot.current<TLoopingRun>(), &first);

    // The first run makes blocking calls to this thread while it is being stopped.
    slot.start(std::make_unique<TLoopingRun>(secondCalls), TRunSlot::TKind::SelfTest);
    const int callsOfTheFirst = firstCalls;
    ASSERT_TRUE(waitUntil([&] { return secondCalls > 2; }));
    EXPECT_EQ(firstCalls, callsOfTheFirst);  // gone for good
    EXPECT_EQ(slot.kind(), TRunSlot::TKind::SelfTest);

    slot.stopAndJoin();
    EXPECT_FALSE(slot.isRunning());
    EXPECT_EQ(slot.current<TLoopingRun>(), nullptr);
}

}  // namespace
