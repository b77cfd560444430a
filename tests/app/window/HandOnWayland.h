#pragma once
// The real program as a Wayland client under each headless compositor the tests
// run under (HandOnDesktop.h), with what the tests there share: the first card
// pressed, the standing editor opened.

#include "app/window/HandOnDesktop.h"

#include "editor/period/PeriodPanel.h"

#include <gtest/gtest.h>

#include <QScrollBar>
#include <QWindow>

#include <functional>

namespace app_test {

// The desktops of Wayland only, with what the tests there share.
class HandOnWayland : public HandOnDesktop {
protected:
    // The hand over the empty motive of the card at the index in the strip (0 the
    // first), the strip scrolled by `scroll` pixels first; the motive is returned.
    TMotive* startOnCard(int index, int scroll = 0)
    {
        EXPECT_TRUE(hand && hand->available()) << (hand ? hand->reason() : "no main window");
        testing_support::pump(100);
        canvas = probe(window).cardCanvas(index);
        EXPECT_NE(canvas, nullptr);
        if (!hand || !hand->available() || canvas == nullptr)
            return nullptr;
        if (scroll != 0) {
            TPeriodPanel* strip = nullptr;
            for (QWidget* up = canvas->parentWidget(); up != nullptr && strip == nullptr; up = up->parentWidget())
                strip = dynamic_cast<TPeriodPanel*>(up);
            EXPECT_NE(strip, nullptr);
            if (strip == nullptr)
                return nullptr;
            strip->getScrollBar()->setValue(scroll);
            testing_support::pump(100);
        }
        EXPECT_TRUE(canvas->getMotive()->notes.empty());
        EXPECT_TRUE(hand->enter()) << "the pointer never came over the window";
        return canvas->getMotive();
    }
    TMotive* startOnTheFirstCard() { return startOnCard(0); }

    // The hand presses on the card's staff, at the motive's start: the editor opens
    // over the press. The card's motive, or null when that did not come.
    TMotive* pressOnCard(int index, int scroll = 0)
    {
        TMotive* motive = startOnCard(index, scroll);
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
    TMotive* pressOnTheFirstCard() { return pressOnCard(0); }

    // A press on the card's staff at the motive's start (the first card's unless
    // told), released at once: the editor stands open. Where the compositor would
    // not hold that press, that has been told (the first time), and the message is
    // set aside.
    void openStandingEditor(int card = 0, int scroll = 0)
    {
        ASSERT_NE(pressOnCard(card, scroll), nullptr);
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

    QPoint centreOf(const QWidget& widget) { return widget.mapToGlobal(widget.rect().center()); }
    // A click of the hand's button there.
    void clickAt(QPoint at)
    {
        ASSERT_TRUE(hand->moveTo(at));
        hand->press();
        testing_support::pump(30);
        hand->release();
    }

    bool refusalTold = false;
};

}  // namespace app_test
