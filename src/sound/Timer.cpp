#include "sound/Timer.h"

#include "platform/Exception.h"
#include "platform/PeriodicTimer.h"

#include <memory>

namespace {

thread_local std::uint32_t callingId = 0;

}  // namespace

TRealTimer::TRealTimer() = default;

std::uint32_t TRealTimer::callingTimerId()
{
    return callingId;
}

TRealTimer::~TRealTimer()
{
    stopTimer();
    for (unsigned id : m_started)
        platform::timerService().release(id);
}

void TRealTimer::startTimer(platform::FirstCall first)
{
    stopTimer();
    auto& service = platform::timerService();
    std::erase_if(m_started, [&service](unsigned id) { return !service.holds(id); });
    // A late call of a timer stopped meanwhile finds another id running and does nothing.
    // A first call at once may come before the id is known here: it waits for it.
    auto ownId = std::make_shared<std::atomic<std::uint32_t>>(0);
    const unsigned id = service.start(m_interval, first, [this, ownId, handler = m_handler] {
        ownId->wait(0);
        const std::uint32_t own = ownId->load();
        if (m_timerId.load() == own && handler) {
            callingId = own;
            handler(this);
            callingId = 0;
        }
    });
    if (id == 0)
        throw platform::Exception("Unable to start Multimedia Timer");
    m_started.push_back(id);
    m_timerId = id;
    ownId->store(id);
    ownId->notify_all();
}

void TRealTimer::stopTimer()
{
    const unsigned id = m_timerId.exchange(0);
    if (id != 0)
        platform::timerService().kill(id);
}
