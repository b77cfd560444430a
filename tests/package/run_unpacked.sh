#!/usr/bin/env bash
# The package as a user meets it: unpacked into a scratch folder (dpkg-deb -x) and
# started under a private Xvfb and sound server, with a fresh HOME, from a folder
# of no importance. It opens its main window without a message, and device 0,
# from the built-in synthesizer's module beside it, reaches the sound server; a note is entered
# on the first card by the real gesture (press on the staff, push through the
# editor's middle edge, release); Ctrl+S, a name and Enter save the piece into
# the user's folder; a second start opens the saved settings again, a third the
# piece named on its command line, a fourth tells that two were named. The current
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
visible() { { xdotool search --onlyvisible --name "$1" 2>/dev/null || true; } | head -n1; }
shown() { [[ -n $(visible "$1") ]]; }
hidden() { [[ -z $(visible "$1") ]]; }
pointer() { xdotool getmouselocation --shell | sed -n "s/^$1=//p"; }

start() {
    (cd "$folder" && exec "$motivo" "$@") >>"$work/motivo.log" 2>&1 &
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
# The window carries the program's icon (given once its first picture is shown).
has_icon() { xprop -id "$main" _NET_WM_ICON | grep 'Icon (16 x 16)' >/dev/null; }
within 30 has_icon || fail "the window has no icon"
# Device 0 opens in the background through the module unpacked beside the program:
# its connection to the sound server shows it open, and no message came.
sound_client() { pactl list clients 2>/dev/null | grep "application.process.id = \"$running\"" >/dev/null; }
within 60 sound_client || fail "device 0 never reached the sound server"
hidden '^Error$' || fail "a message box opened"

# The first card's staff at its first position, in the main window's fixed layout
# (the card's canvas stands at 325, 395 from the window's corner): press there and
# keep the button down; the motive editor opens and holds the pointer in a strip
# beside its middle line.
STAFF_X=358
STAFF_Y=448
eval "$(xdotool getwindowgeometry --shell "$main")"
xdotool mousemove --sync $((X + STAFF_X)) $((Y + STAFF_Y)) mousedown 1
within 60 shown '^Motive Editor' || fail "no motive editor after the press"
editor=$(visible '^Motive Editor')
eval "$(xdotool getwindowgeometry --shell "$editor" | sed 's/^/EDITOR_/')"
in_editor() {
    local x y
    x=$(pointer X)
    y=$(pointer Y)
    ((x >= EDITOR_X && x < EDITOR_X + EDITOR_WIDTH && y >= EDITOR_Y && y < EDITOR_Y + EDITOR_HEIGHT))
}
within 30 in_editor || fail "the pointer was not brought into the motive editor"
row=$(pointer Y)
# Pushes against the middle edge, from the half that waits toward the other: each
# push beyond the strip is warped back into it; once the note is entered the
# strip is the other half's, across the middle.
middle=$((EDITOR_X + EDITOR_WIDTH / 2))
if (($(pointer X) > middle)); then
    beyond=$((middle - 60))
else
    beyond=$((middle + 60))
fi
warped() { [[ $(pointer X) -ne $beyond ]]; }
push() { xdotool mousemove "$beyond" "$row"; within 30 warped; pointer X; }
# A pass counts pushes that follow each other closely on one row that holds a
# candidate, as a hand's relative moves make them (a jump of the pointer is no
# push): bursts of small moves from one xdotool, row after row up and down from
# where the pointer was brought, until the pointer stands across the middle.
burst() {
    local moves=(mousemove "$held" "$row") i step=3
    ((beyond < held)) && step=-3
    for i in $(seq 40); do moves+=(mousemove_relative -- "$step" 0 sleep 0.005); done
    xdotool "${moves[@]}"
}
enter_note() {
    local start=$row step x
    held=$(push)
    for step in 0 -1 1 -2 2 -3 3 -4 4 -5 5 -6 6 -7 7 -8 8; do
        row=$((start + 19 * step))
        burst
        x=$(push)
        ((x > held + 20 || x < held - 20)) && return 0
    done
    return 1
}
enter_note || fail "no note entered by pushing through the middle edge"
xdotool mouseup 1
within 60 hidden '^Motive Editor' || fail "the motive editor stayed open after the release"

# Save: the dialog opens in the user's pieces folder; a name and Enter save there.
xdotool windowfocus --sync "$main" key --clearmodifiers ctrl+s
within 60 shown '^Save As$' || fail "no save dialog"
xdotool type --delay 20 "first note"
xdotool key Return
piece=$user/mvos/first\ note.mvo
within 60 test -s "$piece" || fail "no piece saved in $user/mvos"
# The first motive of the saved piece holds the entered note.
first=$(awk '/<NOTES>/ { inside = 1; next } inside { print; exit }' "$piece")
grep -q '<NOTE ' <<<"$first" || fail "the saved piece has no note in its first motive"
stop

# A second start in a row finds its files as it left them; started with the piece's
# name, as the desktop starts it for a double click, it opens the piece.
start
stop
start "$piece"
within 60 shown '^The Motivo.*first note\.mvo' || fail "the piece named on the command line did not open"
hidden '^Error$' || fail "a message box opened"
stop
# Two files: told on the terminal, and the program starts on a new piece.
start "$piece" "$piece"
grep -q "one piece at a time" "$work/motivo.log" || fail "two files named were not told"
shown '^The Motivo.*Untitled' || fail "two files named did not start a new piece"
stop

[[ -z $(ls -A "$folder") ]] || fail "the current folder was written: $(ls -A "$folder")"
[[ $(listing "$work/root") == "$unpacked_before" ]] || fail "the unpacked files changed"
echo "The unpacked package started, entered a note, saved it to $user/mvos and opened it from the command line."
