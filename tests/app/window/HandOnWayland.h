#pragma once
// The real program as a Wayland client under each headless compositor the tests
// run under (HandOnDesktop.h), with what the tests there share: the first card
// pressed, the standing editor opened.

#include "app/window/HandOnDesktop.h"

#include <gtest/gtest.h>

#include <QWindow>

#include <functional>

namespace app_test {

// The desktops of Wayland only, with what the tests there share.
class HandOnWayland : public HandOnDesktop {
protected:
    // The hand over the first card's empty motive, which is returned.
    TMotive* startOnTheFirstCard()
    {
        EXPECT_TRUE(hand && hand->available()) << (hand ? hand->reason() : "no main window");
        testing_support::pump(100);
        canvas = probe(window).firstCardCanvas();
        EXPECT_NE(canvas, nullptr);
        if (!hand || !hand->available() || canvas == nullptr)
            return nullptr;
        EXPECT_TRUE(canvas->getMotive()->notes.empty());
        EXPECT_TRUE(hand->enter()) << "the pointer never came over the window";
        return canvas->getMotive();
    }

    // The hand presses on the first card's staff, at the motive's start: the editor
    // opens over the press. The card's motive, or null when that did not come.
    TMotive* pressOnTheFirstCard()
    {
        TMotive* motive = startOnTheFirstCard();
        if (motive == nullptr)
            return nullptr;
        EXPECT_TRUE(hand->moveTo(staffPoint(motive->getStartTime(), 4)));
        hand->press();
        pressed = true;
        const bool opened =
            testing_support::waitFor([this] { return view().isPressing() && editor().isVisible(); });
        EXPECT_TRUE(opened) << "no editor opened over the press";
        return opened ? motive : nullptr;
    }

    // A press on the first card's staff at the motive's start, released at once: the
    // editor stands open. Where the compositor would not hold that press, that has
    // been told (the first time), and the message is set aside.
    void openStandingEditor()
    {
        ASSERT_NE(pressOnTheFirstCard(), nullptr);
        hand->release();
        pressed = false;
        ASSERT_TRUE(testing_support::waitFor([this] { return !view().isPressing() && !device().isHolding(); }));
        ASSERT_TRUE(editor().isVisible()) << "no standing editor";
        ASSERT_TRUE(testing_support::waitFor([this] { return !waylandHold().isLocked(); }));
        if (!grantsLocks() && !refusalTold) {
            ASSERT_TRUE(testing_support::waitFor([this] { return told.messages.size() == 1; }));
            refusalTold = true;
        }
        EXPECT_LE(told.messages.size(), 1u);
        told.messages.clear();
        ASSERT_TRUE(testing_support::waitFor(
            [this] { return editor().windowHandle() && editor().windowHandle()->isExposed(); }));
    }

    int pushUntil(int step, const std::function<bool()>& done) { return hand->pushUntil(step, done); }

    bool refusalTold = false;
};

}  // namespace app_test
