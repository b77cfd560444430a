// The user-interface thread's calls from a worker: each runs there, the worker
// waits for it and sees its effects, and what it throws comes back as its text.

#include "app/background/UiThread.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QThread>

#include <algorithm>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

// A worker that makes its calls to the user-interface thread from run().
class TCallingThread : public QThread {
public:
    explicit TCallingThread(std::function<void()> body) : body(std::move(body)) {}

protected:
    void run() override { body(); }

private:
    std::function<void()> body;
};

TEST(UiThread, AWorkersCallsRunThereInTurnAndTheWorkerSeesTheirEffects)
{
    std::vector<int> written;  // touched only on the user-interface thread
    std::vector<bool> onUiThread;
    std::vector<std::size_t> seen;
    TCallingThread worker([&] {
        for (int i = 0; i < 50; ++i) {
            runOnUiThread([&, i] {
                onUiThread.push_back(QThread::currentThread() == qApp->thread());
                written.push_back(i);
            });
            seen.push_back(written.size());
        }
    });
    worker.start();
    joinServingUiCalls(worker);
    ASSERT_EQ(written.size(), 50u);
    for (std::size_t i = 0; i < seen.size(); ++i)
        EXPECT_EQ(seen[i], i + 1);  // each call had ended when the worker went on
    EXPECT_EQ(std::count(onUiThread.begin(), onUiThread.end(), false), 0);
}

TEST(UiThread, WhatACallThrowsComesBackAsItsTextFromAWorkerAndOnTheUiThread)
{
    std::string fromWorker;
    bool workerOk = true;
    TCallingThread worker([&] {
        workerOk = runOnUiThread([] { throw std::runtime_error("the piece differs"); }, &fromWorker);
    });
    worker.start();
    joinServingUiCalls(worker);
    EXPECT_FALSE(workerOk);
    EXPECT_EQ(fromWorker, "the piece differs");

    std::string direct;
    EXPECT_FALSE(runOnUiThread([] { throw 3; }, &direct));
    EXPECT_EQ(direct, "an unexpected error");
    EXPECT_TRUE(runOnUiThread([] {}));
}

}  // namespace
