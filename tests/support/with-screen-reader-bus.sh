#!/bin/sh
# Runs a command with the AT-SPI bus up on the session bus in DBUS_SESSION_BUS_ADDRESS
# (a private one: dbus-run-session -- sh with-screen-reader-bus.sh <command>) and
# Qt's bridge to it always on, as if a screen reader ran. Qt looks for the bus
# only once it is registered (it does not start it), so the launcher starts first
# and the command once org.a11y.Bus is there (20 s at most). The exit status is the
# command's; 3 when the bus did not come up.
/usr/libexec/at-spi-bus-launcher --launch-immediately >/dev/null 2>&1 &
launcher=$!
registered() {
    dbus-send --session --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus \
        org.freedesktop.DBus.NameHasOwner string:org.a11y.Bus 2>/dev/null | grep -q 'boolean true'
}
deadline=$(($(date +%s) + 20))
until registered; do
    if ! kill -0 "$launcher" 2>/dev/null || [ "$(date +%s)" -ge "$deadline" ]; then
        echo "with-screen-reader-bus.sh: the AT-SPI bus did not come up" >&2
        kill "$launcher" 2>/dev/null
        exit 3
    fi
    sleep 0.1
done
QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 "$@"
status=$?
kill "$launcher" 2>/dev/null
wait "$launcher" 2>/dev/null
exit $status
