#!/bin/sh
# Runs a command as a Wayland client of a private headless compositor (one output
# of 1280 x 1024).
# Usage: under-wayland-compositor.sh sway|sway-default|mutter <command> [arguments...]
# sway grants pointer locks (its configuration has a seat block that allows them);
# sway-default is sway configured as Debian ships it, without one, so it grants
# none. The command gets WAYLAND_DISPLAY (the socket's absolute path), QT_QPA_PLATFORM=
# wayland and a runtime folder of its own; under sway SWAYSOCK too, as sway gives
# the programs of its session; under mutter it runs in mutter's session bus, once
# org.gnome.Mutter.RemoteDesktop is on it. Every run has its own folders,
# so runs side by side never meet. The exit status is the command's; 3 when the
# compositor did not come up (its log on stderr). The compositor is stopped and the
# folders removed at the end, however the run ends. WAYLAND_COMPOSITOR_LOG names a
# file that gets a copy of the compositor's log.
set -u

compositor="${1:-}"
[ $# -ge 2 ] || { echo "usage: $0 sway|sway-default|mutter <command> [arguments...]" >&2; exit 2; }
shift
case "$compositor" in
sway | mutter) program="$compositor" ;;
sway-default) program=sway ;;
*) echo "$0: unknown compositor '$compositor' (sway, sway-default or mutter)" >&2; exit 2 ;;
esac
command -v "$program" >/dev/null 2>&1 || { echo "$0: $program is not installed" >&2; exit 3; }

# Under mutter the whole run happens again inside a session bus of its own, which
# dbus-run-session ends with the run.
if [ "$compositor" = mutter ] && [ -z "${UNDER_WAYLAND_COMPOSITOR_BUS:-}" ]; then
    command -v dbus-run-session >/dev/null 2>&1 || { echo "$0: dbus-run-session is not installed" >&2; exit 3; }
    UNDER_WAYLAND_COMPOSITOR_BUS=1 exec dbus-run-session -- sh "$0" mutter "$@"
fi

server_dir=$(mktemp -d) || exit 3
client_dir=$(mktemp -d) || { rmdir "$server_dir"; exit 3; }
chmod 0700 "$server_dir" "$client_dir"
log="$client_dir.compositor.log"
pid=

stop() {
    if [ -n "$pid" ]; then
        kill -TERM "$pid" 2>/dev/null
        # One that has not gone after 10 s is killed.
        i=0
        while kill -0 "$pid" 2>/dev/null && [ $i -lt 100 ]; do sleep 0.1; i=$((i + 1)); done
        kill -KILL "$pid" 2>/dev/null
        wait "$pid" 2>/dev/null
    fi
    [ -n "${WAYLAND_COMPOSITOR_LOG:-}" ] && cp "$log" "$WAYLAND_COMPOSITOR_LOG" 2>/dev/null
    rm -rf "$server_dir" "$client_dir" "$log"
}
trap stop EXIT
trap 'exit 130' INT
trap 'exit 143' TERM HUP

fail() {
    echo "under-wayland-compositor.sh: $*; its log:" >&2
    cat "$log" >&2
    exit 3
}

if [ "$program" = sway ]; then
    cat >"$server_dir/config" <<'END'
output HEADLESS-1 mode 1280x1024 position 0 0
xwayland disable
default_border none
default_floating_border none
END
    # (Without a seat block sway grants no pointer lock at all.)
    [ "$compositor" = sway ] && echo 'seat * pointer_constraint enable' >>"$server_dir/config"
    # sway refuses to run as root: then it runs as a system user of its own, which
    # owns its runtime folder; root reaches the socket all the same.
    as_user=
    if [ "$(id -u)" -eq 0 ]; then
        as_user=motivo-wayland
        id -u "$as_user" >/dev/null 2>&1 \
            || useradd --system --no-create-home --home-dir /nonexistent --shell /usr/sbin/nologin "$as_user" \
            || id -u "$as_user" >/dev/null 2>&1 || fail "cannot make the user $as_user"
        chown -R "$as_user" "$server_dir"
    fi
    (
        export XDG_RUNTIME_DIR="$server_dir" WLR_BACKENDS=headless WLR_LIBINPUT_NO_DEVICES=1 WLR_RENDERER=pixman
        [ -n "$as_user" ] && exec setpriv --reuid="$as_user" --regid="$(id -g "$as_user")" --clear-groups \
            sway -c "$server_dir/config"
        exec sway -c "$server_dir/config"
    ) >"$log" 2>&1 &
    pid=$!
else
    XDG_RUNTIME_DIR="$server_dir" mutter --headless --wayland --no-x11 --virtual-monitor 1280x1024 >"$log" 2>&1 &
    pid=$!
fi

# Up when its socket is there and, under sway, its command socket; under mutter,
# its remote desktop on the bus.
ready() {
    socket=$(find "$server_dir" -maxdepth 1 -type s -name 'wayland-*' 2>/dev/null | head -n 1)
    [ -n "$socket" ] || return 1
    if [ "$program" = sway ]; then
        commands=$(find "$server_dir" -maxdepth 1 -type s -name 'sway-ipc.*.sock' 2>/dev/null | head -n 1)
        [ -n "$commands" ]
        return
    fi
    dbus-send --session --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus \
        org.freedesktop.DBus.NameHasOwner string:org.gnome.Mutter.RemoteDesktop 2>/dev/null | grep -q 'boolean true'
}
deadline=$(($(date +%s) + 20))
until ready; do
    kill -0 "$pid" 2>/dev/null || fail "$compositor quit before it was up"
    [ "$(date +%s)" -lt "$deadline" ] || fail "$compositor did not come up within 20 s"
    sleep 0.05
done

if [ "$program" = sway ]; then
    SWAYSOCK="$commands" WAYLAND_DISPLAY="$socket" XDG_RUNTIME_DIR="$client_dir" QT_QPA_PLATFORM=wayland "$@"
else
    WAYLAND_DISPLAY="$socket" XDG_RUNTIME_DIR="$client_dir" QT_QPA_PLATFORM=wayland "$@"
fi
exit $?
