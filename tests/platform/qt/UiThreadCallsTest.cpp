// The user-interface thread's calls from a worker: each runs there, the worker
// waits for it and sees its effects, and what it throws comes back as its text.

#include "platform/qt/UiThreadCalls.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QThread>

#include <algorithm>
#include <functional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace {

// A worker that makes its calls to the user-interface thread from run().
class TCallingThread : public QThread {
public:
    explicit TCallingThread(std::function<void()> body) : body(std::move(body)) {}

protected:
    void run() override
    {
        body();
        platform::announceRunEnd(*this);
    }

private:
    std::function<void()> body;
};

TEST(UiThreadCalls, AWorkersCallsRunThereInTurnAndTheWorkerSeesTheirEffects)
{
    std::vector<int> written;  // touched only on the user-interface thread
    std::vector<bool> onUiThread;
    std::vector<std::size_t> seen;
    TCallingThread worker([&] {
        for (int i = 0; i < 50; ++i) {
            platform::runOnUiThread([&, i] {
                onUiThread.push_back(QThread::currentThread() == qApp->thread());
                written.push_back(i);
            });
            seen.push_back(written.size());
        }
    });
    worker.start();
    platform::joinServingUiCalls(worker);
    ASSERT_EQ(written.size(), 50u);
    for (std::size_t i = 0; i < seen.size(); ++i)
        EXPECT_EQ(seen[i], i + 1);  // each call had ended when the worker went on
    EXPECT_EQ(std::count(onUiThread.begin(), onUiThread.end(), false), 0);
}

TEST(UiThreadCalls, WhatACallThrowsComesBackAsItsTextFromAWorkerAndOnTheUiThread)
{
    std::string fromWorker;
    bool workerOk = true;
    TCallingThread worker([&] {
        workerOk = platform::runOnUiThread([] { throw std::runtime_error("the piece differs"); }, &fromWorker);
    });
    worker.start();
    platform::joinServingUiCalls(worker);
    EXPECT_FALSE(workerOk);
    EXPECT_EQ(fromWorker, "the piece differs");

    std::string direct;
    EXPECT_FALSE(platform::runOnUiThread([] { throw 3; }, &direct));
    EXPECT_EQ(direct, "an unexpected error");
    EXPECT_TRUE(platform::runOnUiThread([] {}));
}

// Counts the events of one type it receives.
class TEventCounter : public QObject {
public:
    static inline const QEvent::Type kType = static_cast<QEvent::Type>(QEvent::registerEventType());
    std::vector<int> order;  // the value of `next` at each event
    int* next = nullptr;
    bool event(QEvent* event) override
    {
        if (event->type() != kType)
            return QObject::event(event);
        order.push_back((*next)++);
        return true;
    }
};

TEST(UiThreadCalls, PostedEventsComeInOrderWithThePostedCallsLaterAndNeverToAReceiverThatIsGone)
{
    int next = 0;
    TEventCounter counter;
    counter.next = &next;
    auto gone = std::make_unique<TEventCounter>();
    gone->next = &next;
    // From this thread too the event waits: its sender may hold a lock its handler takes.
    platform::postEventToUiThread(&counter, std::make_unique<QEvent>(TEventCounter::kType));
    platform::postEventToUiThread(gone.get(), std::make_unique<QEvent>(TEventCounter::kType));
    EXPECT_TRUE(counter.order.empty());
    gone.reset();
    TCallingThread worker([&] {
        platform::postToUiThread([&next] { next += 10; });
        platform::postEventToUiThread(&counter, std::make_unique<QEvent>(TEventCounter::kType));
    });
    worker.start();
    platform::joinServingUiCalls(worker);
    for (int i = 0; i < 200 && counter.order.size() < 2; ++i) {
        QCoreApplication::processEvents();
        QThread::msleep(5);
    }
    // The first event, nothing for the receiver that went, the call that adds ten,
    // then the second event.
    EXPECT_EQ(counter.order, (std::vector<int>{0, 11}));
    EXPECT_EQ(next, 12);
}

#ifndef NDEBUG
// An entry meant for the user-interface thread only.
void uiThreadOnlyEntry()
{
    platform::assertUiThread();
}

TEST(UiThreadCallsDeathTest, AnEntryForTheUiThreadPassesThereAndEndsTheRunNamingItselfFromAWorker)
{
    uiThreadOnlyEntry();
    // The child runs this program afresh up to the statement: no thread of this
    // process goes along.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(std::thread(uiThreadOnlyEntry).join(), "uiThreadOnlyEntry.* was called off the user-interface thread");
}
#endif

}  // namespace
