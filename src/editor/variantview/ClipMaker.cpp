#include "editor/variantview/ClipMaker.h"

#include "editor/drawing/Glyphs.h"

#include "platform/qt/PointerConfinement.h"

#include <algorithm>
#include <cstddef>

void TClipMaker::addClip(int id, int left, int top, int right, int bottom)
{
    removeClip(id);
    clips.emplace_back(id, left, top, right, bottom);
}

void TClipMaker::addClipWithDirection(int id, int left, int top, int right, int bottom, const TDirection& direction)
{
    addClipWithDirections(id, left, top, right, bottom, {direction});
}

void TClipMaker::addClipWithDirections(int id, int left, int top, int right, int bottom,
                                       const std::vector<TDirection>& directions)
{
    removeClip(id);
    clips.emplace_back(id, left, top, right, bottom, directions);
}

void TClipMaker::removeClip(int id)
{
    const auto found = std::find_if(clips.begin(), clips.end(), [id](const TOneClip& clip) { return clip.id == id; });
    if (found != clips.end())
        clips.erase(found);
}

namespace {

bool sameDirection(const TClipMaker::TDirection& a, const TClipMaker::TDirection& b)
{
    return a.key == b.key && a.start == b.start && a.counter == b.counter && a.step == b.step
        && a.sameRowOnly == b.sameRowOnly;
}

// Moved counters count as a difference, so activating a pushed clip restarts it.
bool clipDiffers(const TClipMaker::TOneClip& a, const TClipMaker::TOneClip& b)
{
    return a.id != b.id || a.rect != b.rect
        || !std::equal(a.directions.begin(), a.directions.end(), b.directions.begin(), b.directions.end(),
                       sameDirection);
}

}  // namespace

bool TClipMaker::activateClip(int id)
{
    const auto found = std::find_if(clips.begin(), clips.end(), [id](const TOneClip& clip) { return clip.id == id; });
    if (found == clips.end() || !clipDiffers(currentClip, *found))
        return false;
    if (confining)
        platform::clipCursor(found->rect);
    currentClip = *found;
    return true;
}

TClipMaker::TWithoutConfinement::TWithoutConfinement(TClipMaker& clips) : clips(clips), wasConfining(clips.confining)
{
    clips.confining = false;
}

TClipMaker::TWithoutConfinement::~TWithoutConfinement()
{
    clips.confining = wasConfining;
    if (wasConfining)
        clips.currentClip = TOneClip{-1, 0, 0, 0, 0};
}

void TClipMaker::releaseClip()
{
    platform::releaseCursorClip();
}

TClipMaker::TDirection* TClipMaker::currentDirection(int key)
{
    for (TDirection& direction : currentClip.directions)
        if (direction.key == key)
            return &direction;
    return nullptr;
}

const TClipMaker::TDirection* TClipMaker::currentDirection(int key) const
{
    for (const TDirection& direction : currentClip.directions)
        if (direction.key == key)
            return &direction;
    return nullptr;
}

void TClipMaker::tellListeners(int clipId, int directionKey, bool sameRowOnly)
{
    // By index: a listener may exchange the listeners (the view swaps strategies
    // on a half switch) while it is being told.
    for (std::size_t i = 0; i < listeners.size(); ++i)
        listeners[i]->edgePushed(clipId, directionKey, sameRowOnly);
}

bool TClipMaker::pushDirection(TDirection& direction)
{
    direction.counter += direction.step;
    if (direction.counter < kPassLevel)
        return false;
    // A listener may activate another clip, which replaces the direction: nothing
    // of it is read after the listeners were told.
    tellListeners(currentClip.id, direction.key, direction.sameRowOnly);
    return true;
}

int TClipMaker::bounceRow(int landingX, int y, const TRect& rect)
{
    const int step = y == rect.top ? 1 : y == rect.bottom - 1 ? -1 : wiggle;
    wiggle = -step;
    // Landing on the last recorded position would look like no move at all.
    if (landingX == lastX && y + step == lastY) {
        wiggle = -wiggle;
        return y;
    }
    return y + step;
}

bool TClipMaker::trackCursor(bool& atEdge, bool fromTimer)
{
    atEdge = false;
    const platform::ScreenPoint pointer = platform::cursorPos();
    const int x = pointer.x;
    int y = pointer.y;
    // The move a bounce's warp causes never arrives here (the pointer layer drops
    // warp echoes), so the call after a bounce is the user's next move and counts.
    bounced = false;
    bool mayReset = true;
    bool changed = false;
    // A copy: a listener told of a pass may activate another clip.
    const TRect rect = currentClip.rect;

    if (TDirection* right = currentDirection(kRightEdge)) {
        // A mouse move takes the column before the edge as the edge too; a tick only
        // reaches the edge itself, since the pointer rests where the last bounce left it.
        if (x == rect.right - 1 || (!fromTimer && x == rect.right - 2)) {
            if ((right->sameRowOnly && y != lastY) || !pushDirection(*right)) {
                y = bounceRow(x - 1, y, rect);
                platform::setCursorPos({x - 1, y});
                bounced = true;
            } else {
                platform::setCursorPos({x + 2, y});
                changed = true;
            }
            atEdge = true;
        } else if ((!fromTimer && x == rect.right - 3) || (fromTimer && x == rect.right - 2)) {
            mayReset = false;
        }
    }
    // After a pass the clip may be another one: its edges wait for the next call.
    if (TDirection* left = changed ? nullptr : currentDirection(kLeftEdge)) {
        if (x == rect.left || (!fromTimer && x == rect.left + 1)) {
            if ((left->sameRowOnly && y != lastY) || !pushDirection(*left)) {
                y = bounceRow(x + 1, y, rect);
                platform::setCursorPos({x + 1, y});
                bounced = true;
            } else {
                platform::setCursorPos({x - 2, y});
                changed = true;
            }
            atEdge = true;
        } else if ((!fromTimer && x == rect.left + 2) || (fromTimer && x == rect.left + 1)) {
            mayReset = false;
        }
    }

    lastX = x;
    lastY = y;
    if (!bounced && mayReset && resetCounters()) {
        changed = true;
        atEdge = true;
    }
    return bounced || changed;
}

bool TClipMaker::passIfAtEdge(int x, int /*y*/)
{
    // Both edges are judged on the clip current at the call, before any listener
    // activates another one.
    const int id = currentClip.id;
    const TRect rect = currentClip.rect;
    const TDirection* right = currentDirection(kRightEdge);
    const TDirection* left = currentDirection(kLeftEdge);
    const bool passRight = right && x == rect.right - 1;
    const bool passLeft = left && x == rect.left;
    const bool rightSameRow = right && right->sameRowOnly;
    const bool leftSameRow = left && left->sameRowOnly;
    if (passRight)
        tellListeners(id, kRightEdge, rightSameRow);
    if (passLeft)
        tellListeners(id, kLeftEdge, leftSameRow);
    return passRight || passLeft;
}

bool TClipMaker::resetCountersWhere(bool sameRowOnly)
{
    bool changed = false;
    for (TDirection& direction : currentClip.directions) {
        if ((!sameRowOnly || direction.sameRowOnly) && direction.counter != direction.start) {
            direction.counter = direction.start;
            changed = true;
        }
    }
    return changed;
}

bool TClipMaker::resetCounters()
{
    return resetCountersWhere(false);
}

bool TClipMaker::resetSameRowCounters()
{
    return resetCountersWhere(true);
}

namespace {

// The counter overshoots 255 on the push that passes; the gauge then stays white.
COLORREF greyOf(int level)
{
    return greyColor(static_cast<std::uint8_t>(std::clamp(level, 0, 255)));
}

}  // namespace

COLORREF TClipMaker::getEdgeColor(int directionKey) const
{
    const TDirection* direction = currentDirection(directionKey);
    return direction ? greyOf(direction->counter) : kIdleEdgeColor;
}

COLORREF TClipMaker::getFirstEdgeColor() const
{
    return currentClip.directions.empty() ? kIdleEdgeColor : greyOf(currentClip.directions.front().counter);
}

int TClipMaker::remainingPushPercent(int directionKey) const
{
    const TDirection* direction = currentDirection(directionKey);
    if (!direction || direction->start >= kPassLevel)
        return 0;
    // Single precision as the gauges were tuned with: a start of 0 gives 100, not 99.
    const float onePercent = static_cast<float>(kPassLevel - direction->start) * 0.01f;
    return static_cast<int>(static_cast<float>(kPassLevel - direction->counter) / onePercent);
}

void TClipMaker::removeListener(TClipMakerListener* listener)
{
    listeners.erase(std::remove(listeners.begin(), listeners.end(), listener), listeners.end());
}

void TClipMaker::clearClips()
{
    clips.clear();
    currentClip.id = -1;
    currentClip.directions.clear();
}

void TClipMaker::dropListeners()
{
    listeners.clear();
    currentClip.id = -1;
    // Without a current clip no edge takes pushes.
    currentClip.directions.clear();
}
