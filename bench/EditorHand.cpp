#include "EditorHand.h"

#include <algorithm>
#include <thread>

namespace bench_support {

namespace {

using namespace std::chrono_literals;

constexpr const char* kEditorTitle = "Motive Editor";
// The first card's upper staff, in the main window (as bench/idle.sh presses it).
constexpr int kCardX = 400;
constexpr int kCardY = 430;

// The candidate view's geometry (src/editor/variantview/NoteVariantStrategy.h).
constexpr int kInnerEdge = 239;  // the middle line, from the view's left
constexpr int kStartOffsetFromMiddle = 50;
constexpr int kViewHalfHeight = 225;
constexpr int kLowestPitch = 13;
constexpr int kHighestPitch = 34;
constexpr int rowTop(int pitch)
{
    return 677 - 19 * pitch;
}
// The column by the middle line where a half shows its candidates.
constexpr int kColumnFromMiddle = 15;

constexpr int kPushStep = 6;
constexpr int kMostPushes = 80;

void pause(std::chrono::milliseconds time)
{
    std::this_thread::sleep_for(time);
}

// A candidate's cells are coloured (pink, lavender, the entered note's cyan); the
// rows without one are white, or the current half's cream, with grey lines.
bool coloured(std::uint32_t pixel)
{
    const int r = static_cast<int>(pixel >> 16 & 0xFF);
    const int g = static_cast<int>(pixel >> 8 & 0xFF);
    const int b = static_cast<int>(pixel & 0xFF);
    return std::max({r, g, b}) - std::min({r, g, b}) > 30;
}

}  // namespace

bool EditorHand::waitForEditor(bool shown, std::chrono::milliseconds limit)
{
    const auto until = Clock::now() + limit;
    for (;;) {
        const auto editor = m_hand.windowOf(static_cast<std::uint32_t>(m_program.pid()), kEditorTitle);
        if (editor.has_value() == shown) {
            if (editor)
                m_editor = *editor;
            return true;
        }
        if (Clock::now() > until)
            return false;
        pause(20ms);
    }
}

bool EditorHand::pressOnCard(std::string& reason)
{
    const ScreenRect& main = m_program.mainWindow();
    m_hand.moveTo(main.x + kCardX, main.y + kCardY);
    m_hand.sync();
    pause(50ms);
    m_hand.button(true);
    if (!waitForEditor(true, 5s)) {
        m_hand.button(false);
        reason = "a press on the first card opened no editor window";
        return false;
    }
    // The editor puts the pointer at the start of its strip once it shows.
    pause(300ms);
    if (!m_viewOffset) {
        const XcbHand::Point pointer = m_hand.pointer();
        const XcbHand::Point view{pointer.x - (kInnerEdge + 1 - kStartOffsetFromMiddle), pointer.y - kViewHalfHeight};
        if (view.x < m_editor.x || view.y < m_editor.y || view.x + 2 * (kInnerEdge + 1) > m_editor.x + m_editor.width) {
            reason = "the pointer is not where the editor puts it at its first show";
            return false;
        }
        m_viewOffset = XcbHand::Point{view.x - m_editor.x, view.y - m_editor.y};
    }
    return true;
}

bool EditorHand::release(bool standing, std::string& reason)
{
    m_hand.button(false);
    m_hand.sync();
    pause(300ms);
    if (standing && !waitForEditor(true, 1s)) {
        reason = "the editor did not stay open after a release before any pass";
        return false;
    }
    return true;
}

int EditorHand::middleX() const
{
    return m_editor.x + m_viewOffset->x + kInnerEdge;
}

int EditorHand::rowMiddleY(int pitch) const
{
    return m_editor.y + m_viewOffset->y + rowTop(pitch) + 9;
}

int EditorHand::pointerHalf()
{
    return m_hand.pointer().x <= middleX() ? 0 : 1;
}

int EditorHand::pointerRow()
{
    const int y = m_hand.pointer().y - (m_editor.y + m_viewOffset->y);
    return std::clamp(kHighestPitch - (y - rowTop(kHighestPitch)) / 19, kLowestPitch, kHighestPitch);
}

std::vector<int> EditorHand::candidateRows(int half)
{
    const int column = middleX() + (half == 0 ? -kColumnFromMiddle : kColumnFromMiddle);
    const int top = rowMiddleY(kHighestPitch);
    const ScreenRect area{column - 5, top, 11, rowMiddleY(kLowestPitch) - top + 1};
    const std::vector<std::uint32_t> pixels = m_hand.pixels(area);
    std::vector<int> rows;
    if (pixels.empty())
        return rows;
    for (int pitch = kHighestPitch; pitch >= kLowestPitch; --pitch) {
        const auto line = static_cast<std::size_t>(rowMiddleY(pitch) - top) * static_cast<std::size_t>(area.width);
        // Three points across the column: a drawn arrow or hatch hides at most one.
        const int votes = coloured(pixels[line]) + coloured(pixels[line + 5]) + coloured(pixels[line + 10]);
        if (votes >= 2)
            rows.push_back(pitch);
    }
    return rows;
}

EditorHand::Clock::time_point EditorHand::clickOnRow(int half, int pitch)
{
    // Clear of the note menu, which stands beside the entered note further out.
    constexpr int kFromMiddle = 40;
    m_hand.moveTo(middleX() + (half == 0 ? -kFromMiddle : kFromMiddle), rowMiddleY(pitch));
    m_hand.sync();
    pause(30ms);
    m_hand.button(true);
    const auto pressed = Clock::now();
    pause(50ms);
    m_hand.button(false);
    m_hand.sync();
    return pressed;
}

void EditorHand::moveOnRow(int half, int pitch, int fromMiddle)
{
    m_hand.moveTo(middleX() + (half == 0 ? -fromMiddle : fromMiddle), rowMiddleY(pitch));
    m_hand.sync();
    pause(50ms);
}

bool EditorHand::openByKey(std::string& reason)
{
    constexpr std::uint32_t kReturnKeysym = 0xff0d;  // XK_Return
    if (!m_hand.typeKey(kReturnKeysym)) {
        reason = "the keyboard has no Return key";
        return false;
    }
    m_hand.sync();
    if (!waitForEditor(true, 5s)) {
        reason = "Return on the staff opened no editor window";
        return false;
    }
    pause(300ms);
    return true;
}

std::optional<EditorHand::Clock::time_point> EditorHand::keyOntoRow(bool up, std::string& reason)
{
    constexpr std::uint32_t kUpKeysym = 0xff52;    // XK_Up
    constexpr std::uint32_t kDownKeysym = 0xff54;  // XK_Down
    const auto pressed = Clock::now();
    if (!m_hand.typeKey(up ? kUpKeysym : kDownKeysym)) {
        reason = "the keyboard has no arrow keys";
        return std::nullopt;
    }
    return pressed;
}

EditorHand::Clock::time_point EditorHand::ctrlMoveOntoRow(int pitch)
{
    const int x = m_hand.pointer().x;
    m_hand.control(true);
    m_hand.sync();
    pause(30ms);
    m_hand.moveTo(x, rowMiddleY(pitch));
    const auto moved = Clock::now();
    pause(80ms);
    m_hand.control(false);
    m_hand.sync();
    pause(20ms);
    m_hand.moveTo(x, rowMiddleY(pitch) + 1);
    m_hand.sync();
    return moved;
}

// A move beyond the strip's edge by the middle line is a push: the program brings the
// pointer back onto the edge and then bounces it back a pixel or two, or, once the
// pushes have filled the edge's gauge, passes it two pixels beyond. Each push waits
// until the pointer rests again, so that the push that passed is known.
std::optional<EditorHand::Clock::time_point> EditorHand::passFrom(int half, std::string& reason)
{
    constexpr auto kAtRest = 15ms;
    const int direction = half == 0 ? 1 : -1;
    m_hand.moveTo(middleX() - direction * 3, m_hand.pointer().y);
    m_hand.sync();
    pause(50ms);
    for (int push = 0; push < kMostPushes; ++push) {
        const int unanswered = m_hand.pointer().x + direction * kPushStep;
        m_hand.moveBy(direction * kPushStep, 0);
        const auto pushed = Clock::now();
        int x = unanswered;
        auto since = Clock::now();
        while (Clock::now() - pushed < 1s) {
            pause(1ms);
            const int now = m_hand.pointer().x;
            if (now != x) {
                x = now;
                since = Clock::now();
            } else if (x != unanswered && x != middleX() && Clock::now() - since >= kAtRest) {
                break;
            }
        }
        if (x == unanswered || x == middleX()) {
            reason = "the program answered no push against the middle edge";
            return std::nullopt;
        }
        if (direction * (x - middleX()) > 0)
            return pushed;
    }
    reason = "no pass after " + std::to_string(kMostPushes) + " pushes against the middle edge";
    return std::nullopt;
}

}  // namespace bench_support
