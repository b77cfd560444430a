/*
 * Folds the events of separate locks into one state, reporting true only when that state really
 * changes, so that a caller can pass on each change once.
 */
#include "platform/wayland/HoldAnswers.h"

namespace platform {

bool HoldAnswers::lockAnswered(std::size_t lock, bool locked)
{
    m_locked[lock] = locked;
    // A grant counts from any state, so one that comes after Refused still turns the hold to
    // Granted.
    if (locked)
        return changeTo(State::Granted);
    if (m_state == State::Granted && !isLocked())
        return changeTo(State::Revoked);
    return false;
}

bool HoldAnswers::everythingAnswered()
{
    return m_state == State::Asked && changeTo(State::Refused);
}

bool HoldAnswers::isLocked() const
{
    for (const bool locked : m_locked)
        if (locked)
            return true;
    return false;
}

bool HoldAnswers::changeTo(State next)
{
    if (next == m_state)
        return false;
    m_state = next;
    return true;
}

}  // namespace platform
