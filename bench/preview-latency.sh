#!/usr/bin/env bash
# How soon Motivo's candidate previews are heard, end to end, whether it plays a long
# piece without underruns, and what it and the sound server spend while it idles.
#
# Usage: [SOUND_SERVER=pulseaudio|pipewire|both] bench/preview-latency.sh [path/to/motivo]
#            [acts per gesture and state (20)] [motives played (64) | full]
#   Runs on each sound server in turn by default (both); SOUND_SERVER picks one.
#   The program defaults to build/release/src/app/motivo (built here first when no
#   path is given, or an empty one); the bench program is built in build/bench.
#   The piece played is the first 64 motives of the 207-motive piece by default (about
#   2 minutes), all 207 with "full" (about 5.5 minutes); it is played twice, at rest
#   and with every core busy. The whole run takes about 10 minutes per server by
#   default, once built. MOTIVO_BENCH_SHOTS=<folder> keeps screenshots of the
#   gestures there. The exit status is 1 when a goal was not met.
#
# Under a private Xvfb and a private sound server with a null sink (bench/session.sh:
# PulseAudio, or PipeWire with WirePlumber and pipewire-pulse as a desktop runs them);
# the program's streams and the underflows the server tells it of are written down
# by bench/StreamEvents.cpp, preloaded into it, the same on both servers:
#   previews   motivo_preview_latency (bench/PreviewLatency.cpp): from an XTest act in
#              the motive editor to its first sound on the sink's monitor, in a fresh
#              home folder holding the bench's instrument set; beside it the server's
#              own floors, a click of the bench's own through the same server into a
#              running stream and into a stream opened for it
#   idle       the program's and the server's CPU over 10 s with the main window
#              open and the sound open, as bench/idle.sh measures it (PipeWire's
#              server: pipewire, wireplumber and pipewire-pulse together)
#   underruns  a piece of 2-measure motives (bench/PieceOfMotives.h), written with
#              the model's writer into a fresh home folder's mvos/, opened with the
#              toolbar's open button and the file dialog, played with the toolbar's
#              green arrow to its end, at rest and then beside a busy loop per core;
#              the underflows of the program's stream 'Motivo GM Synth' while it
#              played, those of the stream's first 0.2 s and its last 0.6 s (its
#              closing, after half a second of silence) left out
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

if [[ -z ${MOTIVO_BENCH_BUILT:-} ]]; then
    bash scripts/deps.sh bench
    if [[ -z $motivo ]]; then
        cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
        cmake --build build/release -j4 >/dev/null
        motivo=build/release/src/app/motivo
    fi
    cmake -S . -B build/bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DMOTIVO_TESTS=ON >/dev/null
    cmake --build build/bench -j4 --target motivo_preview_latency motivo_stream_events motivo_wake_latency >/dev/null
fi
[[ -x $motivo ]] || { echo "no program at $motivo" >&2; exit 1; }
motivo=$(realpath "$motivo")
bench=$source_dir/build/bench/bench/motivo_preview_latency
stream_events_shim=$source_dir/build/bench/bench/libmotivo_stream_events.so
wake_latency=$source_dir/build/bench/bench/motivo_wake_latency

source bench/session.sh
if [[ ${SOUND_SERVER:-both} == both ]]; then
    MOTIVO_BENCH_BUILT=1 each_sound_server "$source_dir/bench/preview-latency.sh" "$motivo" "$acts" "$played"
    exit
fi
# Xvfb, the sound server and the home folder, stopped and removed on exit.
start_session preview

echo "Program: $motivo"
echo "Display $DISPLAY (Xvfb), sound through $sound_server_name, null sink"
echo "Load average before: $(cut -d' ' -f1-3 /proc/loadavg)"
echo

# The previews. The bench program starts the program itself, once per gesture and
# state; its exit status says whether the goal was met.
events=$work/streams.log
latency_status=0
LD_PRELOAD=$stream_events_shim MOTIVO_STREAM_EVENTS=$events \
    "$bench" measure "$motivo" "$folder" "$work/motivo.log" "$events" "$acts" || latency_status=$?
# Where the server cannot keep up with the program's small latency, each underrun
# widens it a step for the rest of that start of the program.
preview_underruns=$(grep -c " underflow [0-9]* $stream_name\$" "$events" || true)
echo "Underruns of the program's stream during the previews: $preview_underruns" \
    "(each widened the latency of its start of the program, the figures above include them)"
# What the machine itself allows: a thread that wakes milliseconds late (a virtual
# machine's host taking the core) runs a small latency dry, on either side of it.
echo "The machine's floor under underruns: $("$wake_latency" 10)"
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
event_lines() { wc -l <"$events"; }
# The program's stream events since line $1, as "time stream event": nothing of the
# bench's asks the server while the piece plays.
events_since() {
    tail -n +"$(($1 + 1))" "$events" | awk -v name="$stream_name" '
        { named = $0; sub(/^[^ ]+ [^ ]+ [^ ]+ [^ ]+ /, "", named) }
        named == name { print $1, $2 "/" $4, $3 }'
}
streams_open_since() {
    events_since "$1" | awk '$3 == "open" { n++ } $3 == "close" { n-- } END { print n + 0 }'
}

: >"$events"
start_motivo

p0=$(cpu_ticks "$program")
s0=$(server_ticks)
sleep "$idle_s"
idle_program=$(percent $(($(cpu_ticks "$program") - p0)) "$idle_s")
idle_server=$(percent $(($(server_ticks) - s0)) "$idle_s")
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

if ((played == piece_motives)); then
    what="all $piece_motives motives of the piece"
else
    what="the first $played motives of the $piece_motives-motive piece (all of it: argument full)"
fi
# The piece from the green arrow to its stream's close; its underruns, counted in
# `underruns`, and those left out.
underruns=0
play_piece()
{
    local label=$1 from click_time limit play_s counted at_start at_close streams verdict
    from=$(event_lines)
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
    read -r counted at_start at_close streams < <(events_since "$from" | awk '
        $3 == "open" { opened[$2] = $1; n++ }
        $3 == "close" { closed[$2] = $1 }
        $3 == "underflow" { at[++u] = $1; of[u] = $2 }
        END {
            for (i = 1; i <= u; ++i) {
                s = of[i]
                if (at[i] - opened[s] < 0.2) start++
                else if (s in closed && closed[s] - at[i] < 0.6) closing++
                else counted++
            }
            print counted + 0, start + 0, closing + 0, n + 0
        }')
    verdict=$( ((counted == 0)) && echo met || echo "NOT met")
    underruns=$((underruns + counted))
    echo "Underruns while playing $what $label, ${play_s} s from the click to the stream's close in" \
        "$streams stream(s): $counted (goal: none: $verdict)"
    echo "    left out: $at_start in a stream's first 0.2 s, $at_close in its closing;" \
        "load average after: $(cut -d' ' -f1-3 /proc/loadavg)"
}

play_piece "at rest"
sleep 2
# A busy loop per core beside it, stopped once the piece is over.
busy=()
for _ in $(seq "$(nproc)"); do
    (while :; do :; done) &
    busy+=($!)
    pids+=($!)
done
busy_from=$EPOCHREALTIME
play_piece "with every core busy ($(nproc) busy loops)"
busy_ticks=0
for pid in "${busy[@]}"; do busy_ticks=$((busy_ticks + $(cpu_ticks "$pid"))); done
echo "    the busy loops took $(awk -v t="$busy_ticks" -v h="$ticks_per_s" -v a="$busy_from" -v b="$EPOCHREALTIME" \
    'BEGIN { printf "%.1f", t / h / (b - a) }') cores meanwhile"
kill "${busy[@]}"
wait "${busy[@]}" 2>/dev/null || true
[[ $latency_status == 0 && $underruns == 0 && $(verdict "$idle_total" 1) == met ]]
