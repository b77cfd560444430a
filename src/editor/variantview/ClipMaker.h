#pragma once
// The cursor clip engine of the variant view. It confines the pointer to one of
// a set of screen rectangles (clips), counts the user's pushes against the exit
// edges of the active clip, bounces the pointer back from an edge until its push
// counter is full and then tells its listeners that the edge was pushed through.
// The strategies draw the counters as push gauges on the edges.

#include "model/InstanceCounter.h"
#include "platform/Types.h"

#include <vector>

using platform::COLORREF;
using platform::TRect;

// Told when the pointer was pushed through an exit edge of the current clip.
class TClipMakerListener {
public:
    virtual void edgePushed(int clipId, int directionKey, bool sameRowOnly) = 0;
    virtual ~TClipMakerListener() = default;
};

// Hit rectangle of a row or menu item: right and bottom exclusive.
class TRectWithCheck {
public:
    TRectWithCheck() = default;
    TRectWithCheck(int left, int top, int right, int bottom) : left(left), top(top), right(right), bottom(bottom) {}

    bool contains(int x, int y) const { return left <= x && x < right && top <= y && y < bottom; }
    bool operator==(const TRectWithCheck& other) const
    {
        return left == other.left && top == other.top && right == other.right && bottom == other.bottom;
    }

    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;

private:
    [[no_unique_address]] TInstanceCounter<"TRectWithCheck"> m_instances;
};

class TClipMaker {
public:
    // Direction keys: the edge a push leaves by.
    static constexpr int kRightEdge = 0;
    static constexpr int kLeftEdge = 1;
    // A counter that reaches this passes the push.
    static constexpr int kPassLevel = 255;
    // Colour of an edge that takes no pushes.
    static constexpr COLORREF kIdleEdgeColor = 0x808080;

    // One exit edge of a clip with its push counter.
    class TDirection {
    public:
        TDirection(int key, int start, int step, bool sameRowOnly)
            : key(key), start(start), counter(start), step(step), sameRowOnly(sameRowOnly)
        {
        }

        int key;
        int start;
        int counter;
        int step;
        // A push counts only while the pointer stays on the row of the previous
        // tracking call; handed to the listeners when the push passes.
        bool sameRowOnly;

    private:
        [[no_unique_address]] TInstanceCounter<"TClipMaker::TDirection"> m_instances;
    };

    class TOneClip {
    public:
        TOneClip(int id, int left, int top, int right, int bottom) : id(id), rect{left, top, right, bottom} {}
        TOneClip(int id, int left, int top, int right, int bottom, const std::vector<TDirection>& directions)
            : id(id), rect{left, top, right, bottom}, directions(directions)
        {
        }

        int id;
        TRect rect;  // screen pixels, right and bottom exclusive
        std::vector<TDirection> directions;

    private:
        [[no_unique_address]] TInstanceCounter<"TClipMaker::TOneClip"> m_instances;
    };

    // While it lives the clips are laid out and activated as ever but the pointer
    // is not confined: keys drive the strategies, and the hand keeps its pointer.
    // At its end the active clip is forgotten, so a later press confines again.
    class TWithoutConfinement {
    public:
        explicit TWithoutConfinement(TClipMaker& clips);
        ~TWithoutConfinement();
        TWithoutConfinement(const TWithoutConfinement&) = delete;
        TWithoutConfinement& operator=(const TWithoutConfinement&) = delete;

    private:
        TClipMaker& clips;
        bool wasConfining;
    };

    TClipMaker() = default;

    // Each replaces a clip of the same id.
    void addClip(int id, int left, int top, int right, int bottom);
    void addClipWithDirection(int id, int left, int top, int right, int bottom, const TDirection& direction);
    void addClipWithDirections(int id, int left, int top, int right, int bottom,
                               const std::vector<TDirection>& directions);
    void removeClip(int id);
    // Removes every clip, the active one too; the confinement and the listeners stay.
    void clearClips();
    // Confines the pointer to the clip and restarts its counters. False, with
    // nothing done, for an unknown id or a clip that is active and untouched.
    bool activateClip(int id);
    // Confines the pointer to the whole desktop.
    void releaseClip();
    TRect getCurrentRect() const { return currentClip.rect; }

    // One mouse move (fromTimer false) or view-timer tick (true): counts a push at
    // an exit edge, bounces or passes the pointer, or resets the counters when the
    // pointer left the edges. atEdge: a push was counted, passed or reset. Returns
    // true when the pointer was bounced, passed or the counters were reset.
    bool trackCursor(bool& atEdge, bool fromTimer);
    // Demonstration mode: a pointer on an exit edge passes at once, counters untouched.
    bool passIfAtEdge(int x, int y);
    // Counters of the current clip back to their start; true when one changed.
    bool resetCounters();
    bool resetSameRowCounters();

    COLORREF getEdgeColor(int directionKey) const;
    COLORREF getFirstEdgeColor() const;
    // 100 at the counter's start, 0 at the pass; 0 for a missing direction.
    int remainingPushPercent(int directionKey) const;

    void removeListener(TClipMakerListener* listener);
    // Forgets the listeners and the current clip; the clips and the confinement stay.
    void dropListeners();

    std::vector<TOneClip> clips;
    // A copy of the active clip holding the live counters (id -1: none active).
    TOneClip currentClip{-1, 0, 0, 0, 0};
    std::vector<TClipMakerListener*> listeners;  // told in order; not owned
    int lastX = 0;
    int lastY = 0;
    int wiggle = 1;        // the next vertical bounce step
    bool bounced = false;  // the last tracking call moved the pointer back from an edge
    bool confining = true; // activateClip confines the pointer (off inside TWithoutConfinement)

private:
    TDirection* currentDirection(int key);
    const TDirection* currentDirection(int key) const;
    bool pushDirection(TDirection& direction);
    void tellListeners(int clipId, int directionKey, bool sameRowOnly);
    int bounceRow(int landingX, int y, const TRect& rect);
    bool resetCountersWhere(bool sameRowOnly);

    [[no_unique_address]] TInstanceCounter<"TClipMaker"> m_instances;
};
