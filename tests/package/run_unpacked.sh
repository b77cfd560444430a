#!/usr/bin/env bash
# The package as a user meets it: unpacked into a scratch folder (dpkg-deb -x) and
# started under a private Xvfb and sound server, with a fresh HOME, from a folder
# of no importance. It opens its main window without a message; a note is entered
# on the first card by the real gesture (press on the staff, push through the
# editor's middle edge, release); Ctrl+S, a name and Enter save the piece into
# the user's folder; a second start opens the saved settings again. The current
# folder and the unpacked files stay untouched. Every wait is for a state, with a
# generous deadline.
# Usage: tests/package/run_unpacked.sh motivo.deb
set -euo pipefail
deb=$(realpath "$1")
cd "$(dirname "$0")/../.."
source bench/session.sh
start_session package
dpkg-deb -x "$deb" "$work/root"
motivo=$work/root/usr/bin/motivo
listing() { (cd "$1" && find . -printf '%p %s %T@\n' | sort); }
unpacked_before=$(listing "$work/root")
user=$HOME/Motivo

fail() {
    echo "FAILED: $*" >&2
    [[ -n ${MOTIVO_SCREENSHOT_DIR:-} ]] && import -window root "$MOTIVO_SCREENSHOT_DIR/package-run.png" 2>/dev/null
    sed 's/^/motivo: /' "$work/motivo.log" >&2 || true
    exit 1
}
# within SECONDS COMMAND...: polls the command until it succeeds; false after the time.
within() {
    local deadline=$((SECONDS + $1))
    shift
    until "$@"; do
        [[ $SECONDS -lt $deadline ]] || return 1
        sleep 0.05
    done
}
visible() { xdotool search --onlyvisible --name "$1" 2>/dev/null | head -n1; }
shown() { [[ -n $(visible "$1") ]]; }
hidden() { [[ -z $(visible "$1") ]]; }
pointer() { xdotool getmouselocation --shell | sed -n "s/^$1=//p"; }

start() {
    (cd "$folder" && exec "$motivo") >>"$work/motivo.log" 2>&1 &
    running=$!
    within 120 shown '^The Motivo' || fail "no main window"
    main=$(visible '^The Motivo')
    # Device 0 opened and the default set loaded: no message box stands.
    hidden '^Error$' || fail "a message box opened"
}
stop() {
    kill "$running"
    wait "$running" || true
    running=""
}

start
[[ -d $user ]] || fail "no user's folder $user"
# The window carries the program's icon, in several sizes.
xprop -id "$main" _NET_WM_ICON | grep -q 'Icon (48 x 48)' || fail "the window has no icon"

# The first card's staff, at the main window's fixed layout: press there and keep
# the button down; the motive editor opens and holds the pointer in a strip beside
# its middle line.
eval "$(xdotool getwindowgeometry --shell "$main")"
xdotool mousemove --sync $((X + STAFF_X)) $((Y + STAFF_Y)) mousedown 1
within 60 shown 'Editor$' || fail "no motive editor after the press"
editor=$(visible 'Editor$')
eval "$(xdotool getwindowgeometry --shell "$editor" | sed 's/^/EDITOR_/')"
in_editor() {
    local x y
    x=$(pointer X)
    y=$(pointer Y)
    ((x >= EDITOR_X && x < EDITOR_X + EDITOR_WIDTH && y >= EDITOR_Y && y < EDITOR_Y + EDITOR_HEIGHT))
}
within 30 in_editor || fail "the pointer was not brought into the motive editor"
right=$((EDITOR_X + EDITOR_WIDTH + 200))
row=$(pointer Y)
# Pushes against the middle edge: each push beyond the strip is warped back into
# it; once the note is entered the strip is the other half's, right of the first.
warped() { [[ $(pointer X) -ne $right ]]; }
push() { xdotool mousemove "$right" "$row"; within 30 warped; pointer X; }
entered() { [[ $(push) -gt $((held + 20)) ]]; }
held=$(push)
within 60 entered || fail "no note entered by pushing through the middle edge"
xdotool mouseup 1
within 60 hidden 'Editor$' || fail "the motive editor stayed open after the release"

# Save: the dialog opens in the user's pieces folder; a name and Enter save there.
xdotool windowfocus --sync "$main" key --clearmodifiers ctrl+s
within 60 shown '^Save As$' || fail "no save dialog"
xdotool type --delay 20 "first note"
xdotool key Return
piece=$user/mvos/first\ note.mvo
within 60 test -s "$piece" || fail "no piece saved in $user/mvos"
# The first motive of the saved piece holds the entered note.
awk '/<NOTES>/ { inside = 1; next } inside { print; exit }' "$piece" | grep -q '<NOTE ' \
    || fail "the saved piece has no note in its first motive"
stop

# A second start in a row finds its files as it left them.
start
stop

[[ -z $(ls -A "$folder") ]] || fail "the current folder was written: $(ls -A "$folder")"
[[ $(listing "$work/root") == "$unpacked_before" ]] || fail "the unpacked files changed"
echo "The unpacked package started twice, entered a note and saved it to $user/mvos."
