// How late a thread like the program's render thread wakes on this machine: real-time
// (round-robin, the render thread's priority) where the process may, woken every
// millisecond for the given seconds. A thread that wakes some milliseconds late stalls
// whatever it passes on, the sound server's threads as much as the program's: such
// stalls are the floor under a small latency's underruns, whatever the program does.
// Usage: motivo_wake_latency [seconds (10)]; prints one line.

#include "platform/RealtimeKit.h"

#include <pthread.h>
#include <sched.h>
#include <time.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

constexpr long kPeriodNs = 1'000'000;
constexpr double kStallMs = 3.0;

double msBetween(const timespec& from, const timespec& to)
{
    return static_cast<double>(to.tv_sec - from.tv_sec) * 1e3 + static_cast<double>(to.tv_nsec - from.tv_nsec) / 1e6;
}

}  // namespace

int main(int argc, char** argv)
{
    const int seconds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 10;
    sched_param parameters{};
    parameters.sched_priority = platform::kRenderThreadPriority;
    const bool realtime = pthread_setschedparam(pthread_self(), SCHED_RR, &parameters) == 0;

    std::vector<double> lateMs;
    lateMs.reserve(static_cast<std::size_t>(seconds) * 1000);
    timespec next{};
    clock_gettime(CLOCK_MONOTONIC, &next);
    for (int i = 0; i < seconds * 1000; ++i) {
        next.tv_nsec += kPeriodNs;
        if (next.tv_nsec >= 1'000'000'000) {
            next.tv_nsec -= 1'000'000'000;
            ++next.tv_sec;
        }
        clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &next, nullptr);
        timespec now{};
        clock_gettime(CLOCK_MONOTONIC, &now);
        lateMs.push_back(msBetween(next, now));
    }
    std::sort(lateMs.begin(), lateMs.end());
    const auto at = [&](double share) { return lateMs[static_cast<std::size_t>(share * (lateMs.size() - 1))]; };
    const auto stalls = std::count_if(lateMs.begin(), lateMs.end(), [](double ms) { return ms > kStallMs; });
    std::printf("a %s thread woken every 1 ms for %d s: late by %.2f ms at the median, %.2f at p99.9, %.2f at most;"
                " %ld times more than %.0f ms\n",
                realtime ? "real-time" : "ordinary (real-time refused)", seconds, at(0.5), at(0.999), lateMs.back(),
                static_cast<long>(stalls), kStallMs);
}
