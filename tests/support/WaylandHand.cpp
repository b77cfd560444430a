#include "support/WaylandHand.h"

#include "platform/wayland/WaylandRegistry.h"

#include "support/RemoteDesktopPointer.h"
#include "support/WlrVirtualPointer.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QScreen>

#include <wayland-client.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <vector>

namespace testing_support {

namespace {

struct Compositor {
    const char* name;
    const char* program;
};

const Compositor* findCompositor(const std::string& name)
{
    static const Compositor known[] = {{"sway", "sway"}, {"sway-default", "sway"}, {"mutter", "mutter"}};
    for (const Compositor& compositor : known)
        if (name == compositor.name)
            return &compositor;
    return nullptr;
}

bool installed(const std::string& program)
{
    return std::system(("command -v " + program + " >/dev/null 2>&1").c_str()) == 0;
}

std::unique_ptr<WaylandPointer> pointerOf(const std::string& compositor)
{
    if (compositor == "sway" || compositor == "sway-default")
        return std::make_unique<WlrVirtualPointer>();
    if (compositor == "mutter")
        return std::make_unique<RemoteDesktopPointer>();
    return nullptr;
}

}  // namespace

std::string waylandCompositor()
{
    const char* name = std::getenv("MOTIVO_WAYLAND_COMPOSITOR");
    return name ? name : "";
}

int runUnderWayland(const std::string& testName, const std::string& compositor)
{
    const std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
    const std::string command = std::string("sh '") + MOTIVO_SOURCE_DIR + "/tests/support/under-wayland-compositor.sh' "
                                + compositor + " env QT_QPA_PLATFORM=wayland MOTIVO_WAYLAND_CHILD=1"
                                + " MOTIVO_WAYLAND_COMPOSITOR=" + compositor
                                + " ASAN_OPTIONS=\"${ASAN_OPTIONS:-detect_leaks=0}\" '" + self
                                + "' --gtest_filter='" + testName + "'";
    return std::system(command.c_str());
}

void rerunUnderWayland(const std::string& compositor)
{
    if (std::getenv("MOTIVO_WAYLAND_CHILD"))
        FAIL() << "the child did not get the wayland platform";
    const Compositor* known = findCompositor(compositor);
    ASSERT_NE(known, nullptr) << "no compositor " << compositor;
    if (!installed(known->program))
        GTEST_SKIP() << known->program << " is not installed";
    if (compositor == "mutter" && !installed("dbus-run-session"))
        GTEST_SKIP() << "dbus-run-session is not installed: mutter needs a session bus of its own";
    const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
    EXPECT_EQ(runUnderWayland(std::string(test->test_suite_name()) + "." + test->name(), compositor), 0);
}

std::set<std::string> waylandGlobals()
{
    std::set<std::string> names;
    wl_display* display = wl_display_connect(nullptr);
    if (display == nullptr)
        return names;
    for (const std::string& name : platform::WaylandRegistry(display, false).interfaces())
        names.insert(name);
    wl_display_disconnect(display);
    return names;
}

WaylandHand::WaylandHand() : WaylandHand(pointerOf(waylandCompositor()))
{
    if (!m_pointer)
        m_reason = "no hand for the compositor '" + waylandCompositor() + "' (MOTIVO_WAYLAND_COMPOSITOR)";
}

WaylandHand::WaylandHand(std::unique_ptr<WaylandPointer> pointer) : m_pointer(std::move(pointer)) {}

WaylandHand::~WaylandHand() = default;

std::string WaylandHand::reason() const
{
    return m_pointer ? m_pointer->reason() : m_reason;
}

void WaylandHand::moveBy(double dx, double dy)
{
    if (available())
        m_pointer->moveBy(dx, dy);
}

void WaylandHand::press()
{
    if (available())
        m_pointer->leftButton(true);
}

void WaylandHand::release()
{
    if (available())
        m_pointer->leftButton(false);
}

void WaylandHand::key(unsigned code, bool down)
{
    if (available())
        m_pointer->key(code, down);
}

bool WaylandHand::moveAndWait(double dx, double dy, int milliseconds)
{
    const int before = deliveries();
    moveBy(dx, dy);
    const bool delivered = waitFor([&] { return deliveries() != before; }, milliseconds);
    pump(5);  // a later event already on its way lands too
    return delivered;
}

bool WaylandHand::enter(int milliseconds)
{
    if (!available())
        return false;
    if (over())
        return true;
    // The screen's middle first (a tiling compositor fills the screen, others
    // may centre a first window), then a grid over the whole screen from the top
    // left corner outwards (where mutter puts one). Each try starts from that
    // corner, where any move against the edges leaves the pointer.
    const QSize screen = QGuiApplication::primaryScreen()->geometry().size();
    constexpr int kStep = 64;
    std::vector<QPoint> grid;
    for (int y = kStep / 2; y < screen.height(); y += kStep)
        for (int x = kStep / 2; x < screen.width(); x += kStep)
            grid.emplace_back(x, y);
    std::stable_sort(grid.begin(), grid.end(),
                     [](QPoint a, QPoint b) { return std::max(a.x(), a.y()) < std::max(b.x(), b.y()); });
    std::vector<QPoint> tries{QPoint(screen.width() / 2, screen.height() / 2)};
    tries.insert(tries.end(), grid.begin(), grid.end());
    QElapsedTimer clock;
    clock.start();
    for (std::size_t i = 0; !over() && clock.elapsed() < milliseconds; i = (i + 1) % tries.size()) {
        moveBy(-2.0 * screen.width(), -2.0 * screen.height());
        moveBy(tries[i].x(), tries[i].y());
        waitFor([this] { return over() != nullptr; }, 150);
    }
    return over() != nullptr;
}

bool WaylandHand::moveTo(const QPoint& target, int milliseconds)
{
    QElapsedTimer clock;
    clock.start();
    while (available() && clock.elapsed() < milliseconds) {
        if (!over() && !enter(static_cast<int>(milliseconds - clock.elapsed())))
            return false;
        const QPointF delta = QPointF(target) - lastPositionF();
        if (qAbs(delta.x()) < 0.5 && qAbs(delta.y()) < 0.5)
            return true;
        // A move that Qt never reports took the pointer off our windows (or
        // arrived late): the next round starts over from what Qt says.
        if (!moveAndWait(delta.x(), delta.y(), 2000) && over())
            lostTheWindow();
    }
    return false;
}

QPoint WaylandHand::realPosition(const QPoint& expected)
{
    // The compositor tells where the pointer is only by a move, so the hand
    // nudges it one pixel right and back, in turn, and reads where Qt reports it.
    // The program's letting go comes by another way, so a nudge may reach the
    // compositor first: spent on the pointer still held (nothing is reported), or
    // moving it from where it was held before the compositor puts it back, which
    // it does without a report; only a nudge after that tells. A pointer never put
    // back goes on reporting around where it was held.
    QPoint found = lastPosition();
    int step = 1;
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < 10000) {
        const int before = deliveries();
        moveBy(step, 0);
        if (!waitFor([&] { return deliveries() > before; }, 500))
            continue;
        pump(5);  // a later report already on its way lands too
        found = lastPosition() - QPoint(step, 0);
        if (found == expected)
            return found;
        step = -step;
    }
    return found;
}

}  // namespace testing_support
