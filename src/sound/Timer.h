#pragma once
// TRealTimer: a periodic timer that calls its handler on a timer thread; the
// playback clock of the motive player and the pulse of the variant view.

#include "model/InstanceCounter.h"
#include "platform/PeriodicTimer.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

class TRealTimer {
public:
    using Handler = std::function<void(TRealTimer* sender)>;

    TRealTimer();
    // Stops the timer and waits for a handler call under way (unless called from it).
    ~TRealTimer();
    TRealTimer(const TRealTimer&) = delete;
    TRealTimer& operator=(const TRealTimer&) = delete;

    // Set by the owner before the first start; a start takes the handler as it is then.
    void setHandler(Handler handler) { m_handler = std::move(handler); }
    // The period in ms, read at the next start (80 until set).
    void setInterval(std::uint32_t ms) { m_interval = ms; }
    std::uint32_t getInterval() const { return m_interval; }
    // The precision asked for in ms (10 until set).
    void setResolution(std::uint32_t ms) { m_resolution = ms; }
    std::uint32_t getResolution() const { return m_resolution; }

    // Stops, then starts calling the handler every interval, the first call an
    // interval from now or at once. Raises platform::Exception "Unable to start
    // Multimedia Timer" when no timer starts.
    void startTimer(platform::FirstCall first = platform::FirstCall::AfterAPeriod);
    // Ends the calls without waiting for one under way; harmless when not running.
    void stopTimer();
    // The id of the running timer, 0 while stopped; any thread may ask.
    std::uint32_t getTimerId() const { return m_timerId; }
    bool isRunning() const { return getTimerId() != 0; }

    // The id of the timer whose handler runs on this thread right now, 0 outside a
    // handler: lets a handler tell a late call of a stopped timer from a current one.
    static std::uint32_t callingTimerId();

private:
    std::atomic<std::uint32_t> m_timerId{0};  // 0 while not running
    std::uint32_t m_interval = 80;            // ms
    std::uint32_t m_resolution = 10;          // ms
    Handler m_handler;
    std::vector<unsigned> m_started;  // timers to release when this one goes
    [[no_unique_address]] TInstanceCounter<"TRealTimer"> m_instances;
};
