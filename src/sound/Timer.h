#pragma once
// A periodic timer that calls its handler on a timer thread: the playback clock of
// the motive player and the pulse of the variant view.

#include "model/InstanceCounter.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <vector>

class TRealTimer {
public:
    using Handler = std::function<void(TRealTimer* sender)>;

    TRealTimer();
    // Stops the timer and waits for a handler call under way (unless called from it).
    ~TRealTimer();
    TRealTimer(const TRealTimer&) = delete;
    TRealTimer& operator=(const TRealTimer&) = delete;

    // Stops, then starts calling OnTimer every `interval` ms. Raises
    // platform::Exception "Unable to start Multimedia Timer" when no timer starts.
    void startTimer();
    // Ends the calls without waiting for one under way; harmless when not running.
    void stopTimer();

    // The id of the timer whose handler runs on this thread right now, 0 outside a
    // handler: lets a handler tell a late call of a stopped timer from a current one.
    static std::uint32_t callingTimerId();

    std::atomic<std::uint32_t> timerId{0};  // 0 while not running
    std::uint32_t interval = 80;            // ms; read at the next start
    std::uint32_t resolution = 10;          // ms, requested precision
    Handler OnTimer;                        // set by the owner before the first start

private:
    std::vector<unsigned> m_started;  // timers to release when this one goes
    [[no_unique_address]] TInstanceCounter<"TRealTimer"> m_instances;
};
