#pragma once
// The one way from other threads to the user-interface thread. Worker threads
// (the demonstrations and the self-tests) touch widgets, the piece and the pointer
// layer only through runOnUiThread and postToUiThread; the timer threads hand
// their events to the controls through postEventToUiThread. Everything travels
// through one queue under a standard lock, in order, so the thread checkers see
// each hand-over. Entries meant for the user-interface thread only check it
// with assertUiThread.

#include <QEvent>
#include <QObject>

#include <functional>
#include <memory>
#include <source_location>
#include <string>

class QThread;

namespace platform {

// Runs call on the user-interface thread and waits for it (directly when already
// there). Nothing thrown crosses the event loop: false when call threw, with what
// it threw in `what` when given.
bool runOnUiThread(const std::function<void()>& call, std::string* what = nullptr);

// Runs call on the user-interface thread without waiting for it (directly when
// already there), after everything queued before it. What it throws is dropped.
void postToUiThread(std::function<void()> call);

// Delivers the event to the receiver on the user-interface thread, after
// everything queued before it, also when called there; nothing when the receiver
// is gone by then. The receiver must not be deleted while this call runs.
void postEventToUiThread(QObject* receiver, std::unique_ptr<QEvent> event);

// On the user-interface thread: runs now what is queued for it (the event loop
// does so on its own; tests that drive no loop call this).
void deliverQueuedUiCalls();

// Waits on the user-interface thread until thread has finished, serving its
// blocking calls meanwhile (a plain wait would deadlock them), then joins it.
void joinServingUiCalls(QThread& thread);

// Called last in a worker's run(): Qt joins its threads through locks the thread
// checkers do not see, so a run announces its end here and joinServingUiCalls
// takes it up. Nothing in a build without them.
void announceRunEnd(QThread& thread);

// The check of the contract "on the user-interface thread only", at the entries
// that state it: in a debug build a call from any other thread ends the program
// with a message naming the caller, so it fails its test at once instead of
// racing. Nothing before the application exists, nor in a release build.
#ifdef NDEBUG
inline void assertUiThread(std::source_location = std::source_location::current()) {}
#else
void assertUiThread(std::source_location caller = std::source_location::current());
#endif

}  // namespace platform
