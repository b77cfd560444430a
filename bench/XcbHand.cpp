/*
 * Drives the pointer and keyboard of an X server over one xcb connection and reads back window
 * places and screen contents. open() must succeed before any other call, since it sets the
 * connection, the root window and the Ctrl keycode that the rest rely on. Acts all go through
 * fake(), which sends without waiting for an answer; sync() is the wait. Queries are round trips
 * whose answers are held by reply(), and a null answer turns into an empty or zero result instead
 * of an error.
 */
#include "XcbHand.h"

#include <xcb/xtest.h>

#include <cstdlib>
#include <cstring>
#include <memory>

namespace bench_support {

namespace {

constexpr std::uint32_t kControlKeysym = 0xffe3;  // XK_Control_L

// A reply freed with its scope.
template <typename T>
using Reply = std::unique_ptr<T, decltype(&std::free)>;
// Wraps the malloc'd answer of an xcb *_reply call, deducing its type. A null answer is fine:
// unique_ptr then skips the free, and callers test it like a pointer.
template <typename T>
Reply<T> reply(T* raw)
{
    return Reply<T>(raw, &std::free);
}

}  // namespace

XcbHand::~XcbHand()
{
    // Null only when open() was never called. xcb_connect returns an object even when it fails,
    // and that one has to be released here too.
    if (m_connection)
        xcb_disconnect(m_connection);
}

bool XcbHand::open(std::string& reason)
{
    int screenNumber = 0;
    m_connection = xcb_connect(nullptr, &screenNumber);
    if (xcb_connection_has_error(m_connection)) {
        reason = "no X display";
        return false;
    }
    const xcb_setup_t* setup = xcb_get_setup(m_connection);
    xcb_screen_iterator_t screens = xcb_setup_roots_iterator(setup);
    // DISPLAY may name a screen other than the first, as ":0.1" does: screenNumber is then 1 and
    // one step is taken. The root found here is the origin of all coordinates in this class.
    for (int i = 0; i < screenNumber && screens.rem > 0; ++i)
        xcb_screen_next(&screens);
    m_root = screens.data->root;
    const xcb_query_extension_reply_t* xtest = xcb_get_extension_data(m_connection, &xcb_test_id);
    if (!xtest || !xtest->present) {
        reason = "the X server has no XTest extension";
        return false;
    }
    // Looked up once, so that control() sends its event without a round trip before it.
    m_controlKey = keycodeOf(kControlKeysym);
    if (m_controlKey == 0) {
        reason = "the keyboard has no Ctrl key";
        return false;
    }
    return true;
}

std::uint8_t XcbHand::keycodeOf(std::uint32_t keysym)
{
    const xcb_setup_t* setup = xcb_get_setup(m_connection);
    const int first = setup->min_keycode;
    // Keycodes run from 8 to 255 at the widest, so the count is at most 248 and fits the byte the
    // request takes.
    const int count = setup->max_keycode - setup->min_keycode + 1;
    auto mapping = reply(xcb_get_keyboard_mapping_reply(
        m_connection, xcb_get_keyboard_mapping(m_connection, setup->min_keycode, static_cast<std::uint8_t>(count)),
        nullptr));
    if (!mapping)
        return 0;
    const xcb_keysym_t* keysyms = xcb_get_keyboard_mapping_keysyms(mapping.get());
    // The table is flat, perKey entries for each keycode. With min_keycode 8 and 7 entries per
    // key, keycode 38 is row 30 and starts at entry 210.
    const int perKey = mapping->keysyms_per_keycode;
    for (int key = 0; key < count; ++key)
        for (int level = 0; level < perKey; ++level)
            if (keysyms[key * perKey + level] == keysym)
                return static_cast<std::uint8_t>(first + key);
    // X keycodes start at 8, so 0 can't be mistaken for a key.
    return 0;
}

// Asks for the mapping on each call, so a layout changed since open() is followed, at the price of
// a round trip before the press.
bool XcbHand::typeKey(std::uint32_t keysym)
{
    const std::uint8_t key = keycodeOf(keysym);
    if (key == 0)
        return false;
    fake(XCB_KEY_PRESS, key, 0, 0);
    fake(XCB_KEY_RELEASE, key, 0, 0);
    return true;
}

// For motion, detail chooses between absolute (0) and relative (1) coordinates, and the root names
// the screen; for keys and buttons, detail is the keycode or button number and the position is
// ignored. XCB_CURRENT_TIME asks for no delay. Without the flush the request could stay in xcb's
// buffer until a later call.
void XcbHand::fake(std::uint8_t type, std::uint8_t detail, int x, int y)
{
    xcb_test_fake_input(m_connection, type, detail, XCB_CURRENT_TIME, type == XCB_MOTION_NOTIFY ? m_root : XCB_NONE,
                        static_cast<std::int16_t>(x), static_cast<std::int16_t>(y), 0);
    xcb_flush(m_connection);
}

void XcbHand::moveTo(int x, int y)
{
    fake(XCB_MOTION_NOTIFY, 0, x, y);
}

void XcbHand::moveBy(int dx, int dy)
{
    fake(XCB_MOTION_NOTIFY, 1, dx, dy);
}

void XcbHand::button(bool down)
{
    fake(down ? XCB_BUTTON_PRESS : XCB_BUTTON_RELEASE, 1, 0, 0);
}

void XcbHand::control(bool down)
{
    fake(down ? XCB_KEY_PRESS : XCB_KEY_RELEASE, m_controlKey, 0, 0);
}

// The server handles one connection's requests in order, so the answer to this cheap query proves
// that the earlier ones were processed. The answer itself is dropped. It says nothing about
// whether the program under the pointer has reacted yet.
void XcbHand::sync()
{
    reply(xcb_get_input_focus_reply(m_connection, xcb_get_input_focus(m_connection), nullptr));
}

// Gives {0, 0} when the query fails, which looks the same as the pointer in the top left corner.
XcbHand::Point XcbHand::pointer()
{
    auto answer = reply(xcb_query_pointer_reply(m_connection, xcb_query_pointer(m_connection, m_root), nullptr));
    return answer ? Point{answer->root_x, answer->root_y} : Point{};
}

// The 1 means "only if it exists": a name no client has interned gives XCB_NONE rather than a new
// atom.
xcb_atom_t XcbHand::atom(const char* name)
{
    auto answer = reply(xcb_intern_atom_reply(
        m_connection, xcb_intern_atom(m_connection, 1, static_cast<std::uint16_t>(std::strlen(name)), name), nullptr));
    return answer ? answer->atom : XCB_NONE;
}

// Asks for one 32-bit unit. A missing property has length 0 and gives nullopt, as a failed request
// does.
std::optional<std::uint32_t> XcbHand::cardinal(xcb_window_t window, xcb_atom_t property)
{
    auto answer = reply(xcb_get_property_reply(
        m_connection, xcb_get_property(m_connection, 0, window, property, XCB_ATOM_CARDINAL, 0, 1), nullptr));
    if (!answer || xcb_get_property_value_length(answer.get()) < 4)
        return std::nullopt;
    return *static_cast<const std::uint32_t*>(xcb_get_property_value(answer.get()));
}

// The limit counts 32-bit units, so up to 1024 bytes are read. The value has no terminating zero,
// hence the explicit length.
std::string XcbHand::text(xcb_window_t window, xcb_atom_t property)
{
    auto answer = reply(xcb_get_property_reply(
        m_connection, xcb_get_property(m_connection, 0, window, property, XCB_GET_PROPERTY_TYPE_ANY, 0, 256), nullptr));
    if (!answer)
        return {};
    return std::string(static_cast<const char*>(xcb_get_property_value(answer.get())),
                       static_cast<std::size_t>(xcb_get_property_value_length(answer.get())));
}

// Looks at direct children of the root, bottom of the stack first, and returns the first match. A
// window that vanishes between two queries gives null answers and is passed over.
std::optional<ScreenRect> XcbHand::windowOf(std::uint32_t pid, const std::string& title)
{
    auto tree = reply(xcb_query_tree_reply(m_connection, xcb_query_tree(m_connection, m_root), nullptr));
    if (!tree)
        return std::nullopt;
    const xcb_atom_t pidAtom = atom("_NET_WM_PID");
    const xcb_atom_t nameAtom = atom("_NET_WM_NAME");
    const xcb_window_t* children = xcb_query_tree_children(tree.get());
    for (int i = 0; i < xcb_query_tree_children_length(tree.get()); ++i) {
        const xcb_window_t window = children[i];
        auto attributes = reply(xcb_get_window_attributes_reply(
            m_connection, xcb_get_window_attributes(m_connection, window), nullptr));
        // A window without a pid property yields nullopt, which differs from any pid, so it is
        // skipped too.
        if (!attributes || attributes->map_state != XCB_MAP_STATE_VIEWABLE || cardinal(window, pidAtom) != pid)
            continue;
        std::string name = text(window, nameAtom);
        if (name.empty())
            name = text(window, XCB_ATOM_WM_NAME);
        // True unless the name begins with the title; an empty title would match any name.
        if (name.rfind(title, 0) != 0)
            continue;
        auto geometry = reply(xcb_get_geometry_reply(m_connection, xcb_get_geometry(m_connection, window), nullptr));
        // Geometry gives a position relative to the parent, so the window's own corner (0, 0) is
        // translated to the root instead.
        auto place = reply(xcb_translate_coordinates_reply(
            m_connection, xcb_translate_coordinates(m_connection, window, m_root, 0, 0), nullptr));
        if (geometry && place)
            return ScreenRect{place->dst_x, place->dst_y, geometry->width, geometry->height};
    }
    return std::nullopt;
}

std::vector<std::uint32_t> XcbHand::pixels(const ScreenRect& rect)
{
    auto image = reply(xcb_get_image_reply(
        m_connection,
        xcb_get_image(m_connection, XCB_IMAGE_FORMAT_Z_PIXMAP, m_root, static_cast<std::int16_t>(rect.x),
                      static_cast<std::int16_t>(rect.y), static_cast<std::uint16_t>(rect.width),
                      static_cast<std::uint16_t>(rect.height), ~0u),
        nullptr));
    const std::size_t count = static_cast<std::size_t>(rect.width) * static_cast<std::size_t>(rect.height);
    // A 24-bit screen holds a pixel in 32 bits, blue first.
    if (!image || image->depth != 24 || static_cast<std::size_t>(xcb_get_image_data_length(image.get())) != 4 * count)
        return {};
    std::vector<std::uint32_t> pixels(count);
    std::memcpy(pixels.data(), xcb_get_image_data(image.get()), 4 * count);
    // The fourth byte carries no colour; clearing it lets pixels be compared as plain 0xRRGGBB
    // values.
    for (std::uint32_t& pixel : pixels)
        pixel &= 0xFFFFFF;
    return pixels;
}

}  // namespace bench_support
