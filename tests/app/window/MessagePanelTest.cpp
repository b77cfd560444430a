// The hand-over of playback events from the timer thread to the canvases, cards
// and results on the user-interface thread, by canvas id and through the gate.

#include "app/window/MessagePanel.h"

#include "editor/services/PlaybackEvents.h"
#include "editor/canvas/UMotiveCanvas.h"
#include "editor/variantview/VariantView.h"

#include "editor/FakeServices.h"

#include <gtest/gtest.h>

#include <QApplication>

#include <map>
#include <iterator>
#include <memory>
#include <thread>
#include <utility>
#include <vector>

namespace {

using editor_fakes::kCMajor;
using editor_fakes::kTwoFour;

// Whether the note at that index shows as sounding.
bool isSounding(const TMotive& motive, int index)
{
    return std::next(motive.notes.begin(), index)->sounding;
}

// Routes by id to its own canvases and records the rest.
class FakeRoutes : public TPlaybackRoutes {
public:
    TProcessPlayingInterface* noteTarget(int canvasId) override
    {
        const auto found = canvases.find(canvasId);
        return found != canvases.end() ? found->second : nullptr;
    }
    void showMotivePlaying(int canvasId, bool started) override { motiveEvents.emplace_back(canvasId, started); }
    bool isPlayEnabled() override { return playEnabled; }
    void viewTimerTick() override { ++ticks; }

    std::map<int, TUMotiveCanvas*> canvases;
    std::vector<std::pair<int, bool>> motiveEvents;
    bool playEnabled = true;
    int ticks = 0;
};

// Cards in period order, each a canvas over a two-note motive, numbered as the
// period panel numbers them.
class MessagePanelTest : public EditorTest {
protected:
    explicit MessagePanelTest() : window(false), panel(&owner, &routes)
    {
        window.service.postPanel = &panel;
    }

    void addCards(int count)
    {
        for (int i = 0; i < count; ++i) {
            auto motive = std::make_unique<TMotive>(kCMajor, kTwoFour);
            auto* canvas = new TUMotiveCanvas(&owner, motive.get(), &window.service);
            motive->setNotes({TNote(0, 20, 120), TNote(120, 22, 120)});
            canvas->setCanvasId(kFirstCardCanvasId + i);
            routes.canvases[canvas->getCanvasId()] = canvas;
            motives.push_back(std::move(motive));
        }
    }

    editor_fakes::TFakeMainWindow window;
    std::vector<std::unique_ptr<TMotive>> motives;  // outlive the canvases that show them
    QWidget owner;
    FakeRoutes routes;
    TMessagePanel panel;
};

TEST_F(MessagePanelTest, MarksPostedFromAnotherThreadReachTheRightCardAmongThreeHundred)
{
    addCards(300);
    // The player's timer thread sounds note 1 of every third card.
    std::thread timerThread([this] {
        for (int i = 0; i < 300; i += 3)
            routes.canvases[kFirstCardCanvasId + i]->onNoteOn(motives[i]->historyId, 1);
    });
    timerThread.join();
    QApplication::processEvents();

    for (int i = 0; i < 300; ++i) {
        SCOPED_TRACE(i);
        EXPECT_FALSE(isSounding(*motives[i], 0));
        EXPECT_EQ(isSounding(*motives[i], 1), i % 3 == 0);
    }
}

TEST_F(MessagePanelTest, GateDropsLateNoteOnsAndPlayStartsButNotTheirEnds)
{
    addCards(2);
    TUMotiveCanvas* card = routes.canvases[kFirstCardCanvasId + 1];
    card->onNoteOn(motives[1]->historyId, 0);
    QApplication::processEvents();
    ASSERT_TRUE(isSounding(*motives[1], 0));

    // Stopped: a note-on still queued behind the stop marks nothing.
    routes.playEnabled = false;
    card->onNoteOn(motives[1]->historyId, 1);
    card->onNoteOff(motives[1]->historyId, 0);
    QCoreApplication::postEvent(&panel, new TMotivePlayingEvent(true, kFirstCardCanvasId + 1));
    QCoreApplication::postEvent(&panel, new TMotivePlayingEvent(false, kFirstCardCanvasId + 1));
    QApplication::processEvents();

    EXPECT_FALSE(isSounding(*motives[1], 0));
    EXPECT_FALSE(isSounding(*motives[1], 1));
    const std::vector<std::pair<int, bool>> expected{{kFirstCardCanvasId + 1, false}};
    EXPECT_EQ(routes.motiveEvents, expected);
}

TEST_F(MessagePanelTest, EventsForNobodyAndTimerTicks)
{
    addCards(1);
    // An id no canvas has now (a card beyond the piece, a gap between the ranges).
    QCoreApplication::postEvent(&panel, new TNotePlayingEvent(true, kFirstCardCanvasId + 5, 0, 0));
    QCoreApplication::postEvent(&panel, new TNotePlayingEvent(true, 40, 0, 0));
    QCoreApplication::postEvent(&panel, new QEvent(TVariantView::kTimerTickEvent));
    QCoreApplication::postEvent(&panel, new QEvent(TVariantView::kTimerTickEvent));
    QApplication::processEvents();

    EXPECT_FALSE(isSounding(*motives[0], 0));
    EXPECT_EQ(routes.ticks, 2);
}

}  // namespace
