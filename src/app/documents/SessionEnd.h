#pragma once
// TSessionEnd: the program ended from outside. SIGTERM (a kill, the session's end),
// SIGHUP (its terminal or session went) and SIGINT (Ctrl+C in its terminal) run
// `flush` on the user-interface thread first, then end the program by that signal
// as before. The handler only writes the signal's number into a pipe the
// user-interface thread watches, since nothing else is safe in a handler; a second
// signal while the first waits ends the program at once, as without this. The
// session manager's request to save the work runs `flush` too. One at a time, made
// on the user-interface thread once the application exists.

#include <functional>
#include <memory>

class QSocketNotifier;

class TSessionEnd {
public:
    using TEnd = std::function<void(int signal)>;

    explicit TSessionEnd(std::function<void()> flush, TEnd end = endBySignal);
    // The handlers before it come back.
    ~TSessionEnd();
    TSessionEnd(const TSessionEnd&) = delete;
    TSessionEnd& operator=(const TSessionEnd&) = delete;

    // The signal's own action back, and the signal again.
    static void endBySignal(int signal);

private:
    void signalled();

    std::function<void()> flush;
    TEnd end;
    std::unique_ptr<QSocketNotifier> notifier;
};
