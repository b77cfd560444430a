#pragma once
// A hand on a real X server for tests: mouse buttons through the XTest extension,
// waits that let the window system deliver, and a test that runs itself again in a
// child under Xvfb when the run it is in uses another platform.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QCursor>
#include <QGuiApplication>
#include <QPixmap>
#include <QPoint>
#include <QScreen>

#include <dlfcn.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>

#include <unistd.h>

namespace testing_support {

inline bool onX11()
{
    return QGuiApplication::platformName() == QLatin1String("xcb");
}

// Runs the named test of this program in a child under Xvfb (1280 x 1024); the
// child's exit status is the result. The X11 platform's own libraries keep memory
// to the end, so the child looks for leaks only when the caller asked for it.
inline int runUnderXvfb(const std::string& testName)
{
    const std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
    // Test programs run side by side: each looks for a free display from a number
    // of its own, so two never race for the same one.
    const std::string firstDisplay = std::to_string(100 + ::getpid() % 20000);
    const std::string command = "xvfb-run -a -n " + firstDisplay
                                + " -s '-screen 0 1280x1024x24' env QT_QPA_PLATFORM=xcb MOTIVO_X11_CHILD=1"
                                " ASAN_OPTIONS=\"${ASAN_OPTIONS:-detect_leaks=0}\" '"
        + self + "' --gtest_filter='" + testName + "'";
    return std::system(command.c_str());
}

// The body of a test off X11: the current test run again under Xvfb, its result
// taken as this run's; skipped where xvfb-run is missing. A child that still is
// not on X11 fails rather than starting another child. The caller returns after it.
inline void rerunUnderXvfb()
{
    if (std::getenv("MOTIVO_X11_CHILD"))
        FAIL() << "the child did not get the xcb platform";
    if (std::system("command -v xvfb-run >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "xvfb-run is not installed";
    const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
    EXPECT_EQ(runUnderXvfb(std::string(test->test_suite_name()) + "." + test->name()), 0);
}

// Lets the window system deliver what was sent.
inline void pump(int milliseconds)
{
    QElapsedTimer clock;
    clock.start();
    do {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 2);
    } while (clock.elapsed() < milliseconds);
}

// Moves the real pointer there and lets the events settle.
inline void handTo(const QPoint& at, int settle = 4)
{
    QCursor::setPos(at);
    pump(settle);
}

// Pushes the real pointer toward the point `at` gives until done holds (at most
// 10 s); whether it came to hold.
inline bool pushHandUntil(const std::function<QPoint()>& at, const std::function<bool()>& done)
{
    QElapsedTimer clock;
    clock.start();
    while (!done() && clock.elapsed() < 10000)
        handTo(at(), 3);
    return done();
}

// The whole screen into the folder MOTIVO_SCREENSHOT_DIR names, when it does.
inline void screenshot(const std::string& name)
{
    const char* folder = std::getenv("MOTIVO_SCREENSHOT_DIR");
    if (folder == nullptr)
        return;
    QGuiApplication::primaryScreen()->grabWindow(0).save(QString::fromStdString(std::string(folder) + "/" + name));
}

// Pumps until the condition holds or the time is up; the condition's last answer.
// The default is generous: a loaded machine (a parallel, sanitized test run) can
// take seconds to deliver a press.
inline bool waitFor(const std::function<bool()>& done, int milliseconds = 10000)
{
    QElapsedTimer clock;
    clock.start();
    while (!done() && clock.elapsed() < milliseconds)
        pump(2);
    return done();
}

// The left mouse button pressed and released as a hand does. The libraries are
// loaded at run time so that the tests need no X headers.
class XTestButtons {
public:
    XTestButtons()
    {
        x11 = dlopen("libX11.so.6", RTLD_NOW);
        xtest = dlopen("libXtst.so.6", RTLD_NOW);
        if (!x11 || !xtest)
            return;
        openDisplay = reinterpret_cast<OpenDisplay>(dlsym(x11, "XOpenDisplay"));
        closeDisplay = reinterpret_cast<CloseDisplay>(dlsym(x11, "XCloseDisplay"));
        flush = reinterpret_cast<Flush>(dlsym(x11, "XFlush"));
        fakeButton = reinterpret_cast<FakeButton>(dlsym(xtest, "XTestFakeButtonEvent"));
        if (openDisplay && closeDisplay && flush && fakeButton)
            display = openDisplay(nullptr);
    }
    ~XTestButtons()
    {
        if (display)
            closeDisplay(display);
        if (xtest)
            dlclose(xtest);
        if (x11)
            dlclose(x11);
    }
    XTestButtons(const XTestButtons&) = delete;
    XTestButtons& operator=(const XTestButtons&) = delete;

    bool available() const { return display != nullptr; }
    void left(bool down)
    {
        fakeButton(display, 1, down ? 1 : 0, 0);
        flush(display);
    }

private:
    using OpenDisplay = void* (*)(const char*);
    using CloseDisplay = int (*)(void*);
    using Flush = int (*)(void*);
    using FakeButton = int (*)(void*, unsigned, int, unsigned long);

    void* x11 = nullptr;
    void* xtest = nullptr;
    void* display = nullptr;
    OpenDisplay openDisplay = nullptr;
    CloseDisplay closeDisplay = nullptr;
    Flush flush = nullptr;
    FakeButton fakeButton = nullptr;
};

}  // namespace testing_support
