#pragma once
// Real-time scheduling for an audio thread, asked of RealtimeKit over D-Bus as the
// sound servers' own clients ask it: a desktop user may not raise a thread's
// priority, RealtimeKit does it for them within its limits. A render thread so
// scheduled is not preempted by a busy machine's other work, and its server does not
// run dry waiting for it.

#include <string>

namespace platform {

// The priority asked for: RealtimeKit grants at most its MaxRealtimePriority.
inline constexpr int kRenderThreadPriority = 10;

// Asks the service on the bus at `busAddress` (the system bus when empty) to run
// thread `threadId` of this process at `priority`, or at the most it grants when
// that is less; first limits the process's real-time CPU time to what the service
// requires. False, quietly, when there is no service or it refuses.
bool makeThreadRealtime(long threadId, int priority, const std::string& busAddress = {});

// Without RealtimeKit (a session of its own, a desktop that refuses): thread
// `threadId` of this process made real-time by the process itself, where its limits
// let it (CAP_SYS_NICE, or an RLIMIT_RTPRIO such as an audio group's), at `priority`
// or at the most that limit allows. False, quietly, where they do not.
bool makeThreadRealtimeItself(long threadId, int priority);

}  // namespace platform
