#include "platform/qt/x11/X11StackWatch.h"

#include <QGuiApplication>
#include <QSocketNotifier>

#include <xcb/xcb.h>

#include <algorithm>
#include <cstdlib>
#include <utility>
#include <vector>

namespace platform {

namespace {

// A reply of xcb's, freed with it.
template <typename Reply>
struct Freed {
    Reply* reply;
    ~Freed() { std::free(reply); }
    Reply* operator->() const { return reply; }
    explicit operator bool() const { return reply != nullptr; }
};

xcb_connection_t* toolkitConnection()
{
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 ? x11->connection() : nullptr;
}

}  // namespace

std::unique_ptr<X11StackWatch> X11StackWatch::open(FrameMoved frameMoved, Covered covered)
{
    xcb_connection_t* requests = toolkitConnection();
    if (requests == nullptr)
        return nullptr;
    int screenNumber = 0;
    xcb_connection_t* events = xcb_connect(nullptr, &screenNumber);
    if (xcb_connection_has_error(events)) {
        xcb_disconnect(events);
        return nullptr;
    }
    xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(events));
    for (int i = 0; i < screenNumber && screens.rem > 0; ++i)
        xcb_screen_next(&screens);
    if (screens.rem == 0) {
        xcb_disconnect(events);
        return nullptr;
    }
    return std::unique_ptr<X11StackWatch>(
        new X11StackWatch(events, requests, screens.data->root, std::move(frameMoved), std::move(covered)));
}

X11StackWatch::X11StackWatch(xcb_connection_t* events, xcb_connection_t* requests, WindowId root,
                             FrameMoved frameMoved, Covered covered)
    : m_events(events),
      m_requests(requests),
      m_root(root),
      m_frameMoved(std::move(frameMoved)),
      m_coveredChanged(std::move(covered))
{
    m_notifier = std::make_unique<QSocketNotifier>(xcb_get_file_descriptor(m_events), QSocketNotifier::Read);
    connect(m_notifier.get(), &QSocketNotifier::activated, this, &X11StackWatch::readEvents);
}

X11StackWatch::~X11StackWatch()
{
    m_notifier.reset();
    xcb_disconnect(m_events);
}

void X11StackWatch::start(WindowId window, WindowId owner)
{
    m_window = window;
    m_owner = owner;
    m_onFrame = false;
    watchRoot(true);
    findFrame();
    stackAboveFrame();
    checkCoveredLater();
    // Reading the frame may have taken news that came after it in from the display,
    // which then wakes nothing.
    QMetaObject::invokeMethod(this, &X11StackWatch::readEvents, Qt::QueuedConnection);
}

void X11StackWatch::stop()
{
    if (m_window == 0)
        return;
    m_window = 0;
    m_owner = 0;
    m_frame = 0;
    m_covered = false;
    // Nothing of the desktop's comings and goings wakes the program while the
    // window is away.
    watchRoot(false);
}

void X11StackWatch::watchRoot(bool on)
{
    const std::uint32_t mask = on ? XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY : XCB_EVENT_MASK_NO_EVENT;
    xcb_change_window_attributes(m_events, m_root, XCB_CW_EVENT_MASK, &mask);
    xcb_flush(m_events);
}

void X11StackWatch::findFrame()
{
    // Asked on the connection the news come by: whatever news came before the
    // answers are older than they are (isStale).
    m_frame = 0;
    m_helpers.clear();
    WindowId window = m_owner;
    while (window != 0) {
        const xcb_query_tree_cookie_t cookie = xcb_query_tree(m_events, window);
        m_freshFrom = cookie.sequence;
        Freed<xcb_query_tree_reply_t> tree{xcb_query_tree_reply(m_events, cookie, nullptr)};
        if (!tree)
            return;
        if (tree->parent == m_root || tree->parent == XCB_WINDOW_NONE)
            break;
        window = tree->parent;
    }
    m_frame = window;
    const xcb_get_geometry_cookie_t cookie = xcb_get_geometry(m_events, m_frame);
    m_freshFrom = cookie.sequence;
    Freed<xcb_get_geometry_reply_t> geometry{xcb_get_geometry_reply(m_events, cookie, nullptr)};
    if (geometry)
        m_frameAt = QPoint(geometry->x, geometry->y);
}

bool X11StackWatch::isStale(const xcb_generic_event_t& event) const
{
    // An event carries the number of the last request the display had read from us
    // when it happened (xcb widens it to 32 bits).
    return static_cast<std::int32_t>(event.full_sequence - m_freshFrom) < 0;
}

X11Stack X11StackWatch::readStack()
{
    std::vector<StackedWindow> windows;
    Freed<xcb_query_tree_reply_t> tree{xcb_query_tree_reply(m_events, xcb_query_tree(m_events, m_root), nullptr)};
    if (!tree)
        return X11Stack(std::move(windows));
    const xcb_window_t* children = xcb_query_tree_children(tree.reply);
    const int count = xcb_query_tree_children_length(tree.reply);
    int frameIndex = 0;
    while (frameIndex < count && children[frameIndex] != m_frame)
        ++frameIndex;
    // The frame and every window above it (bottom to top), asked at once: one round trip.
    struct Asked {
        xcb_window_t id;
        xcb_get_window_attributes_cookie_t attributes;
        xcb_get_geometry_cookie_t geometry;
    };
    std::vector<Asked> asked;
    for (int i = frameIndex; i < count; ++i)
        asked.push_back({children[i], xcb_get_window_attributes(m_events, children[i]),
                         xcb_get_geometry(m_events, children[i])});
    for (const Asked& window : asked) {
        Freed<xcb_get_window_attributes_reply_t> attributes{
            xcb_get_window_attributes_reply(m_events, window.attributes, nullptr)};
        Freed<xcb_get_geometry_reply_t> geometry{xcb_get_geometry_reply(m_events, window.geometry, nullptr)};
        // Gone meanwhile.
        if (!attributes || !geometry)
            continue;
        const int border = 2 * geometry->border_width;
        windows.push_back({window.id, QRect(geometry->x, geometry->y, geometry->width + border, geometry->height + border),
                           attributes->map_state == XCB_MAP_STATE_VIEWABLE, attributes->override_redirect != 0,
                           attributes->_class == XCB_WINDOW_CLASS_INPUT_ONLY});
    }
    // The answers may have brought news in with them, which then wake nothing.
    QMetaObject::invokeMethod(this, &X11StackWatch::readEvents, Qt::QueuedConnection);
    return X11Stack(std::move(windows));
}

bool X11StackWatch::isOnFrame(WindowId sibling) const
{
    return sibling == m_frame || std::find(m_helpers.begin(), m_helpers.end(), sibling) != m_helpers.end();
}

void X11StackWatch::stackAboveFrame()
{
    // Where the manager takes the window back on top, putting it there would only
    // start a tug of war.
    if (m_window == 0 || m_frame == 0 || m_frame == m_window || m_keptOnTop)
        return;
    const X11Stack stack = readStack();
    const WindowId sibling = stack.placeAbove(m_frame, m_window);
    if (sibling == 0)
        return;
    // Helpers once seen stay the frame's: news of the window put on one are not the
    // manager taking it away.
    for (const WindowId helper : stack.helpersOf(m_frame, m_window))
        if (!isOnFrame(helper))
            m_helpers.push_back(helper);
    const std::uint32_t values[] = {sibling, XCB_STACK_MODE_ABOVE};
    // The frame may go between the question and the answer (a manager starting or
    // ending): the error then only says so, and the next news of it puts this right.
    const xcb_void_cookie_t cookie = xcb_configure_window_checked(
        m_requests, m_window, XCB_CONFIG_WINDOW_SIBLING | XCB_CONFIG_WINDOW_STACK_MODE, values);
    xcb_discard_reply(m_requests, cookie.sequence);
    xcb_flush(m_requests);
}

void X11StackWatch::readEvents()
{
    while (xcb_generic_event_t* event = xcb_poll_for_event(m_events)) {
        handle(*event);
        std::free(event);
    }
}

void X11StackWatch::handle(const xcb_generic_event_t& event)
{
    // News from while the watch was away, or from before the frame was read (a move
    // read now would take the window back where it no longer belongs).
    if (m_window == 0 || isStale(event))
        return;
    switch (event.response_type & ~0x80) {
    case XCB_CONFIGURE_NOTIFY: {
        const auto& configure = reinterpret_cast<const xcb_configure_notify_event_t&>(event);
        if (configure.window == m_window) {
            // Seen on the frame, then elsewhere: the manager moved it.
            if (isOnFrame(configure.above_sibling))
                m_onFrame = true;
            else if (m_onFrame && m_frame != 0)
                m_keptOnTop = true;
            checkCoveredLater();
        } else if (configure.window == m_frame) {
            const QPoint at(configure.x, configure.y);
            if (at != m_frameAt) {
                m_frameAt = at;
                if (m_frameMoved)
                    m_frameMoved(at);
            }
            stackAboveFrame();
        } else if (configure.above_sibling == m_frame || isOnFrame(configure.window)) {
            // Put between the frame and the window, or a helper of the frame restacked:
            // the window goes back onto the frame (and its helpers), under a newcomer.
            stackAboveFrame();
        }
        if (configure.window != m_window)
            checkCoveredLater();
        break;
    }
    case XCB_MAP_NOTIFY:
    case XCB_UNMAP_NOTIFY:
        checkCoveredLater();
        break;
    case XCB_REPARENT_NOTIFY: {
        // A window manager framed the owner, or let it go.
        const auto& reparent = reinterpret_cast<const xcb_reparent_notify_event_t&>(event);
        if (reparent.window == m_owner || reparent.window == m_frame) {
            findFrame();
            stackAboveFrame();
        }
        break;
    }
    case XCB_DESTROY_NOTIFY: {
        const auto& destroyed = reinterpret_cast<const xcb_destroy_notify_event_t&>(event);
        if (destroyed.window == m_frame) {
            findFrame();
            stackAboveFrame();
        }
        checkCoveredLater();
        break;
    }
    default:
        break;
    }
}

void X11StackWatch::checkCoveredLater()
{
    if (!m_keptOnTop || m_checkPosted)
        return;
    m_checkPosted = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            m_checkPosted = false;
            checkCovered();
        },
        Qt::QueuedConnection);
}

void X11StackWatch::checkCovered()
{
    if (m_window == 0 || m_frame == 0 || !m_keptOnTop)
        return;
    const bool covered = readStack().covers(m_frame, m_window);
    if (covered == m_covered)
        return;
    m_covered = covered;
    if (m_coveredChanged)
        m_coveredChanged(covered);
}

}  // namespace platform
