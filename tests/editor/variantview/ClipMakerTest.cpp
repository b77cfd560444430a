/*
 * Drives the clip maker through a fake pointer device and checks what one tracking call does at a
 * clip's edge. The fixture installs the device for the whole platform layer, so the maker and the
 * tests see the same pointer and confinement rectangle. A typical test stores and activates a
 * clip, moves the pointer, calls trackCursor, then reads the push counter, the recorded warps and
 * the pushes the listener was told of. A push raises the counter by the direction's step and
 * bounces the pointer inward, until the counter reaches 255 and the listener is told. Tests that
 * loop over cases must drop or switch the current clip between rounds, because activating a clip
 * that is already current and unpushed returns false.
 */
#include "editor/variantview/ClipMaker.h"

#include "platform/qt/PointerConfinement.h"
#include "support/FakePointerDevice.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace platform {
// GoogleTest finds this by argument-dependent lookup, so it has to sit in the namespace of
// ScreenPoint; failed comparisons then show coordinates, also for points inside vectors.
inline void PrintTo(const ScreenPoint& point, std::ostream* out)
{
    *out << "(" << point.x << ", " << point.y << ")";
}
}  // namespace platform

namespace {

using platform::ScreenPoint;

constexpr TRect kScreen{0, 0, 1280, 1024};
// A half of the view as a clip: 240 x 450 screen pixels, right and bottom exclusive.
constexpr int kId = 4;
constexpr TRect kClip{100, 200, 340, 650};
constexpr int kRightPixel = kClip.right - 1;  // 339
constexpr int kLeftPixel = kClip.left;        // 100
constexpr int kRow = 400;

// The arguments of one edgePushed call. The defaulted equality lets whole vectors of pushes be
// compared at once, which checks their number and order as well as their content.
struct Push {
    int clipId;
    int key;
    bool sameRowOnly;
    friend bool operator==(const Push&, const Push&) = default;
    friend std::ostream& operator<<(std::ostream& out, const Push& push)
    {
        return out << "{" << push.clipId << ", " << push.key << ", " << push.sameRowOnly << "}";
    }
};

// Keeps each push it is told of and can then run a test's own reaction, such as switching clips in
// the middle of the notification.
class RecordingListener : public TClipMakerListener {
public:
    void edgePushed(int clipId, int directionKey, bool sameRowOnly) override
    {
        pushes.push_back({clipId, directionKey, sameRowOnly});
        // The push is recorded first, so the reaction may change the clip or the listeners without
        // losing it. The check is needed because calling an empty std::function throws.
        if (onPush)
            onPush();
    }
    std::vector<Push> pushes;
    std::function<void()> onPush;
};

const char* edgeName(int key)
{
    return key == TClipMaker::kRightEdge ? "right edge" : "left edge";
}

int edgePixel(int key)
{
    return key == TClipMaker::kRightEdge ? kRightPixel : kLeftPixel;
}

// Pixels from the edge pixel toward the inside of the clip.
int inward(int key, int pixels)
{
    // With 2 pixels this gives 337 for the right edge (339 - 2) and 102 for the left (100 + 2).
    return key == TClipMaker::kRightEdge ? edgePixel(key) - pixels : edgePixel(key) + pixels;
}

// Gives each test a fresh maker with one recording listener, on a fake pointer device that is
// taken out again afterwards.
class ClipMakerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        auto device = std::make_unique<testing_support::FakePointerDevice>(kScreen);
        // Ownership moves away on the next line, so the raw pointer has to be taken before it; it
        // only observes the device.
        pointer = device.get();
        previous = platform::replacePointerDevice(std::move(device));
        maker.listeners.push_back(&listener);
    }
    // Puts the earlier device back so that later tests don't run on this fake one. The raw pointer
    // must not be used after this.
    void TearDown() override { platform::replacePointerDevice(std::move(previous)); }

    // Activates the clip and lets the hand arrive in its middle on the row kRow.
    void activateWith(std::vector<TClipMaker::TDirection> directions)
    {
        // Adding replaces a stored clip of the same id, so a loop can call this for every case
        // without collecting clips.
        maker.addClipWithDirections(kId, kClip.left, kClip.top, kClip.right, kClip.bottom, directions);
        // A failed ASSERT leaves only this helper, not the test that called it. It fails if the
        // clip is still current with nothing to restart, hence the dropListeners calls in the
        // loops.
        ASSERT_TRUE(maker.activateClip(kId));
        // This tracking call at (220, 400) records the row, so a first sideways push on row 400
        // already counts for a direction that is limited to the same row.
        track((kClip.left + kClip.right) / 2, kRow);
        // Activation may itself have warped the pointer into the clip; clearing leaves only the
        // warps the test causes.
        pointer->clearWarps();
    }

    // One pointer move followed by one tracking call. The edge flag is dropped here, so tests that
    // check it call trackCursor themselves.
    bool track(int x, int y, bool fromTimer = false)
    {
        pointer->moveTo({x, y});
        bool atEdge = false;
        return maker.trackCursor(atEdge, fromTimer);
    }

    // The hand pushes once against the edge on row y; a bounce is followed by the
    // tracking call after it.
    // One move against the edge. The warp of a bounce makes no move of its own (the
    // pointer layer drops it), so the next push is the next real move.
    void pushAgainst(int key, int y) { track(edgePixel(key), y); }
    // Straight sideways from where the pointer is.
    void pushAgainst(int key) { pushAgainst(key, pointer->position().y); }

    // Reads the working copy in currentClip, not the stored clip, whose counter keeps its start
    // value. After a clip switch it therefore shows the new clip's counter.
    int counter(int index = 0) const { return maker.currentClip.directions.at(index).counter; }

    testing_support::FakePointerDevice* pointer = nullptr;
    std::unique_ptr<platform::PointerDevice> previous;
    // Declared before the maker, which holds its address, so it is destroyed after the maker.
    RecordingListener listener;
    TClipMaker maker;
};

TEST(RectWithCheck, ContainsExcludesRightAndBottom)
{
    const TRectWithCheck rect(10, 20, 30, 40);
    struct Case {
        int x, y;
        bool inside;
    };
    // Pixel (29, 39) is the last one inside; x 30 or y 40 alone is enough to be outside, while 10
    // and 20 still belong to the rectangle.
    const Case cases[] = {
        {10, 20, true}, {29, 39, true}, {20, 30, true},  {30, 20, false},
        {10, 40, false}, {9, 20, false}, {10, 19, false}, {30, 40, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(rect.contains(c.x, c.y), c.inside) << c.x << ", " << c.y;
}

TEST_F(ClipMakerTest, AddingReplacesTheClipOfTheSameId)
{
    maker.addClip(2, 0, 0, 10, 10);
    maker.addClipWithDirection(kId, 0, 0, 50, 50, {TClipMaker::kRightEdge, 80, 6, true});
    maker.addClip(kId, kClip.left, kClip.top, kClip.right, kClip.bottom);
    // Removing an unknown id leaves the list as it is.
    maker.removeClip(99);
    ASSERT_EQ(maker.clips.size(), 2u);
    EXPECT_EQ(maker.clips[1].id, kId);
    EXPECT_EQ(maker.clips[1].rect.right, kClip.right);
    // Replacing takes over the whole new clip, so the direction of the earlier one is gone too.
    EXPECT_TRUE(maker.clips[1].directions.empty());
    maker.removeClip(2);
    ASSERT_EQ(maker.clips.size(), 1u);
    EXPECT_EQ(maker.clips[0].id, kId);
}

TEST_F(ClipMakerTest, ActivationConfinesOnceAndRestartsPushedCounters)
{
    maker.addClipWithDirection(kId, kClip.left, kClip.top, kClip.right, kClip.bottom,
                               {TClipMaker::kRightEdge, 100, 10, false});

    // An unknown id fails without touching the confinement or the pointer.
    EXPECT_FALSE(maker.activateClip(7));
    EXPECT_EQ(platform::clipCursorRect().right, kScreen.right);
    EXPECT_TRUE(pointer->warps().empty());

    // The pointer rests at the screen's corner: activation brings it into the clip.
    EXPECT_TRUE(maker.activateClip(kId));
    const TRect confined = platform::clipCursorRect();
    EXPECT_EQ(confined.left, kClip.left);
    EXPECT_EQ(confined.bottom, kClip.bottom);
    EXPECT_EQ(pointer->warps(), (std::vector<ScreenPoint>{{kClip.left, kClip.top}}));
    EXPECT_EQ(maker.currentClip.id, kId);

    // The clip is already current and its counter stands at its start, so there is nothing to do.
    // After the push below, the same call returns true because it takes the counter from 110 back
    // to 100.
    EXPECT_FALSE(maker.activateClip(kId));
    pushAgainst(TClipMaker::kRightEdge);
    EXPECT_EQ(counter(), 110);
    EXPECT_TRUE(maker.activateClip(kId));
    EXPECT_EQ(counter(), 100);
    EXPECT_EQ(maker.clips[0].directions[0].counter, 100);  // the stored clip keeps its start
}

TEST_F(ClipMakerTest, PushPassesWhenTheCounterReaches255)
{
    struct Case {
        int start, step, pushesToPass;
    };
    // Reaching 255 exactly is enough: 0 + 3 * 85 = 255 passes on the third push, while 3 * 84 =
    // 252 needs a fourth. Overshoot passes as well: 200, 230, 260.
    const Case cases[] = {{200, 30, 2}, {128, 128, 1}, {80, 7, 25}, {254, 1, 1}, {0, 85, 3}, {0, 84, 4}};
    for (const int key : {TClipMaker::kRightEdge, TClipMaker::kLeftEdge}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(edgeName(key)) + " start " + std::to_string(c.start) + " step "
                         + std::to_string(c.step));
            listener.pushes.clear();
            activateWith({{key, c.start, c.step, true}});
            for (int push = 1; push < c.pushesToPass; ++push) {
                // Each bounce may shift the pointer by a row, so the push starts from the
                // pointer's present row; a fixed row would not count for these same-row
                // directions.
                pushAgainst(key);
                EXPECT_EQ(counter(), c.start + push * c.step);
            }
            EXPECT_TRUE(listener.pushes.empty());
            pushAgainst(key);
            EXPECT_EQ(listener.pushes, (std::vector<Push>{{kId, key, true}}));
            // Forgets the current clip so that the next case activates afresh. It empties the
            // listener list as well, so the listener has to be added again.
            maker.dropListeners();
            maker.listeners.push_back(&listener);
        }
    }
}

TEST_F(ClipMakerTest, PassLandsTwoPixelsOnInTheClipTheListenerActivates)
{
    // The clip beyond each edge shares the edge's column and passes back across it,
    // as the view's halves do; the pass must not count as a push on its edge.
    struct Case {
        int key;
        TRect beyond;
        int landingX;
    };
    // On the right the clip beyond covers x 339 to 578 and the pointer lands on 341; on the left
    // it covers -139 to 100 and the landing is 98. Two pixels on, the pointer is clear of the
    // shared column.
    const Case cases[] = {
        {TClipMaker::kRightEdge, {kRightPixel, kClip.top, kRightPixel + 240, kClip.bottom}, kRightPixel + 2},
        {TClipMaker::kLeftEdge, {kLeftPixel - 239, kClip.top, kLeftPixel + 1, kClip.bottom}, kLeftPixel - 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(edgeName(c.key));
        const int backKey = c.key == TClipMaker::kRightEdge ? TClipMaker::kLeftEdge : TClipMaker::kRightEdge;
        maker.addClipWithDirection(5, c.beyond.left, c.beyond.top, c.beyond.right, c.beyond.bottom,
                                   {backKey, 80, 6, true});
        // 250 + 10 is past 255, so the first push passes.
        activateWith({{c.key, 250, 10, false}});
        // Like the view on a half switch: the strategy leaves and another listens.
        RecordingListener next;
        listener.pushes.clear();
        // The listener list changes while the maker is telling it of a push. The newly added
        // listener must not receive that same push, which the empty next.pushes checks.
        listener.onPush = [&] {
            maker.activateClip(5);
            maker.removeListener(&listener);
            maker.listeners.push_back(&next);
        };
        pointer->moveTo({edgePixel(c.key), kRow});
        bool atEdge = false;
        EXPECT_TRUE(maker.trackCursor(atEdge, false));
        EXPECT_TRUE(atEdge);
        EXPECT_FALSE(maker.bounced);
        EXPECT_EQ(listener.pushes, (std::vector<Push>{{kId, c.key, false}}));
        EXPECT_TRUE(next.pushes.empty());
        EXPECT_EQ(maker.currentClip.id, 5);
        // Now the counter of clip 5, still at its start value of 80: the landing was not taken as
        // a push back.
        EXPECT_EQ(counter(), 80);
        EXPECT_EQ(pointer->position(), (ScreenPoint{c.landingX, kRow}));
        // The reaction and the listener list both refer to next, which ends with this round, so
        // both are reset before it goes.
        listener.onPush = nullptr;
        maker.listeners = {&listener};
    }
}

// If the listener activates nothing, the push is still told once, but the pointer stays on the
// edge pixel and the counter goes from 260 back to its start of 250.
TEST_F(ClipMakerTest, PassWithoutAnotherClipKeepsThePointerInsideAndRestarts)
{
    activateWith({{TClipMaker::kRightEdge, 250, 10, false}});
    pushAgainst(TClipMaker::kRightEdge);
    EXPECT_EQ(listener.pushes.size(), 1u);
    EXPECT_EQ(pointer->position(), (ScreenPoint{kRightPixel, kRow}));
    EXPECT_EQ(counter(), 250);
}

// A bounce goes one pixel inward and one row in the wiggle's direction, or the other way where
// that row would leave the clip. The next wiggle is the opposite of the row step taken: from the
// top row with wiggle -1 the pointer goes down and the next wiggle is -1 again. Without a row step
// the wiggle stays.
TEST_F(ClipMakerTest, BounceStepsOnePixelUpOrDownInsideTheClip)
{
    struct Case {
        int y, wiggle;
        ScreenPoint last;  // recorded at the previous tracking call
        int bouncedY, nextWiggle;
    };
    const int bottomPixel = kClip.bottom - 1;
    const Case cases[] = {
        {kClip.top, 1, {0, 0}, kClip.top + 1, -1},
        {kClip.top, -1, {0, 0}, kClip.top + 1, -1},
        {bottomPixel, 1, {0, 0}, bottomPixel - 1, 1},
        {kRow, 1, {0, 0}, kRow + 1, -1},
        {kRow, -1, {0, 0}, kRow - 1, 1},
        // Never back onto the last recorded position: only the sideways step is left.
        {kRow, 1, {kRightPixel - 1, kRow + 1}, kRow, 1},
        {kRow, -1, {kLeftPixel + 1, kRow - 1}, kRow, -1},
    };
    for (const int key : {TClipMaker::kRightEdge, TClipMaker::kLeftEdge}) {
        for (const Case& c : cases) {
            const int landingX = key == TClipMaker::kRightEdge ? kRightPixel - 1 : kLeftPixel + 1;
            // A last.x of 0 marks a case that suits both edges; 338 runs only for the right edge
            // and 101 only for the left.
            if (c.last.x != 0 && c.last.x != landingX)
                continue;  // a recorded position beside the other edge
            SCOPED_TRACE(std::string(edgeName(key)) + " y " + std::to_string(c.y) + " wiggle "
                         + std::to_string(c.wiggle));
            activateWith({{key, 0, 1, false}});
            // Set after activateWith, whose own tracking call would otherwise overwrite the
            // recorded position.
            maker.wiggle = c.wiggle;
            maker.lastX = c.last.x;
            maker.lastY = c.last.y;
            EXPECT_TRUE(track(edgePixel(key), c.y));
            EXPECT_TRUE(maker.bounced);
            EXPECT_EQ(pointer->warps(), (std::vector<ScreenPoint>{{landingX, c.bouncedY}}));
            EXPECT_EQ(maker.wiggle, c.nextWiggle);
            maker.dropListeners();
            maker.listeners.push_back(&listener);
        }
    }
}

TEST_F(ClipMakerTest, EveryRealMoveAgainstTheEdgeCountsEvenRightAfterABounce)
{
    activateWith({{TClipMaker::kRightEdge, 100, 10, false}});
    EXPECT_TRUE(track(kRightPixel, kRow));
    ASSERT_TRUE(maker.bounced);
    EXPECT_EQ(counter(), 110);
    pointer->clearWarps();

    // The warp made no move of its own, so the next call is the user's push.
    pointer->moveTo({kRightPixel, 500});
    bool atEdge = false;
    EXPECT_TRUE(maker.trackCursor(atEdge, false));
    EXPECT_TRUE(atEdge);
    EXPECT_EQ(counter(), 120);
    EXPECT_EQ(pointer->warps().size(), 1u);  // bounced back again
}

TEST_F(ClipMakerTest, SameRowOnlyPushCountsOnlyOnTheRecordedRow)
{
    activateWith({{TClipMaker::kRightEdge, 200, 30, true}});
    // Sliding along the edge: every move bounces, none counts, none passes.
    for (int y = 300; y < 360; y += 5)
        pushAgainst(TClipMaker::kRightEdge, y);
    EXPECT_EQ(counter(), 200);
    EXPECT_TRUE(listener.pushes.empty());
    // The grey repeats the counter in each colour channel: 200 is 0xC8.
    EXPECT_EQ(maker.getEdgeColor(TClipMaker::kRightEdge), 0xC8C8C8u);

    const int row = maker.lastY;  // where the last bounce put the pointer
    pushAgainst(TClipMaker::kRightEdge, row);
    EXPECT_EQ(counter(), 230);
}

TEST_F(ClipMakerTest, LeavingTheEdgeResetsTheCountersByDistance)
{
    // The values index the expected counters below, so their order must match that array.
    enum Outcome { Pushed, Kept, Reset };
    struct Case {
        bool fromTimer;
        int pixelsIn;  // from the edge pixel toward the inside
        Outcome outcome;
    };
    // A tick resets two pixels in, a mouse move three: the move also takes the
    // pixel before the edge as the edge.
    const Case cases[] = {
        {false, 0, Pushed}, {false, 1, Pushed}, {false, 2, Kept}, {false, 3, Reset}, {false, 40, Reset},
        {true, 0, Pushed},  {true, 1, Kept},    {true, 2, Reset}, {true, 3, Reset},
    };
    for (const int key : {TClipMaker::kRightEdge, TClipMaker::kLeftEdge}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(edgeName(key)) + (c.fromTimer ? " tick " : " move ")
                         + std::to_string(c.pixelsIn) + " px in");
            activateWith({{key, 100, 10, false}});
            pushAgainst(key);
            ASSERT_EQ(counter(), 110);
            pointer->moveTo({inward(key, c.pixelsIn), kRow});
            bool atEdge = false;
            const bool result = maker.trackCursor(atEdge, c.fromTimer);
            // From 110 after the first push: another push gives 120, staying near the edge keeps
            // 110, and leaving restores the start of 100.
            const int expected[] = {120, 110, 100};
            EXPECT_EQ(counter(), expected[c.outcome]);
            EXPECT_EQ(result, c.outcome != Kept);
            // The edge flag follows the result, so it is also set when the counters are reset,
            // although the pointer has then left the edge.
            EXPECT_EQ(atEdge, c.outcome != Kept);
            maker.dropListeners();
            maker.listeners.push_back(&listener);
        }
    }
}

TEST_F(ClipMakerTest, PointerBeyondTheEdgeIsReadOnTheEdge)
{
    activateWith({{TClipMaker::kRightEdge, 100, 10, false}});
    // The window system let the hand carry the pointer past the clip.
    EXPECT_TRUE(track(kClip.right + 30, kRow));
    EXPECT_EQ(counter(), 110);
    ASSERT_EQ(pointer->warps().size(), 2u);
    EXPECT_EQ(pointer->warps()[0], (ScreenPoint{kRightPixel, kRow}));
    EXPECT_EQ(pointer->warps()[1].x, kRightPixel - 1);
}

TEST_F(ClipMakerTest, EdgeColoursAndRemainingPercentages)
{
    struct Case {
        int start, counter;
        COLORREF color;
        int percent;
    };
    // The percentage is the part of the way from start to 255 that is still to go: start 80 and
    // counter 130 leave 125 of 175, which is 71. It isn't held at zero: start 200 and counter 260
    // give -5 of 55, which is -9.
    const Case cases[] = {
        {80, 80, 0x505050, 100},
        {128, 128, 0x808080, 100},
        {80, 130, 0x828282, 71},
        {155, 255, 0xFFFFFF, 0},
        // Single precision: in double these would give 99 and 89.
        {0, 0, 0x000000, 100},
        {25, 48, 0x303030, 90},
        // The passing push overshoots; the grey stays white.
        {200, 260, 0xFFFFFF, -9},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("start " + std::to_string(c.start) + " counter " + std::to_string(c.counter));
        activateWith({{TClipMaker::kLeftEdge, c.start, 5, false}});
        // Written directly, because a counter that reaches 255 by pushing would pass and restart
        // before it could be read.
        maker.currentClip.directions[0].counter = c.counter;
        EXPECT_EQ(maker.getEdgeColor(TClipMaker::kLeftEdge), c.color);
        EXPECT_EQ(maker.getFirstEdgeColor(), c.color);
        EXPECT_EQ(maker.remainingPushPercent(TClipMaker::kLeftEdge), c.percent);
        // The clip has no direction for this edge, so it shows the idle colour and nothing
        // remaining.
        EXPECT_EQ(maker.getEdgeColor(TClipMaker::kRightEdge), TClipMaker::kIdleEdgeColor);
        EXPECT_EQ(maker.remainingPushPercent(TClipMaker::kRightEdge), 0);
        maker.dropListeners();
    }
    activateWith({});
    EXPECT_EQ(maker.getFirstEdgeColor(), TClipMaker::kIdleEdgeColor);
}

TEST_F(ClipMakerTest, ResettingOnlyTheSameRowCounters)
{
    activateWith({{TClipMaker::kLeftEdge, 128, 4, false}, {TClipMaker::kRightEdge, 80, 6, true}});
    maker.currentClip.directions[0].counter = 140;
    maker.currentClip.directions[1].counter = 92;
    // Returns whether a counter really changed: the first call takes 92 back to 80 and leaves 140
    // alone, and the second finds nothing to do.
    EXPECT_TRUE(maker.resetSameRowCounters());
    EXPECT_EQ(counter(0), 140);
    EXPECT_EQ(counter(1), 80);
    EXPECT_FALSE(maker.resetSameRowCounters());
    EXPECT_TRUE(maker.resetCounters());
    EXPECT_EQ(counter(0), 128);
    EXPECT_FALSE(maker.resetCounters());
}

TEST_F(ClipMakerTest, PassIfAtEdgeTellsAtOnceWithoutCounting)
{
    struct Case {
        int x;
        std::vector<Push> told;
    };
    // Only the exact edge pixel passes here, unlike a mouse move, which also takes the pixel
    // before it. The flag told is that of the edge's own direction.
    const Case cases[] = {
        {kRightPixel, {{kId, TClipMaker::kRightEdge, true}}},
        {kLeftPixel, {{kId, TClipMaker::kLeftEdge, false}}},
        {kRightPixel - 1, {}},
        {kLeftPixel + 1, {}},
    };
    // The pointer stays in the middle of the clip throughout; passIfAtEdge goes by the coordinates
    // it is given.
    activateWith({{TClipMaker::kLeftEdge, 128, 4, false}, {TClipMaker::kRightEdge, 80, 6, true}});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.x);
        listener.pushes.clear();
        EXPECT_EQ(maker.passIfAtEdge(c.x, kRow), !c.told.empty());
        EXPECT_EQ(listener.pushes, c.told);
        EXPECT_EQ(counter(0), 128);
        EXPECT_EQ(counter(1), 80);
    }
    EXPECT_TRUE(pointer->warps().empty());
}

TEST_F(ClipMakerTest, ReleaseConfinesToTheWholeScreen)
{
    activateWith({{TClipMaker::kRightEdge, 100, 10, false}});
    maker.releaseClip();
    const TRect released = platform::clipCursorRect();
    EXPECT_EQ(released.left, kScreen.left);
    EXPECT_EQ(released.top, kScreen.top);
    EXPECT_EQ(released.right, kScreen.right);
    EXPECT_EQ(released.bottom, kScreen.bottom);
    // Free across the old clip's edge, still held on the screen.
    pointer->moveTo({kClip.right + 100, kRow});
    EXPECT_EQ(platform::cursorPos(), (ScreenPoint{kClip.right + 100, kRow}));
    // (1330, -20) is brought back to (1279, 0), as the right bound is exclusive.
    pointer->moveTo({kScreen.right + 50, -20});
    EXPECT_EQ(platform::cursorPos(), (ScreenPoint{kScreen.right - 1, 0}));
}

TEST_F(ClipMakerTest, DroppingListenersForgetsTheCurrentClipOnly)
{
    activateWith({{TClipMaker::kRightEdge, 100, 10, false}});
    maker.dropListeners();
    EXPECT_TRUE(maker.listeners.empty());
    // Only the id is cleared. The rectangle, the pointer's confinement and the stored clips stay,
    // so the pointer remains held until releaseClip or another activation.
    EXPECT_EQ(maker.currentClip.id, -1);
    EXPECT_EQ(maker.getCurrentRect().right, kClip.right);
    EXPECT_EQ(platform::clipCursorRect().right, kClip.right);
    EXPECT_EQ(maker.clips.size(), 1u);
    // No clip is current: the edge takes no push and the pointer is left alone.
    EXPECT_FALSE(track(kRightPixel, kRow));
    EXPECT_TRUE(pointer->warps().empty());
    // With no clip current, the stored one can be activated again at once, which the loops above
    // rely on.
    EXPECT_TRUE(maker.activateClip(kId));
}

}  // namespace
