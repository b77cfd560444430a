#pragma once
// Runs one of the Test menu's threaded self-tests on a main window to its end,
// seeded, with its pauses recorded instead of slept and its message boxes recorded.

#include "app/window/MainWindow.h"
#include "app/selftest/SelfTestThread.h"
#include "platform/qt/UiThreadCalls.h"
#include "support/MessageRecorder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace app_test {

struct SelfTestRun {
    bool passed = false;
    std::string failure;
    std::vector<int> pauses;  // milliseconds, in order
    std::vector<testing_support::Message> messages;
};

template <typename Test>
SelfTestRun runSelfTestOnce(TMainWindow& window, unsigned seed)
{
    SelfTestRun run;
    auto test = std::make_unique<Test>(window);
    test->setSleeper([&run](int ms) { run.pauses.push_back(ms); });
    Test* started = test.get();
    testing_support::MessageRecorder messages;
    std::srand(seed);
    EXPECT_TRUE(window.startSelfTest(std::move(test)));
    platform::joinServingUiCalls(*started);
    run.passed = started->hasPassed();
    run.failure = started->getFailure();
    run.messages = messages.messages;
    return run;
}

}  // namespace app_test
