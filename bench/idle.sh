#!/usr/bin/env bash
# What Motivo costs while it does nothing and while it plays, the sound server's
# work for it included, beside a bare FluidSynth with the same sound font on the
# same server; then how soon the built-in synthesizer sounds after a long silence,
# the worst of several tries, and how far that first note lies from the next: as a
# candidate heard as it is picked, and as the first note of a piece played in time.
#
# Usage: [SOUND_SERVER=pulseaudio|pipewire|both] bench/idle.sh [path/to/motivo]
#            [silence before a first note, s (60)] [tries (5)]
#   Runs on each sound server in turn by default (both); SOUND_SERVER picks one.
#   The program defaults to build/release/src/app/motivo (built here first); the
#   first-note program is built in build/bench (or taken from $MOTIVO_LATENCY_BENCH).
#
# Under a private Xvfb and a private sound server with a null sink in a runtime
# folder of its own (bench/session.sh: PulseAudio, or PipeWire with WirePlumber and
# pipewire-pulse as a desktop runs them). CPU shares are the processes' user and
# system time from /proc over each window, as per cent of one core:
#   idle            10 s with the main window open and nothing playing
#   editor open     10 s with the mouse held on the first card's note row (the
#                   editor opens while the button is down and its previews sound)
#   playing         the whole default piece, started with the toolbar's green
#                   arrow, from the click until its play bar goes, three times over
#   bare FluidSynth 10 s of the fluidsynth program idling on the same server
# The server's share is the whole PulseAudio process, or PipeWire's three (pipewire,
# wireplumber, pipewire-pulse) together. The first note after Play is the sound's
# start on the sink's monitor after the green arrow's click (the click's own way
# through the X server included).
set -euo pipefail
export LC_ALL=C
cd "$(dirname "$0")/.."
source_dir=$PWD

motivo=${1:-build/release/src/app/motivo}
silence_s=${2:-60}
rounds=${3:-5}  # the first note's latency: the worst of these tries counts
window_s=10
settle_s=5  # after the window maps: start-up's work and its messages' sound are over
font=/usr/share/sounds/sf2/TimGM6mb.sf2

bash scripts/deps.sh bench

if [[ $# -eq 0 ]]; then
    cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
    cmake --build build/release -j4 >/dev/null
fi
[[ -x $motivo ]] || { echo "no program at $motivo" >&2; exit 1; }
motivo=$(realpath "$motivo")
latency_bench=${MOTIVO_LATENCY_BENCH:-}
if [[ -z $latency_bench ]]; then
    cmake -S . -B build/bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DMOTIVO_TESTS=ON >/dev/null
    cmake --build build/bench -j4 --target motivo_first_note_latency >/dev/null
    latency_bench=$source_dir/build/bench/bench/motivo_first_note_latency
fi

source bench/session.sh
if [[ ${SOUND_SERVER:-both} == both ]]; then
    MOTIVO_LATENCY_BENCH=$latency_bench each_sound_server "$source_dir/bench/idle.sh" "$motivo" "$silence_s" "$rounds"
    exit
fi
# Xvfb, the sound server and the program folder, stopped and removed on exit.
start_session idle

ticks_per_s=$(getconf CLK_TCK)
cpu_ticks() { awk '{ print $14 + $15 }' "/proc/$1/stat"; }
percent() { awk -v t="$1" -v s="$2" -v h="$ticks_per_s" 'BEGIN { printf "%.2f", t / h / s * 100 }'; }
rss_mb() { awk '/^VmRSS:/ { printf "%.1f", $2 / 1024 }' "/proc/$1/status"; }
# A process's and the server's share over `seconds`: sets share_program share_server.
measure()
{
    local pid=$1 seconds=$2 p0 s0
    p0=$(cpu_ticks "$pid")
    s0=$(server_ticks)
    sleep "$seconds"
    share_program=$(percent $(($(cpu_ticks "$pid") - p0)) "$seconds")
    share_server=$(percent $(($(server_ticks) - s0)) "$seconds")
}
sum() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", a + b }'; }
verdict() { awk -v v="$1" -v g="$2" 'BEGIN { print (v <= g ? "met" : "NOT met") }'; }
row() { printf '%-34s %9s %9s %9s   %s\n' "$@"; }
streams_of() { pactl list sink-inputs 2>/dev/null | grep -c "application.process.id = \"$1\"" || true; }

echo "Program: $motivo"
echo "Display $DISPLAY (Xvfb), sound through $sound_server_name, null sink"
echo "Load average before: $(cut -d' ' -f1-3 /proc/loadavg)"
echo

measure "$server" "$window_s"
echo "sound server alone: ${share_server}% of one core over ${window_s} s"
echo
row "" "program" "server" "together" "goal"

stop_motivo()
{
    kill "$program" 2>/dev/null || true
    wait "$program" 2>/dev/null || true
}
# The main window's own coordinates on the screen.
at() { xdotool mousemove --window "$window" "$1" "$2"; }

# Idle, and the editor open and still.
start_motivo
idle_rss=$(rss_mb "$program")
idle_streams=$(streams_of "$program")
measure "$program" "$window_s"
idle_total=$(sum "$share_program" "$share_server")
row "idle, main window" "$share_program%" "$share_server%" "$idle_total%" "at most 1%: $(verdict "$idle_total" 1)"

# The editor open and still over the first card's note row: held for the measure,
# then released before any pass, when it stays open as a standing editor with its
# previews still sounding (the default set's edit-mode voices are pads).
editor_row()
{
    local x=$1 y=$2 before editor editor_name editor_total
    before=$(xdotool search --onlyvisible --pid "$program" | sort)
    at "$x" "$y"
    xdotool mousedown 1
    sleep "${MOTIVO_EDITOR_SETTLE_S:-2}"
    editor=$(comm -13 <(echo "$before") <(xdotool search --onlyvisible --pid "$program" | sort) | head -n1)
    editor_name=$([[ -n $editor ]] && xdotool getwindowname "$editor" || echo "no editor window")
    measure "$program" "$window_s"
    xdotool mouseup 1
    sleep 5  # the release plays the motive: over before the next measure
    editor_total=$(sum "$share_program" "$share_server")
    row "idle, editor open ($editor_name)" "$share_program%" "$share_server%" "$editor_total%" \
        "at most 1%: $(verdict "$editor_total" 1)"
    echo "    streams 5 s after the release (the standing editor's previews): $(streams_of "$program")"
}
editor_row 400 430  # the first card's upper staff
stop_motivo

# Playing. First once with the monitor recorded, which shows the sound and, with the
# play bar's highlight (its colour on the bar's row, watched until it goes), how long
# the piece plays; then three plays measured over that time, unwatched, without the
# recorder's own load on the server. The recorder starts first: the null sink mixes
# far ahead while nobody listens, and a recorder that joins later finds its time
# line moved.
highlight="#8080C5C5EEEE"
playing() { import -window "$window" -crop 1016x4+0+350 txt:- 2>/dev/null | grep -c "$highlight" || true; }
parec --latency-msec=20 -d bench_null.monitor --raw --format=s16le --rate=44100 --channels=1 >"$work/play.raw" &
recorder=$!
pids+=($recorder)
start_motivo
idle_bytes=$(stat -c %s "$work/play.raw")
at 123 32  # the toolbar's green arrow
click_time=$EPOCHREALTIME
xdotool click 1
sleep 1
for _ in $(seq 240); do
    (($(playing) > 0)) || break
    sleep 0.25
done
play_s=$(awk -v a="$click_time" -v b="$EPOCHREALTIME" 'BEGIN { printf "%.1f", b - a }')
sleep 1
kill "$recorder"
wait "$recorder" 2>/dev/null || true
# Samples as numbers: where the sound starts and ends after the click, its loudness,
# and the loudest sample of the idle stretch before the click.
read -r sound_start sound_end sound_rms idle_peak < <(od -An -v -td2 -w2 "$work/play.raw" | awk -v idle=$((idle_bytes / 2)) '
    { s = $1 + 0; a = s < 0 ? -s : s }
    NR <= idle { if (a > idle_peak) idle_peak = a; next }
    a > 100 { if (!first) first = NR; last = NR }
    first { sum += s * s; n++; if (a > 100) { loud_sum = sum; loud_n = n } }
    END {
        if (!first) { print -1, -1, 0, idle_peak + 0; exit }
        printf "%.3f %.3f %.4f %d\n", (first - idle) / 44100, (last - idle) / 44100, sqrt(loud_sum / loud_n) / 32768, idle_peak
    }')
if [[ $sound_start == -1 ]]; then
    echo "playing: NO sound on the sink's monitor" >&2
    exit 1
fi
played_program=0 played_server=0 played_s=0
for _ in 1 2 3; do
    at 123 32
    p0=$(cpu_ticks "$program")
    s0=$(server_ticks)
    xdotool click 1
    sleep "$play_s"
    played_program=$((played_program + $(cpu_ticks "$program") - p0))
    played_server=$((played_server + $(server_ticks) - s0))
    played_s=$(awk -v a="$played_s" -v b="$play_s" 'BEGIN { print a + b }')
    sleep 2
done
share_program=$(percent "$played_program" "$played_s")
share_server=$(percent "$played_server" "$played_s")
play_total=$(sum "$share_program" "$share_server")
row "playing the default piece (${play_s} s)" "$share_program%" "$share_server%" "$play_total%" \
    "at most 5%: $(verdict "$play_total" 5)"
stop_motivo

# A bare FluidSynth: the same font on the same server, its shell reading a pipe that
# stays open.
bare_row()
{
    local label=$1
    shift
    rm -f "$work/fluidsynth.in"
    mkfifo "$work/fluidsynth.in"
    fluidsynth -a pulseaudio -r 44100 "$@" "$font" <"$work/fluidsynth.in" >"$work/fluidsynth.log" 2>&1 &
    local synth=$!
    pids+=($synth)
    exec {shell_input}>"$work/fluidsynth.in"
    sleep "$settle_s"
    measure "$synth" "$window_s"
    row "$label" "$share_program%" "$share_server%" "$(sum "$share_program" "$share_server")%" ""
    kill "$synth" 2>/dev/null || true
    wait "$synth" 2>/dev/null || true
    exec {shell_input}>&-
}
bare_row "bare FluidSynth, idle"
bare_row "bare FluidSynth, 512-frame periods" -o audio.period-size=512
echo
echo "Motivo resident memory, idle: $idle_rss MB"
if [[ $idle_streams == 0 ]]; then
    echo "Motivo's streams on the server while idle: none (nothing is rendered or played)"
else
    echo "Motivo's streams on the server while idle: $idle_streams"
fi
echo "First note after Play: $(awk -v s="$sound_start" 'BEGIN { printf "%.0f", s * 1000 }') ms from the green" \
    "arrow's click to the first sound on the monitor"
echo "Sound on the monitor while playing: from ${sound_start} s to ${sound_end} s after the click, RMS $sound_rms" \
    "(of full scale); loudest sample while idle before it: $idle_peak"
echo "Load average after: $(cut -d' ' -f1-3 /proc/loadavg)"
echo
"$latency_bench" "$silence_s" "$rounds"
