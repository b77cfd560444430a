/*
 * Types keys into a compositor over a connection that the caller owns. The constructor binds the
 * manager, compiles a keymap, hands it over in a memory file and waits for the compositor to
 * accept it; a failure on the way leaves a reason and no keyboard, and key() then does nothing.
 * The modifier masks come from that same keymap, so the bits key() sends agree with what the
 * compositor was given.
 */
#include "support/WlrVirtualKeyboard.h"

#include "platform/wayland/WaylandRegistry.h"
#include "virtual-keyboard-unstable-v1-client-protocol.h"

#include <wayland-client.h>
#include <xkbcommon/xkbcommon.h>

#include <linux/input-event-codes.h>
#include <sys/mman.h>
#include <unistd.h>

#include <chrono>
#include <memory>

namespace testing_support {

namespace {

// Milliseconds of a clock that never runs backwards; the cast keeps the low bits, so with a 32-bit
// unsigned the stamp wraps after about 49.7 days.
unsigned now()
{
    const auto since = std::chrono::steady_clock::now().time_since_epoch();
    return static_cast<unsigned>(std::chrono::duration_cast<std::chrono::milliseconds>(since).count());
}

struct KeymapText {
    std::string text;
    unsigned control = 0;
    unsigned shift = 0;
};

// The US keymap of evdev keyboards, as the compositor's own keyboards have it.
bool usKeymap(KeymapText& keymap)
{
    const std::unique_ptr<xkb_context, decltype(&xkb_context_unref)> context(xkb_context_new(XKB_CONTEXT_NO_FLAGS),
                                                                              xkb_context_unref);
    if (!context)
        return false;
    const xkb_rule_names names{"evdev", "pc105", "us", "", ""};
    const std::unique_ptr<xkb_keymap, decltype(&xkb_keymap_unref)> map(
        xkb_keymap_new_from_names(context.get(), &names, XKB_KEYMAP_COMPILE_NO_FLAGS), xkb_keymap_unref);
    if (!map)
        return false;
    const std::unique_ptr<char, decltype(&free)> text(xkb_keymap_get_as_string(map.get(), XKB_KEYMAP_FORMAT_TEXT_V1),
                                                      free);
    if (!text)
        return false;
    keymap.text = text.get();
    // An index becomes a bit: Control at index 2 gives the mask 4, Shift at index 0 gives 1.
    keymap.control = 1u << xkb_keymap_mod_get_index(map.get(), XKB_MOD_NAME_CTRL);
    keymap.shift = 1u << xkb_keymap_mod_get_index(map.get(), XKB_MOD_NAME_SHIFT);
    return true;
}

// The text in a file the compositor maps, with its closing zero; -1 on failure.
int keymapFile(const std::string& text)
{
    const int fd = memfd_create("motivo-keymap", MFD_CLOEXEC);
    if (fd < 0)
        return -1;
    const char* data = text.c_str();
    std::size_t left = text.size() + 1;
    while (left > 0) {
        const ssize_t written = ::write(fd, data, left);
        if (written <= 0) {
            ::close(fd);
            return -1;
        }
        // A write may take only part of the text, so the next one goes on from where it stopped.
        data += written;
        left -= static_cast<std::size_t>(written);
    }
    return fd;
}

}  // namespace

WlrVirtualKeyboard::WlrVirtualKeyboard(wl_display* display, wl_seat* seat) : m_display(display)
{
    m_manager = static_cast<zwp_virtual_keyboard_manager_v1*>(
        platform::WaylandRegistry(m_display, false).bind(zwp_virtual_keyboard_manager_v1_interface, 1));
    if (m_manager == nullptr || seat == nullptr) {
        m_reason = "the compositor has no zwp_virtual_keyboard_manager_v1";
        return;
    }
    KeymapText keymap;
    const int fd = usKeymap(keymap) ? keymapFile(keymap.text) : -1;
    if (fd < 0) {
        m_reason = "no keymap (xkbcommon and its data)";
        return;
    }
    m_controlMask = keymap.control;
    m_shiftMask = keymap.shift;
    m_keyboard = zwp_virtual_keyboard_manager_v1_create_virtual_keyboard(m_manager, seat);
    zwp_virtual_keyboard_v1_keymap(m_keyboard, WL_KEYBOARD_KEYMAP_FORMAT_XKB_V1, fd,
                                   static_cast<std::uint32_t>(keymap.text.size() + 1));
    // Waits until the compositor has handled the requests; a refusal is a protocol error, which
    // the check below can see only after this.
    wl_display_roundtrip(m_display);
    ::close(fd);
    if (wl_display_get_error(m_display) != 0) {
        m_reason = "the compositor refused the virtual keyboard";
        m_keyboard = nullptr;
    }
}

WlrVirtualKeyboard::~WlrVirtualKeyboard()
{
    // A connection in error carries no more requests, so the destroy requests are skipped.
    if (wl_display_get_error(m_display) != 0)
        return;
    if (m_keyboard)
        zwp_virtual_keyboard_v1_destroy(m_keyboard);
    if (m_manager)
        zwp_virtual_keyboard_manager_v1_destroy(m_manager);
}

void WlrVirtualKeyboard::key(unsigned code, bool down)
{
    if (!available())
        return;
    // The compositor takes the modifiers from what it is told, not from the keys.
    unsigned modifier = 0;
    if (code == KEY_LEFTCTRL || code == KEY_RIGHTCTRL)
        modifier = m_controlMask;
    else if (code == KEY_LEFTSHIFT || code == KEY_RIGHTSHIFT)
        modifier = m_shiftMask;
    zwp_virtual_keyboard_v1_key(m_keyboard, now(), code,
                                down ? WL_KEYBOARD_KEY_STATE_PRESSED : WL_KEYBOARD_KEY_STATE_RELEASED);
    if (modifier != 0) {
        // With masks 4 and 1, Control then Shift down gives 4, then 5; Control up leaves 1, so
        // Shift stays held.
        m_held = down ? m_held | modifier : m_held & ~modifier;
        zwp_virtual_keyboard_v1_modifiers(m_keyboard, m_held, 0, 0, 0);
    }
    // The key has been handled by the compositor when this returns, though the client may not have
    // received it yet.
    wl_display_roundtrip(m_display);
}

}  // namespace testing_support
