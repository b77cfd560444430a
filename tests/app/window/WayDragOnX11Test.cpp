// Dragging motives between the cards and the way panels of the main window on a
// real X server, with the real pointer and button: a card's grip dropped on the
// "Sequence Up" tab fills its three results, and a result's grip dropped on
// another card's canvas copies that result there. Under another platform the test
// runs itself again in a child process under Xvfb.

#include "app/window/MainWindow.h"

#include "editor/ways/EffectMotivePanel.h"
#include "editor/ways/PanelChooser.h"
#include "editor/ways/RawPanel.h"
#include "editor/canvas/UMotiveCanvas.h"
#include "editor/period/UMotiveSet.h"
#include "engine/WayResults.h"

#include "app/MainWindowFixture.h"
#include "support/XTestHand.h"

#include <gtest/gtest.h>

#include <QCursor>
#include <QScreen>
#include <QTimer>
#include <QWindow>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace app_test;
using testing_support::onX11;
using testing_support::pump;
using testing_support::screenshot;
using testing_support::waitFor;

class WayDragOnX11 : public ShownMainWindowOnX11 {
protected:

    static QPoint middleOf(const QWidget* widget) { return widget->mapToGlobal(widget->rect().center()); }

    // A press on the grip at `from`, a hand moving in steps to `to` and a release
    // there. The press starts the grip's drag, whose own event loop runs until the
    // release, so the moves and the release come from a timer inside that loop.
    // True once the release was sent.
    bool dragWithHand(const QPoint& from, const QPoint& to)
    {
        QCursor::setPos(from);
        pump(50);
        constexpr int kSteps = 12;
        constexpr int kLinger = 4;  // moves over the target itself before the release
        int step = 0;
        bool released = false;
        QTimer hand;
        hand.setInterval(25);
        QObject::connect(&hand, &QTimer::timeout, [&] {
            ++step;
            if (step <= kSteps) {
                QCursor::setPos(from + (to - from) * step / kSteps);
            } else if (step <= kSteps + kLinger) {
                QCursor::setPos(to + QPoint(step % 2, 0));
            } else if (!released) {
                buttons.left(false);
                released = true;
                hand.stop();
            }
        });
        hand.start();
        buttons.left(true);
        const bool done = waitFor([&] { return released; }, 10000);
        pump(100);
        return done;
    }


    static std::vector<int> pitchesOf(const TMotive& motive)
    {
        std::vector<int> pitches;
        for (const TNote& note : motive.notes)
            pitches.push_back(note.pitch);
        return pitches;
    }

    testing_support::XTestButtons buttons;
};

TEST_F(WayDragOnX11, ACardDraggedOntoSequenceUpAndAResultDraggedBackOntoAnotherCard)
{
    if (!onX11())
        return testing_support::rerunUnderXvfb();
    ASSERT_TRUE(buttons.available()) << "no XTest";
    ASSERT_TRUE(waitFor([this] { return window->windowHandle() && window->windowHandle()->isExposed(); }));
    pump(100);

    TUMotiveSet* first = window->getMotiveCards().front();
    first->getMotive()->setNotes({TNote(180, 20, 60), TNote(240, 22, 120), TNote(360, 24, 60)});
    first->canvas->update();
    const TMotive source = *first->getMotive();
    TPanelChooser* sequenceUpTab = probe(window).chooserGroup().getChooser(0);
    ASSERT_EQ(sequenceUpTab->getCaption(), "Sequence Up");
    ASSERT_FALSE(sequenceUpTab->isPressed()) << "sequence down is shown at start";

    ASSERT_TRUE(dragWithHand(middleOf(first->dragGrip), middleOf(sequenceUpTab)));
    screenshot("card-on-sequence-up.png");
    EXPECT_TRUE(waitFor([&] { return sequenceUpTab->isPressed(); })) << "the drop chose the tab";
    TEffectMotivePanel* sequenceUp = probe(window).wayPanels()[0].get();
    // Each result is the card's notes shifted up by one, two and three steps.
    for (int r = 0; r < 3; ++r) {
        SCOPED_TRACE(r);
        const TMotive& result = sequenceUp->getResult(r)->getMotive();
        EXPECT_EQ(pitchesOf(result), (std::vector<int>{21 + r, 23 + r, 25 + r}));
        EXPECT_EQ(result.notes, sequenceUpResult(source, r).notes);
    }
    EXPECT_EQ(*first->getMotive(), source) << "the card keeps its motive";

    TUMotiveSet* second = window->getMotiveCards()[1];
    ASSERT_NE(*second->getMotive(), sequenceUp->getResult(2)->getMotive());
    ASSERT_TRUE(dragWithHand(middleOf(sequenceUp->getResult(2)->getGrip()), middleOf(second->canvas)));
    screenshot("result-on-second-card.png");
    EXPECT_TRUE(waitFor([&] { return *second->getMotive() == sequenceUp->getResult(2)->getMotive(); }))
        << "the second card holds " << second->getMotive()->notes.size() << " notes";
    EXPECT_EQ(pitchesOf(*second->getMotive()), (std::vector<int>{23, 25, 27}));
    EXPECT_EQ(*first->getMotive(), source);
}

}  // namespace
