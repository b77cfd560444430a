#pragma once
// Keys of a hand on a real X server, through the XTest extension: a key held
// while the mouse moves (Ctrl) shows in the moves' modifiers, as with a real
// keyboard. The libraries are loaded at run time so that the tests need no X
// headers.

#include <dlfcn.h>

namespace testing_support {

class XTestKeys {
public:
    // X keysyms.
    static constexpr unsigned long kControl = 0xffe3;  // XK_Control_L
    static constexpr unsigned long kLetterS = 0x73;    // XK_s

    XTestKeys()
    {
        x11 = dlopen("libX11.so.6", RTLD_NOW);
        xtest = dlopen("libXtst.so.6", RTLD_NOW);
        if (!x11 || !xtest)
            return;
        openDisplay = reinterpret_cast<OpenDisplay>(dlsym(x11, "XOpenDisplay"));
        closeDisplay = reinterpret_cast<CloseDisplay>(dlsym(x11, "XCloseDisplay"));
        flush = reinterpret_cast<Flush>(dlsym(x11, "XFlush"));
        keycodeOf = reinterpret_cast<KeycodeOf>(dlsym(x11, "XKeysymToKeycode"));
        fakeKey = reinterpret_cast<FakeKey>(dlsym(xtest, "XTestFakeKeyEvent"));
        if (openDisplay && closeDisplay && flush && keycodeOf && fakeKey)
            display = openDisplay(nullptr);
    }
    ~XTestKeys()
    {
        if (display)
            closeDisplay(display);
        if (xtest)
            dlclose(xtest);
        if (x11)
            dlclose(x11);
    }
    XTestKeys(const XTestKeys&) = delete;
    XTestKeys& operator=(const XTestKeys&) = delete;

    bool available() const { return display != nullptr; }
    void key(unsigned long keysym, bool down)
    {
        fakeKey(display, keycodeOf(display, keysym), down ? 1 : 0, 0);
        flush(display);
    }

private:
    using OpenDisplay = void* (*)(const char*);
    using CloseDisplay = int (*)(void*);
    using Flush = int (*)(void*);
    using KeycodeOf = unsigned char (*)(void*, unsigned long);
    using FakeKey = int (*)(void*, unsigned, int, unsigned long);

    void* x11 = nullptr;
    void* xtest = nullptr;
    void* display = nullptr;
    OpenDisplay openDisplay = nullptr;
    CloseDisplay closeDisplay = nullptr;
    Flush flush = nullptr;
    KeycodeOf keycodeOf = nullptr;
    FakeKey fakeKey = nullptr;
};

}  // namespace testing_support
