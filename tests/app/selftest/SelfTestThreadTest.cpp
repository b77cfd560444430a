// The self-tests' thread base: synchronised steps on the user-interface thread, the
// verdict it shows, and stopping.

#include "app/selftest/SelfTestThread.h"
#include "platform/qt/UiThreadCalls.h"

#include "support/MessageRecorder.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QThread>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

// Each test passes a lambda that plays the body of a self-test, so the thread base can be tried
// without a main window. Execute runs the lambda on the test's own thread, and synchronised hands
// single steps over to the user-interface thread. The tests therefore start the thread and then
// wait in joinServingUiCalls, which carries out those steps while it waits; a plain join would
// leave both threads waiting for each other.
class ScriptedTest : public TSelfTestThread {
public:
    explicit ScriptedTest(std::function<void(ScriptedTest&)> body) : TSelfTestThread("scripted"), body(std::move(body)) {}

    using TSelfTestThread::fail;
    using TSelfTestThread::pause;
    using TSelfTestThread::setReportPath;
    using TSelfTestThread::synchronised;

    // Filled by steps on the user-interface thread and read after the join, so it needs no lock.
    std::vector<bool> onUiThread;

protected:
    void Execute() override { body(*this); }

private:
    std::function<void(ScriptedTest&)> body;
};

// The recorder must exist before the start, so that it catches the verdict shown at the end. The
// messages are copied out before it is destroyed.
std::vector<testing_support::Message> runToEnd(ScriptedTest& test)
{
    testing_support::MessageRecorder messages;
    test.start();
    platform::joinServingUiCalls(test);
    return messages.messages;
}

TEST(SelfTestThread, StepsRunOnTheUserInterfaceThreadAndAPassIsShown)
{
    ScriptedTest test([](ScriptedTest& self) {
        for (int i = 0; i < 3; ++i)
            self.synchronised("step", [&self] {
                // The application object belongs to the user-interface thread, so its thread is
                // the one to compare with.
                self.onUiThread.push_back(QThread::currentThread() == QCoreApplication::instance()->thread());
            });
    });
    test.setReportPath("logs/scripted.txt");
    const auto messages = runToEnd(test);
    EXPECT_EQ(test.onUiThread, (std::vector<bool>{true, true, true}));
    EXPECT_TRUE(test.hasPassed());
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].first, "The self-test \"scripted\" passed. Its report is logs/scripted.txt.");
}

TEST(SelfTestThread, AThrowingStepFailsTheTestWithItsNameAndNothingEscapes)
{
    ScriptedTest test([](ScriptedTest& self) {
        self.synchronised("step 1", [] {});
        // A step that throws makes synchronised return false, and the body has to return by
        // itself. If it went on, the failure of step 3 would be recorded as well.
        if (!self.synchronised("step 2", [] { throw std::runtime_error("the piece differs"); }))
            return;
        self.fail("step 3", "never reached");
    });
    const auto messages = runToEnd(test);
    EXPECT_FALSE(test.hasPassed());
    EXPECT_EQ(test.getFailure(), "step 2: the piece differs");
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].first, "The self-test \"scripted\" failed at step 2: the piece differs.");
    EXPECT_EQ(messages[0].second, "Error");

    // A throw out of the body itself is a failure too, not the end of the program.
    ScriptedTest throwing([](ScriptedTest&) { throw std::logic_error("broken"); });
    // The throw happens outside any step, so the failure carries a fixed name for the body in
    // place of a step's name.
    runToEnd(throwing);
    EXPECT_EQ(throwing.getFailure(), "the test's body: broken");
}

TEST(SelfTestThread, AStopCutsThePauseShortAndShowsNoVerdict)
{
    ScriptedTest test([](ScriptedTest& self) {
        // A stop ends the current pause but not the body, so the loop has to ask for itself. If
        // the pause were not cut short, the join below would last up to a minute.
        while (!self.isStopRequested())
            self.pause(60000);
    });
    // runToEnd cannot be used here, because the stop has to come between the start and the join.
    testing_support::MessageRecorder messages;
    test.start();
    // The stop may arrive before the body begins; the loop then makes no turn and the outcome is
    // the same.
    test.requestStop();
    platform::joinServingUiCalls(test);
    EXPECT_TRUE(test.hasEnded());
    // A stopped test has ended but has not passed, so code that looks at the verdict must tell the
    // two apart.
    EXPECT_FALSE(test.hasPassed());
    EXPECT_TRUE(messages.messages.empty());
}

}  // namespace
