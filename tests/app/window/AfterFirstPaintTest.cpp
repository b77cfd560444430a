// What waits for the main window's first paint: it runs once, after that paint; once
// the time is up when no paint comes; never when the window went first.

#include "app/window/AfterFirstPaint.h"

#include "support/EventWaits.h"

#include <gtest/gtest.h>

#include <QWidget>

#include <memory>

namespace {

using testing_support::pump;
using testing_support::waitFor;

constexpr int kNever = 60 * 60 * 1000;  // no paint-less fallback within a test

// Counts its paints.
class PaintedWindow : public QWidget {
public:
    int paints = 0;

protected:
    void paintEvent(QPaintEvent*) override { ++paints; }
};

TEST(AfterFirstPaint, RunsOnceAfterTheWindowsFirstPaint)
{
    PaintedWindow window;
    window.resize(200, 100);
    int runs = 0;
    int paintsBefore = 0;
    runAfterFirstPaint(window, [&] {
        ++runs;
        paintsBefore = window.paints;
    }, kNever);
    pump(50);
    EXPECT_EQ(runs, 0) << "nothing before the window is painted";

    window.show();
    ASSERT_TRUE(waitFor([&] { return runs > 0; }));
    EXPECT_GE(paintsBefore, 1);
    window.repaint();
    window.update();
    pump(50);
    EXPECT_EQ(runs, 1);
}

TEST(AfterFirstPaint, RunsWhenNoPaintComesInTime)
{
    QWidget window;
    int runs = 0;
    runAfterFirstPaint(window, [&] { ++runs; }, 20);
    ASSERT_TRUE(waitFor([&] { return runs > 0; }));
    pump(50);
    EXPECT_EQ(runs, 1);
}

TEST(AfterFirstPaint, NothingRunsForAWindowThatWentFirst)
{
    int runs = 0;
    {
        auto window = std::make_unique<QWidget>();
        runAfterFirstPaint(*window, [&] { ++runs; }, 20);
        window->show();
    }
    pump(100);
    EXPECT_EQ(runs, 0);
}

}  // namespace
