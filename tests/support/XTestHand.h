#pragma once
// A hand on a real X server for tests (XTestHand, a Hand): mouse buttons and keys
// through the XTest extension, the waits that let the window system deliver
// (EventWaits.h), and a test that runs itself again in a child under Xvfb when the
// run it is in uses another platform.

#include "support/EventWaits.h"
#include "support/Hand.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QCursor>
#include <QGuiApplication>
#include <QPixmap>
#include <QPoint>
#include <QRect>
#include <QScreen>

#include <dlfcn.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <unistd.h>

namespace testing_support {

inline bool onX11()
{
    return QGuiApplication::platformName() == QLatin1String("xcb");
}

// The window managers a test can run under: the program that must be installed
// and the command that starts it on the display in DISPLAY: a light one and GNOME's
// (which wants a session bus of its own).
struct WindowManager {
    const char* name;
    const char* program;
    const char* command;
    const char* splash = "";  // a window it shows at its start over the screen, waited out
};

inline const WindowManager* findWindowManager(const std::string& name)
{
    static const WindowManager known[] = {
        {"openbox", "openbox", "openbox"},
        {"mutter", "mutter", "dbus-run-session -- mutter --x11 --replace --sm-disable"},
        {"kwin", "kwin_x11", "dbus-run-session -- kwin_x11 --replace"},
        {"icewm", "icewm", "icewm"},
        {"fvwm", "fvwm", "fvwm", "FvwmBanner"},
    };
    for (const WindowManager& manager : known)
        if (name == manager.name)
            return &manager;
    return nullptr;
}

// Runs the named test of this program in a child under Xvfb (1280 x 1024); the
// child's exit status is the result. With a window manager named, it takes the
// screen first (tests/support/under-window-manager.sh). A launcher, when given,
// starts the whole (a private session bus: "dbus-run-session --"). The X11
// platform's own libraries keep memory to the end, so the child looks for leaks
// only when the caller asked for it.
inline int runUnderXvfb(const std::string& testName, const std::string& windowManager = {},
                        const std::string& launcher = {})
{
    const std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
    // Test programs run side by side: each looks for a free display from a number
    // of its own, so two never race for the same one.
    const std::string firstDisplay = std::to_string(100 + ::getpid() % 20000);
    std::string underManager;
    if (const WindowManager* manager = findWindowManager(windowManager))
        underManager = std::string("sh '") + MOTIVO_SOURCE_DIR + "/tests/support/under-window-manager.sh' '"
                       + manager->command + "' " + (*manager->splash ? std::string("--splash ") + manager->splash + " " : "");
    const std::string command = (launcher.empty() ? std::string() : launcher + " ") + "xvfb-run -a -n "
                                + firstDisplay + " -s '-screen 0 1280x1024x24' " + underManager
                                + "env QT_QPA_PLATFORM=xcb MOTIVO_X11_CHILD=1"
                                  " ASAN_OPTIONS=\"${ASAN_OPTIONS:-detect_leaks=0}\" '"
                                + self + "' --gtest_filter='" + testName + "'";
    return std::system(command.c_str());
}

// The body of a test off X11: the current test run again under Xvfb (and the
// named window manager, if any), its result taken as this run's; skipped where
// xvfb-run or the window manager is missing (a launcher as runUnderXvfb's). A
// child that still is not on X11 fails rather than starting another child. The
// caller returns after it.
inline void rerunUnderXvfb(const std::string& windowManager = {}, const std::string& launcher = {})
{
    if (std::getenv("MOTIVO_X11_CHILD"))
        FAIL() << "the child did not get the xcb platform";
    if (std::system("command -v xvfb-run >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "xvfb-run is not installed";
    if (!windowManager.empty()) {
        const WindowManager* manager = findWindowManager(windowManager);
        ASSERT_NE(manager, nullptr) << "no window manager " << windowManager;
        if (std::system(("command -v " + std::string(manager->program) + " >/dev/null 2>&1").c_str()) != 0)
            GTEST_SKIP() << manager->program << " is not installed";
        if (std::system("command -v xprop >/dev/null 2>&1") != 0)
            GTEST_SKIP() << "xprop (x11-utils) is not installed: nothing can tell when the window manager is up";
    }
    const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
    EXPECT_EQ(runUnderXvfb(std::string(test->test_suite_name()) + "." + test->name(), windowManager, launcher), 0);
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

// The X libraries, loaded at run time so that the tests need no X headers, and a
// connection of their own to the display in DISPLAY.
class XLibrary {
public:
    XLibrary()
    {
        x11 = dlopen("libX11.so.6", RTLD_NOW);
        xtest = dlopen("libXtst.so.6", RTLD_NOW);
        if (!x11)
            return;
        openDisplay = symbol<OpenDisplay>(x11, "XOpenDisplay");
        closeDisplay = symbol<CloseDisplay>(x11, "XCloseDisplay");
        flush = symbol<Flush>(x11, "XFlush");
        defaultRoot = symbol<DefaultRoot>(x11, "XDefaultRootWindow");
        translate = symbol<Translate>(x11, "XTranslateCoordinates");
        queryTree = symbol<QueryTree>(x11, "XQueryTree");
        free = symbol<Free>(x11, "XFree");
        raiseWindow = symbol<RaiseWindow>(x11, "XRaiseWindow");
        keycodeOf = symbol<KeycodeOf>(x11, "XKeysymToKeycode");
        sync = symbol<Sync>(x11, "XSync");
        createSimpleWindow = symbol<CreateSimpleWindow>(x11, "XCreateSimpleWindow");
        destroyWindow = symbol<DestroyWindow>(x11, "XDestroyWindow");
        mapRaised = symbol<MapRaised>(x11, "XMapRaised");
        moveWindow = symbol<MoveWindow>(x11, "XMoveWindow");
        configureWindow = symbol<ConfigureWindow>(x11, "XConfigureWindow");
        setInputFocus = symbol<SetInputFocus>(x11, "XSetInputFocus");
        getInputFocus = symbol<GetInputFocus>(x11, "XGetInputFocus");
        internAtom = symbol<InternAtom>(x11, "XInternAtom");
        changeProperty = symbol<ChangeProperty>(x11, "XChangeProperty");
        sendEvent = symbol<SendEvent>(x11, "XSendEvent");
        getWindowAttributes = symbol<GetWindowAttributes>(x11, "XGetWindowAttributes");
        getWindowProperty = symbol<GetWindowProperty>(x11, "XGetWindowProperty");
        if (xtest) {
            fakeButton = symbol<FakeButton>(xtest, "XTestFakeButtonEvent");
            fakeKey = symbol<FakeKey>(xtest, "XTestFakeKeyEvent");
        }
        if (openDisplay && closeDisplay && flush && defaultRoot && translate && queryTree && free && raiseWindow)
            display = openDisplay(nullptr);
    }
    ~XLibrary()
    {
        if (display)
            closeDisplay(display);
        if (xtest)
            dlclose(xtest);
        if (x11)
            dlclose(x11);
    }
    XLibrary(const XLibrary&) = delete;
    XLibrary& operator=(const XLibrary&) = delete;

    using Window = unsigned long;
    using OpenDisplay = void* (*)(const char*);
    using CloseDisplay = int (*)(void*);
    using Flush = int (*)(void*);
    using DefaultRoot = Window (*)(void*);
    using Translate = int (*)(void*, Window, Window, int, int, int*, int*, Window*);
    using QueryTree = int (*)(void*, Window, Window*, Window*, Window**, unsigned*);
    using Free = int (*)(void*);
    using RaiseWindow = int (*)(void*, Window);
    using FakeButton = int (*)(void*, unsigned, int, unsigned long);
    using KeycodeOf = unsigned char (*)(void*, unsigned long);
    using FakeKey = int (*)(void*, unsigned, int, unsigned long);
    using Sync = int (*)(void*, int);
    using CreateSimpleWindow = Window (*)(void*, Window, int, int, unsigned, unsigned, unsigned, unsigned long,
                                          unsigned long);
    using DestroyWindow = int (*)(void*, Window);
    using MapRaised = int (*)(void*, Window);
    using MoveWindow = int (*)(void*, Window, int, int);
    // Xlib's XWindowChanges.
    struct WindowChanges {
        int x, y, width, height, borderWidth;
        Window sibling;
        int stackMode;
    };
    using ConfigureWindow = int (*)(void*, Window, unsigned, WindowChanges*);
    using SetInputFocus = int (*)(void*, Window, int, unsigned long);
    using GetInputFocus = int (*)(void*, Window*, int*);
    using InternAtom = unsigned long (*)(void*, const char*, int);
    using ChangeProperty = int (*)(void*, Window, unsigned long, unsigned long, int, int, const unsigned char*, int);
    using GetWindowProperty = int (*)(void*, Window, unsigned long, long, long, int, unsigned long, unsigned long*,
                                      int*, unsigned long*, unsigned long*, unsigned char**);
    // Xlib's XClientMessageEvent, in an XEvent's room.
    union Event {
        struct {
            int type;
            unsigned long serial;
            int sendEvent;
            void* display;
            Window window;
            unsigned long messageType;
            int format;
            long data[5];
        } clientMessage;
        long pad[24];
    };
    using SendEvent = int (*)(void*, Window, int, long, Event*);
    // Xlib's XWindowAttributes.
    struct WindowAttributes {
        int x, y, width, height, borderWidth, depth;
        void* visual;
        Window root;
        int windowClass, bitGravity, winGravity, backingStore;
        unsigned long backingPlanes, backingPixel;
        int saveUnder;
        unsigned long colormap;
        int mapInstalled;
        int mapState;
        long allEventMasks, yourEventMask, doNotPropagateMask;
        int overrideRedirect;
        void* screen;
    };
    using GetWindowAttributes = int (*)(void*, Window, WindowAttributes*);

    void* display = nullptr;
    OpenDisplay openDisplay = nullptr;
    CloseDisplay closeDisplay = nullptr;
    Flush flush = nullptr;
    DefaultRoot defaultRoot = nullptr;
    Translate translate = nullptr;
    QueryTree queryTree = nullptr;
    Free free = nullptr;
    RaiseWindow raiseWindow = nullptr;
    FakeButton fakeButton = nullptr;
    KeycodeOf keycodeOf = nullptr;
    FakeKey fakeKey = nullptr;
    Sync sync = nullptr;
    CreateSimpleWindow createSimpleWindow = nullptr;
    DestroyWindow destroyWindow = nullptr;
    MapRaised mapRaised = nullptr;
    MoveWindow moveWindow = nullptr;
    ConfigureWindow configureWindow = nullptr;
    SetInputFocus setInputFocus = nullptr;
    GetInputFocus getInputFocus = nullptr;
    InternAtom internAtom = nullptr;
    ChangeProperty changeProperty = nullptr;
    SendEvent sendEvent = nullptr;
    GetWindowAttributes getWindowAttributes = nullptr;
    GetWindowProperty getWindowProperty = nullptr;

private:
    template <typename F>
    static F symbol(void* library, const char* name)
    {
        return reinterpret_cast<F>(dlsym(library, name));
    }

    void* x11 = nullptr;
    void* xtest = nullptr;
};

// The left mouse button pressed and released as a hand does (the XTest extension).
class XTestButtons {
public:
    bool available() const { return x.display != nullptr && x.fakeButton != nullptr; }
    void left(bool down)
    {
        x.fakeButton(x.display, 1, down ? 1 : 0, 0);
        x.flush(x.display);
    }

private:
    XLibrary x;
};

// The hand (Hand.h) on an X server: the real pointer moved where a program may
// put it, the left button through XTest.
class XTestHand final : public Hand {
public:
    bool available() const override { return buttons.available(); }
    std::string reason() const override { return available() ? "" : "no XTest on the display in DISPLAY"; }

    // From where the real pointer is: a push beyond a confinement's edge is
    // brought back by the program, as a mouse's motion there is.
    void moveBy(double dx, double dy) override
    {
        QCursor::setPos(QCursor::pos() + QPointF(dx, dy).toPoint());
        pump(3);
    }
    void press() override { buttons.left(true); }
    void release() override { buttons.left(false); }
    // A program may put the pointer anywhere.
    bool enter(int) override { return available(); }
    bool moveTo(const QPoint& target, int milliseconds = 20000) override
    {
        if (QCursor::pos() == target)
            return true;
        QCursor::setPos(target);
        const bool delivered = waitFor([&] { return lastPosition() == target; }, milliseconds);
        pump(20);  // what a window manager does on the way, it has done by now
        return delivered;
    }
    // The X server says where it is.
    QPoint realPosition(const QPoint& expected) override
    {
        waitFor([&] { return QCursor::pos() == expected; });
        return QCursor::pos();
    }

private:
    XTestButtons buttons;
};

// Keys pressed and released as a hand does: a key held while the mouse moves
// (Ctrl) shows in the moves' modifiers, as with a real keyboard.
class XTestKeys {
public:
    // X keysyms.
    static constexpr unsigned long kControl = 0xffe3;  // XK_Control_L
    static constexpr unsigned long kLetterS = 0x73;    // XK_s

    bool available() const { return x.display != nullptr && x.keycodeOf != nullptr && x.fakeKey != nullptr; }
    void key(unsigned long keysym, bool down)
    {
        x.fakeKey(x.display, x.keycodeOf(x.display, keysym), down ? 1 : 0, 0);
        x.flush(x.display);
    }

private:
    XLibrary x;
};

// What the X server says about windows, where Qt's own idea may lag behind a
// window manager: a window's origin on the screen, and which of two windows
// stands above the other.
class XServerWindows {
public:
    using Window = XLibrary::Window;

    bool available() const { return x.display != nullptr; }

    // The origin of the window's inside, in screen pixels.
    QPoint screenOrigin(Window window)
    {
        int left = 0;
        int top = 0;
        Window child = 0;
        x.translate(x.display, window, x.defaultRoot(x.display), 0, 0, &left, &top, &child);
        return QPoint(left, top);
    }

    // True when the root's child that holds `upper` (its frame under a window
    // manager) is stacked above the one that holds `lower`.
    bool isAbove(Window upper, Window lower)
    {
        const Window upperTop = topLevelOf(upper);
        const Window lowerTop = topLevelOf(lower);
        Window root = 0;
        Window parent = 0;
        Window* children = nullptr;
        unsigned count = 0;
        if (!x.queryTree(x.display, x.defaultRoot(x.display), &root, &parent, &children, &count))
            return false;
        int upperIndex = -1;
        int lowerIndex = -1;
        for (unsigned i = 0; i < count; ++i) {  // bottom to top
            if (children[i] == upperTop)
                upperIndex = static_cast<int>(i);
            if (children[i] == lowerTop)
                lowerIndex = static_cast<int>(i);
        }
        if (children)
            x.free(children);
        return upperIndex >= 0 && lowerIndex >= 0 && upperIndex > lowerIndex;
    }

    // The root's child that holds the window goes to the top of the stack, as a
    // window manager raises a clicked window.
    void raiseToTop(Window window)
    {
        x.raiseWindow(x.display, topLevelOf(window));
        x.flush(x.display);
    }

    // Asks for the window to be moved there (its parent's coordinates): a window
    // without a manager moves at once, a managed one as its manager lets it.
    void moveTo(Window window, QPoint at)
    {
        x.moveWindow(x.display, window, at.x(), at.y());
        x.flush(x.display);
    }

    // Asks the window to close as a window manager's close button does
    // (WM_DELETE_WINDOW).
    void askToClose(Window window)
    {
        XLibrary::Event event{};
        event.clientMessage.type = 33;  // ClientMessage
        event.clientMessage.window = window;
        event.clientMessage.messageType = x.internAtom(x.display, "WM_PROTOCOLS", 0);
        event.clientMessage.format = 32;
        event.clientMessage.data[0] = static_cast<long>(x.internAtom(x.display, "WM_DELETE_WINDOW", 0));
        event.clientMessage.data[1] = 0;  // CurrentTime
        x.sendEvent(x.display, window, 0, 0, &event);
        x.flush(x.display);
    }

    // Gives the window the keyboard focus, as a program or a window manager does.
    // The window must be viewable.
    void focus(Window window)
    {
        x.setInputFocus(x.display, window, 2 /* RevertToParent */, 0 /* CurrentTime */);
        x.sync(x.display, 0);
    }

    // The window that has the keyboard focus, or one of its children.
    bool hasFocus(Window window)
    {
        Window focused = 0;
        int revert = 0;
        x.getInputFocus(x.display, &focused, &revert);
        while (focused != 0 && focused != x.defaultRoot(x.display)) {
            if (focused == window)
                return true;
            focused = parentOf(focused);
        }
        return false;
    }

    bool isViewable(Window window)
    {
        XLibrary::WindowAttributes attributes{};
        return x.getWindowAttributes(x.display, window, &attributes) != 0 && attributes.mapState == 2;
    }

    // What panels and taskbars leave of the screen on the current desktop, as the
    // window manager reports it (_NET_WORKAREA); the whole screen without one.
    QRect workArea(const QRect& screen)
    {
        const std::vector<long> desktop = rootCardinals("_NET_CURRENT_DESKTOP");
        const std::vector<long> areas = rootCardinals("_NET_WORKAREA");
        const std::size_t first = 4 * static_cast<std::size_t>(desktop.empty() ? 0 : desktop.front());
        if (areas.size() < first + 4)
            return screen;
        return QRect(static_cast<int>(areas[first]), static_cast<int>(areas[first + 1]),
                     static_cast<int>(areas[first + 2]), static_cast<int>(areas[first + 3]));
    }

    // The root's child that holds the window: its frame under a window manager.
    Window topLevelOf(Window window)
    {
        const Window rootWindow = x.defaultRoot(x.display);
        while (window != 0) {
            const Window parent = parentOf(window);
            if (parent == rootWindow || parent == 0)
                return window;
            window = parent;
        }
        return 0;
    }

private:
    // A property of the root window of 32-bit numbers (Xlib hands them as longs).
    std::vector<long> rootCardinals(const char* name)
    {
        constexpr unsigned long kCardinal = 6;  // XA_CARDINAL
        unsigned long type = 0;
        int format = 0;
        unsigned long count = 0;
        unsigned long after = 0;
        unsigned char* data = nullptr;
        std::vector<long> values;
        if (x.getWindowProperty(x.display, x.defaultRoot(x.display), x.internAtom(x.display, name, 0), 0, 1024, 0,
                                kCardinal, &type, &format, &count, &after, &data)
                == 0
            && data != nullptr && format == 32) {
            const auto* numbers = reinterpret_cast<const long*>(data);
            values.assign(numbers, numbers + count);
        }
        if (data)
            x.free(data);
        return values;
    }

    Window parentOf(Window window)
    {
        Window root = 0;
        Window parent = 0;
        Window* children = nullptr;
        unsigned count = 0;
        if (!x.queryTree(x.display, window, &root, &parent, &children, &count))
            return 0;
        if (children)
            x.free(children);
        return parent;
    }

    XLibrary x;
};

// A plain window of another program (a connection of its own), mapped on the
// screen for as long as it lives; under a window manager, managed like any other.
class XOtherProgramWindow {
public:
    using Window = XLibrary::Window;

    // Whether it takes the keyboard focus when given it (ICCCM's input hint): a
    // window that does not is never focused by a window manager.
    XOtherProgramWindow(const QRect& geometry, bool takesFocus)
    {
        if (x.display == nullptr || x.createSimpleWindow == nullptr)
            return;
        window = x.createSimpleWindow(x.display, x.defaultRoot(x.display), geometry.x(), geometry.y(),
                                      static_cast<unsigned>(geometry.width()), static_cast<unsigned>(geometry.height()),
                                      0, 0, 0x4080c0);
        const unsigned long hints = x.internAtom(x.display, "WM_HINTS", 0);
        const long wmHints[9] = {1 /* InputHint */, takesFocus ? 1 : 0, 0, 0, 0, 0, 0, 0, 0};
        x.changeProperty(x.display, window, hints, hints, 32, 0 /* PropModeReplace */,
                         reinterpret_cast<const unsigned char*>(wmHints), 9);
        // Where the program asks for it (ICCCM's USPosition and USSize), which a
        // window manager heeds; otherwise some place a new window where they like.
        const unsigned long sizeHints = x.internAtom(x.display, "WM_NORMAL_HINTS", 0);
        const unsigned long sizeHintsType = x.internAtom(x.display, "WM_SIZE_HINTS", 0);
        const long normalHints[18] = {1 | 2 /* USPosition | USSize */, geometry.x(), geometry.y(), geometry.width(),
                                      geometry.height()};
        x.changeProperty(x.display, window, sizeHints, sizeHintsType, 32, 0,
                         reinterpret_cast<const unsigned char*>(normalHints), 18);
        const unsigned long name = x.internAtom(x.display, "WM_NAME", 0);
        const unsigned long string = x.internAtom(x.display, "STRING", 0);
        const char title[] = "Another program";
        x.changeProperty(x.display, window, name, string, 8, 0, reinterpret_cast<const unsigned char*>(title),
                         sizeof title - 1);
        x.mapRaised(x.display, window);
        x.sync(x.display, 0);
    }
    ~XOtherProgramWindow() { close(); }
    // The other program closes its window.
    void close()
    {
        if (window != 0) {
            x.destroyWindow(x.display, window);
            x.sync(x.display, 0);
        }
        window = 0;
    }
    XOtherProgramWindow(const XOtherProgramWindow&) = delete;
    XOtherProgramWindow& operator=(const XOtherProgramWindow&) = delete;

    bool available() const { return window != 0; }
    Window id() const { return window; }

    // Where no window manager stacks it: directly above that root's child.
    void stackDirectlyAbove(Window sibling)
    {
        XLibrary::WindowChanges changes{};
        changes.sibling = sibling;
        changes.stackMode = 0;  // Above
        x.configureWindow(x.display, window, (1u << 5) | (1u << 6) /* CWSibling | CWStackMode */, &changes);
        x.sync(x.display, 0);
    }

    // Takes the keyboard focus itself, as a program does; it must be viewable.
    void takeFocus()
    {
        x.setInputFocus(x.display, window, 2 /* RevertToParent */, 0 /* CurrentTime */);
        x.sync(x.display, 0);
    }

private:
    XLibrary x;
    Window window = 0;
};

}  // namespace testing_support
