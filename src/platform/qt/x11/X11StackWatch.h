#pragma once
// A window that bypasses the X11 window manager keeps its place in the stack by
// itself: directly above its owner's top-level window (the owner's frame under a
// manager), so that the owner never covers it while everything the manager puts
// above the owner (the program's dialogs, other programs' windows) stands above
// it too. The watch sees the root window's children on a connection of its own
// (the toolkit keeps its own event mask on the root): it puts the window back
// above the frame whenever the frame is restacked or another window is put
// directly on it, and tells when the frame moves.
//
// Some managers (mutter) put every window that bypasses them back on top of all
// others whenever the stack changes: there the window cannot stand under what
// stands above its owner. The watch sees the manager move the window from where
// it was put, stops putting it back, and tells instead whether a window the
// manager keeps above the owner covers it, so that it steps aside meanwhile.

#include "platform/qt/x11/X11Stack.h"

#include <QObject>
#include <QPoint>

#include <xcb/xcb.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class QSocketNotifier;

namespace platform {

class X11StackWatch final : public QObject {
public:
    using WindowId = std::uint32_t;
    // The owner's frame moved to this point of the screen (device pixels).
    using FrameMoved = std::function<void(QPoint)>;
    // Whether a window above the owner covers the window, where the manager keeps
    // the window on top of it.
    using Covered = std::function<void(bool)>;

    // The watch on the display of the running X11 application; null elsewhere or
    // when the display cannot be reached.
    static std::unique_ptr<X11StackWatch> open(FrameMoved frameMoved, Covered covered);
    ~X11StackWatch() override;

    // From now on `window` stands directly above `owner`'s top-level window, and
    // the frame is watched; until stop().
    void start(WindowId window, WindowId owner);
    void stop();
    bool isWatching() const { return m_window != 0; }

    // The owner's top-level window: its frame under a window manager, else itself.
    WindowId ownerFrame() const { return m_frame; }
    // Where that frame stands (device pixels), as last reported.
    QPoint frameOrigin() const { return m_frameAt; }
    // The manager keeps the window on top of all others, wherever it is put.
    bool isKeptOnTop() const { return m_keptOnTop; }
    bool isCovered() const { return m_covered; }

    // Reads what the display reported so far (the notifier does it as it comes).
    void readEvents();

private:
    X11StackWatch(xcb_connection_t* events, xcb_connection_t* requests, WindowId root, FrameMoved frameMoved,
                  Covered covered);
    void handle(const xcb_generic_event_t& event);
    // Reads the owner's frame and where it stands, as the display has them now.
    void findFrame();
    bool isStale(const xcb_generic_event_t& event) const;
    // The frame and the windows above it, as the display has them now.
    X11Stack readStack();
    // Whether a window put directly above `sibling` stands directly on the frame.
    bool isOnFrame(WindowId sibling) const;
    void stackAboveFrame();
    void watchRoot(bool on);
    // Once the events being read are handled: whether a window covers the window.
    void checkCoveredLater();
    void checkCovered();

    xcb_connection_t* m_events;    // ours: the root's children, and the frame's reading
    xcb_connection_t* m_requests;  // the toolkit's: ordered with its own map and configure requests
    WindowId m_root;
    FrameMoved m_frameMoved;
    Covered m_coveredChanged;
    std::unique_ptr<QSocketNotifier> m_notifier;
    WindowId m_window = 0;
    WindowId m_owner = 0;
    WindowId m_frame = 0;
    std::vector<WindowId> m_helpers;  // the manager's input-only windows seen on the frame
    QPoint m_frameAt;
    // The request whose answer the frame was last read from: news from before it
    // are stale.
    std::uint32_t m_freshFrom = 0;
    bool m_onFrame = false;    // the display has shown the window on the frame since the start
    bool m_keptOnTop = false;  // the manager took it from there (for the rest of the run)
    bool m_covered = false;
    bool m_checkPosted = false;
};

}  // namespace platform
