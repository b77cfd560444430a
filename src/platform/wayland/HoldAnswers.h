#pragma once
// The compositor's answers to the locks asked for one hold of the pointer (the
// pressed window's, and its owner's for a popup: WaylandPointerHold.h), and the
// state of the hold they make: granted as soon as one lock is, refused when none
// is by the time the compositor has answered everything asked with them, revoked
// when the last granted lock ends (one ending while the other holds is none).

#include "platform/qt/HeldPointerDevice.h"

#include <array>
#include <cstddef>

namespace platform {

class HoldAnswers {
public:
    using State = PointerHold::State;
    static constexpr std::size_t kLocks = 2;

    HoldAnswers() = default;
    // What is left of answers once their locks are gone: the state, no lock on.
    explicit HoldAnswers(State state) : m_state(state) {}

    // The lock (0 or 1) was granted or ended; whether the state changed.
    bool lockAnswered(std::size_t lock, bool locked);
    // The compositor answered everything asked with the locks; whether the state changed.
    bool everythingAnswered();

    // The compositor holds the pointer: one lock granted and not ended does.
    bool isLocked() const;
    bool isLocked(std::size_t lock) const { return m_locked[lock]; }
    State state() const { return m_state; }

private:
    bool changeTo(State next);

    std::array<bool, kLocks> m_locked{};
    State m_state = State::Asked;
};

}  // namespace platform
