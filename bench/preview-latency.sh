#!/usr/bin/env bash
# How soon Motivo's candidate previews are heard, end to end, whether it plays a long
# piece without underruns, and what it and the sound server spend while it idles.
#
# Usage: bench/preview-latency.sh [path/to/motivo] [acts per gesture and state (20)] [motives played (64) | full]
#   The program defaults to build/release/src/app/motivo (built here first when no
#   path is given, or an empty one); the bench program is built in build/bench.
#   The piece played is the first 64 motives of the 207-motive piece by default (about
#   2 minutes), all 207 with "full" (about 5.5 minutes). The whole run takes about 7
#   minutes by default, once built. MOTIVO_BENCH_SHOTS=<folder> keeps screenshots of
#   the gestures there. The exit status is 1 when a goal was not met.
#
# Under a private Xvfb and a private PulseAudio with a null sink (bench/session.sh),
# the server logging at debug level with times:
#   previews   motivo_preview_latency (bench/PreviewLatency.cpp): from an XTest act in
#              the motive editor to its first sound on the sink's monitor, in a fresh
#              home folder holding the bench's instrument set; beside it the sound
#              path's own floor, a click of the bench's own through the same server
#   idle       the program's and the server's CPU over 10 s with the main window
#              open and the sound open, as bench/idle.sh measures it
#   underruns  a piece of 2-measure motives (bench/PieceOfMotives.h), written with
#              the model's writer into a fresh home folder's mvos/, opened with the
#              toolbar's open button and the file dialog, played with the toolbar's
#              green arrow to its end; the server's "underrun of 'Motivo GM Synth'"
#              lines while it played, those of the stream's first 0.2 s and its last
#              0.6 s (its closing, after half a second of silence) left out
set -euo pipefail
export LC_ALL=C
cd "$(dirname "$0")/.."
source_dir=$PWD

motivo=${1:-}
acts=${2:-20}
piece_motives=207
played=${3:-64}
[[ $played == full ]] && played=$piece_motives
idle_s=10
settle_s=5  # after the window maps: start-up's work and its messages' sound are over
stream_name="Motivo GM Synth"

bash scripts/deps.sh bench

if [[ -z $motivo ]]; then
    cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
    cmake --build build/release -j4 >/dev/null
    motivo=build/release/src/app/motivo
fi
[[ -x $motivo ]] || { echo "no program at $motivo" >&2; exit 1; }
motivo=$(realpath "$motivo")
cmake -S . -B build/bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DMOTIVO_TESTS=ON >/dev/null
cmake --build build/bench -j4 --target motivo_preview_latency >/dev/null
bench=$source_dir/build/bench/bench/motivo_preview_latency

# Xvfb, PulseAudio and the home folder, stopped and removed on exit.
source bench/session.sh
start_session preview --log-level=debug --log-time=1

echo "Program: $motivo"
echo "Display $DISPLAY (Xvfb), sound through a private PulseAudio null sink"
echo "Load average before: $(cut -d' ' -f1-3 /proc/loadavg)"
echo

# The previews. The bench program starts the program itself, once per gesture and
# state; its exit status says whether the goal was met.
latency_status=0
"$bench" measure "$motivo" "$folder" "$work/motivo.log" "$work/pulse.log" "$acts" || latency_status=$?
# Where the server cannot keep up with the program's small latency, each underrun
# widens it 2 ms (up to 60 ms) for the rest of that start of the program.
preview_underruns=$(grep -c "underrun of '$stream_name'" "$work/pulse.log" || true)
echo "Underruns of the program's stream during the previews: $preview_underruns" \
    "(each widened the latency of its start of the program by 2 ms from 6 ms, the figures above include them)"
echo

# A fresh home folder with the default instrument set and the piece.
export HOME=$work/home-piece
mkdir -p "$HOME/Motivo/mvos"
"$bench" piece "$HOME/Motivo/mvos/piece.mvo" "$played"

ticks_per_s=$(getconf CLK_TCK)
cpu_ticks() { awk '{ print $14 + $15 }' "/proc/$1/stat"; }
percent() { awk -v t="$1" -v s="$2" -v h="$ticks_per_s" 'BEGIN { printf "%.2f", t / h / s * 100 }'; }
verdict() { awk -v v="$1" -v g="$2" 'BEGIN { print (v <= g ? "met" : "NOT met") }'; }
streams_of() { pactl list sink-inputs 2>/dev/null | grep -c "application.process.id = \"$1\"" || true; }
# The main window's own coordinates on the screen.
at() { xdotool mousemove --window "$window" "$1" "$2"; }
log_lines() { wc -l <"$work/pulse.log"; }
# The program's streams open on the server, from its log since line $1. A client
# (pactl) makes the server's main thread, which also takes the program's audio, set
# up a memory pool of 64 MiB: nothing of the bench's asks the server while the
# piece plays.
streams_open_since() {
    tail -n +"$(($1 + 1))" "$work/pulse.log" | awk -v name="\"$stream_name\"" '
        index($0, "Created input") && index($0, name) { n++ }
        index($0, "Freeing input") && index($0, name) { n-- }
        END { print n + 0 }'
}

start_motivo

p0=$(cpu_ticks "$program")
s0=$(cpu_ticks "$server")
sleep "$idle_s"
idle_program=$(percent $(($(cpu_ticks "$program") - p0)) "$idle_s")
idle_server=$(percent $(($(cpu_ticks "$server") - s0)) "$idle_s")
idle_total=$(awk -v a="$idle_program" -v b="$idle_server" 'BEGIN { printf "%.2f", a + b }')
echo "Idle, main window open and the sound open, ${idle_s} s: program ${idle_program}%, server ${idle_server}%," \
    "together ${idle_total}% of one core (goal 0%, at most 1%: $(verdict "$idle_total" 1))"

# The piece: the toolbar's open button, its name in the file dialog (which opens in
# mvos/), then the green arrow.
at 46 35
xdotool click 1
dialog=""
for _ in $(seq 100); do
    dialog=$(xdotool search --onlyvisible --pid "$program" --name "^Open$" 2>/dev/null | head -n1 || true)
    [[ -n $dialog ]] && break
    sleep 0.05
done
[[ -n $dialog ]] || { echo "the open button showed no file dialog" >&2; exit 1; }
sleep 0.5
xdotool type --delay 20 "piece.mvo"
xdotool key Return
opened=""
for _ in $(seq 200); do
    [[ $(xdotool getwindowname "$window") == *piece.mvo ]] && opened=yes && break
    sleep 0.05
done
if [[ -z $opened ]]; then
    echo "the piece did not open (the window's title: $(xdotool getwindowname "$window"))" >&2
    exit 1
fi
sleep 2
[[ $(streams_of "$program") == 0 ]] || echo "note: the program's stream was open before the piece played"

from=$(log_lines)
at 123 32
click_time=$EPOCHREALTIME
xdotool click 1
for _ in $(seq 100); do
    (($(streams_open_since "$from") > 0)) && break
    sleep 0.05
done
(($(streams_open_since "$from") > 0)) || { echo "playing: the program opened no stream" >&2; exit 1; }
# A motive plays in about 2 s at the piece's tempo.
limit=$((played * 4 + 60))
while (($(streams_open_since "$from") > 0)); do
    if awk -v a="$click_time" -v b="$EPOCHREALTIME" -v l="$limit" 'BEGIN { exit !(b - a > l) }'; then
        echo "playing: still playing after $limit s" >&2
        break
    fi
    sleep 0.5
done
play_s=$(awk -v a="$click_time" -v b="$EPOCHREALTIME" 'BEGIN { printf "%.1f", b - a }')
sleep 0.5
read -r counted at_start at_close streams < <(tail -n +"$((from + 1))" "$work/pulse.log" | awk -v name="$stream_name" '
    function at(line) { return substr(line, 2, index(line, "|") - 2) + 0 }
    index($0, "Created input") && index($0, "\"" name "\"") { created[++n] = at($0) }
    index($0, "Freeing input") && index($0, "\"" name "\"") { freed[n] = at($0) }
    index($0, "underrun of '\''" name "'\''") { underrun[++u] = at($0); stream[u] = n }
    END {
        for (i = 1; i <= u; ++i) {
            s = stream[i]
            if (underrun[i] - created[s] < 0.2) start++
            else if (s in freed && freed[s] - underrun[i] < 0.6) closing++
            else counted++
        }
        print counted + 0, start + 0, closing + 0, n + 0
    }')
underrun_verdict=$( ((counted == 0)) && echo met || echo "NOT met")
if ((played == piece_motives)); then
    what="all $piece_motives motives of the piece"
else
    what="the first $played motives of the $piece_motives-motive piece (all of it: argument full)"
fi
echo "Underruns while playing $what, ${play_s} s from the click to the stream's close in" \
    "$streams stream(s): $counted (goal: none: $underrun_verdict)"
echo "    left out: $at_start in a stream's first 0.2 s, $at_close in its closing"
echo "Load average after: $(cut -d' ' -f1-3 /proc/loadavg)"
[[ $latency_status == 0 && $underrun_verdict == met && $(verdict "$idle_total" 1) == met ]]
