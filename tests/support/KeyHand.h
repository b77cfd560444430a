#pragma once
// A hand on the keyboard for tests, whatever the window system: the keys a user
// types by their names, each known by its X keysym (XTest) and its evdev code (a
// Wayland compositor's virtual keyboard). The window system's own key goes down
// and up through the function the hand is made with; a chord holds its first keys
// while the last one is typed, as fingers do. A typing is done once Qt has handed
// one of our windows the last key's release, so its press has been handled.

#include "support/EventWaits.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QEvent>
#include <QObject>

#include <functional>
#include <string>
#include <vector>

namespace testing_support {

struct TKeyName {
    unsigned long keysym;  // X
    unsigned evdev;        // linux/input-event-codes.h
    const char* name;
};

namespace keys {
inline constexpr TKeyName kTab{0xff09, 15, "Tab"};
inline constexpr TKeyName kShift{0xffe1, 42, "Shift"};
inline constexpr TKeyName kControl{0xffe3, 29, "Control"};
inline constexpr TKeyName kReturn{0xff0d, 28, "Return"};
inline constexpr TKeyName kEscape{0xff1b, 1, "Escape"};
inline constexpr TKeyName kBackspace{0xff08, 14, "Backspace"};
inline constexpr TKeyName kUp{0xff52, 103, "Up"};
inline constexpr TKeyName kDown{0xff54, 108, "Down"};
inline constexpr TKeyName kLeft{0xff51, 105, "Left"};
inline constexpr TKeyName kRight{0xff53, 106, "Right"};
inline constexpr TKeyName kHome{0xff50, 102, "Home"};
inline constexpr TKeyName kEnd{0xff57, 107, "End"};
inline constexpr TKeyName kKeypadPlus{0xffab, 78, "KP_Add"};
inline constexpr TKeyName kMenu{0xff67, 127, "Menu"};
inline constexpr TKeyName kAlt{0xffe9, 56, "Alt"};

// A lower-case letter of the US layout (X's keysym is the letter itself).
inline TKeyName letter(char c)
{
    static constexpr unsigned kEvdev[26] = {30, 48, 46, 32, 18, 33, 34, 35, 23, 36, 37, 38, 50,
                                            49, 24, 25, 16, 19, 31, 20, 22, 47, 17, 45, 21, 44};
    static constexpr const char* kNames[26] = {"a", "b", "c", "d", "e", "f", "g", "h", "i", "j", "k", "l", "m",
                                               "n", "o", "p", "q", "r", "s", "t", "u", "v", "w", "x", "y", "z"};
    const int index = c - 'a';
    return {static_cast<unsigned long>(c), kEvdev[index], kNames[index]};
}
}  // namespace keys

class KeyHand : public QObject {
public:
    using Press = std::function<void(const TKeyName& key, bool down)>;

    explicit KeyHand(Press press) : m_press(std::move(press)) { QCoreApplication::instance()->installEventFilter(this); }

    // The keys down in order, then up in the reverse order; whether Qt delivered
    // all the releases to our windows.
    bool type(const std::vector<TKeyName>& held)
    {
        const int wanted = m_releases + static_cast<int>(held.size());
        for (const TKeyName& key : held)
            m_press(key, true);
        for (auto key = held.rbegin(); key != held.rend(); ++key)
            m_press(*key, false);
        const bool delivered = waitFor([&] { return m_releases >= wanted; });
        if (!delivered)
            ADD_FAILURE() << "the release of " << held.back().name << " never came to our windows";
        pump(10);  // what the press set going (a repaint, a sound) has started
        return delivered;
    }
    bool type(const TKeyName& key) { return type(std::vector<TKeyName>{key}); }
    // A key whose press closes the window that has the keys (Return accepting a
    // dialog): its release goes wherever the keyboard is by then, without a window
    // manager perhaps to no window of ours, so only the press is waited for.
    bool typeClosing(const TKeyName& key)
    {
        const int wanted = m_presses + 1;
        m_press(key, true);
        m_press(key, false);
        const bool delivered = waitFor([&] { return m_presses >= wanted; });
        if (!delivered)
            ADD_FAILURE() << "the press of " << key.name << " never came to our windows";
        pump(10);
        return delivered;
    }
    // Lower-case letters one after another.
    bool typeText(const std::string& text)
    {
        for (const char c : text)
            if (!type(keys::letter(c)))
                return false;
        return true;
    }

    // Types the key until `done` holds; how many it took, -1 when `most` did not do.
    int typeUntil(const TKeyName& key, const std::function<bool()>& done, int most = 40)
    {
        int typed = 0;
        while (!done() && typed < most && type(key))
            ++typed;
        return done() ? typed : -1;
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // The window system's events come to the windows first; widgets get copies.
        if (watched->isWindowType() && event->type() == QEvent::KeyRelease)
            ++m_releases;
        if (watched->isWindowType() && event->type() == QEvent::KeyPress)
            ++m_presses;
        return false;
    }

private:
    Press m_press;
    int m_releases = 0;
    int m_presses = 0;
};

}  // namespace testing_support
