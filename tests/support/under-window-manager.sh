#!/bin/sh
# Runs a command under a window manager on the display in DISPLAY.
# Usage: under-window-manager.sh '<window manager command>' [--splash <name>] <command> [arguments...]
# The window manager starts in a session of its own (so that it goes with its helpers,
# such as a session bus, at the end); the command starts once the manager has taken
# the screen (_NET_SUPPORTING_WM_CHECK on the root window). A manager that quits
# before that is started once more; one that has not taken the screen 60 s after the
# start fails the run. The exit status is the command's; 3 when the manager did not
# come up. WINDOW_MANAGER_LOG names a file for the manager's output. A splash window
# the manager shows at its start (--splash with its name: fvwm's banner, over the
# screen's middle for 5 s) would cover the windows under test: the command starts
# once it is gone (it is waited for 3 s, then 15 s to go).
manager="$1"
shift
splash=""
if [ "$1" = "--splash" ]; then
    splash="$2"
    shift 2
fi
log="${WINDOW_MANAGER_LOG:-/dev/null}"
start() {
    setsid sh -c "exec $manager" >>"$log" 2>&1 &
    pid=$!
}
stop() { kill -TERM -- "-$pid" 2>/dev/null; }
start
attempts=1
deadline=$(($(date +%s) + 60))
until xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; do
    if ! kill -0 "$pid" 2>/dev/null && [ "$attempts" -lt 2 ]; then
        start
        attempts=2
    elif ! kill -0 "$pid" 2>/dev/null || [ "$(date +%s)" -ge "$deadline" ]; then
        echo "under-window-manager.sh: '$manager' did not take the screen" >&2
        stop
        exit 3
    fi
    sleep 0.1
done
if [ -n "$splash" ]; then
    shown() { xwininfo -root -tree 2>/dev/null | grep -q "\"$splash\""; }
    for _ in $(seq 30); do shown && break; sleep 0.1; done
    for _ in $(seq 150); do shown || break; sleep 0.1; done
fi
"$@"
status=$?
stop
exit $status
