#!/bin/sh
# Runs a command under a window manager on the display in DISPLAY.
# Usage: under-window-manager.sh '<window manager command>' <command> [arguments...]
# The window manager starts in a session of its own (so that it goes with its helpers,
# such as a session bus, at the end); the command starts once the manager has taken
# the screen (_NET_SUPPORTING_WM_CHECK on the root window). A manager that quits
# before that is started once more; one that has not taken the screen 60 s after the
# start fails the run. The exit status is the command's; 3 when the manager did not
# come up. WINDOW_MANAGER_LOG names a file for the manager's output.
manager="$1"
shift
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
"$@"
status=$?
stop
exit $status
