#!/usr/bin/env bash
# Start-up of Motivo against a bare Qt Widgets window (bench/BareWindow.cpp) of the
# same size as Motivo's main window, both under one private Xvfb server: the time
# from starting the process to the first paint of its first top-level window (and to
# that window's map), and its resident memory at that paint. (The X server's share
# of a first paint grows with the window's area: a 400x300 window is painted some
# 25 ms sooner after its map than one of Motivo's 1016x660 there.) A third window
# of the same size, a main window with a menu bar and a line of text, shows what
# those two cost any program: a reference beside the goal, not part of it.
#
# Usage: bench/startup.sh [path/to/motivo] [runs]
#   The program defaults to build/release/src/app/motivo (built here first); the bare
#   window and the paint stamper are built with the same build type as the program.
#   After one discarded warm-up run of each, `runs` (default 5) runs of each take turns.
#
# Device 0, the built-in synthesizer, opens for real as on a user's machine: a
# private PulseAudio with a null sink runs in a runtime folder of its own, which
# the programs reach through XDG_RUNTIME_DIR, PULSE_SERVER and PULSE_RUNTIME_PATH.
# (bench/session.sh shows the same by hand.) It opens in the background, so the
# script waits a while for the program's connection to the sound server.
#
# The stamps come from outside the program: bench/FirstPaint.cpp starts it and
# watches the X server for its window's map and first Damage report (the first
# pixels the program drew), and reads its resident memory right then.
set -euo pipefail
export LC_ALL=C  # EPOCHREALTIME with a decimal point
cd "$(dirname "$0")/.."
source_dir=$PWD

motivo=${1:-build/release/src/app/motivo}
runs=${2:-5}
timeout_s=20
settle_s=1  # the second memory reading, after the first paint has settled
sound_wait_s=10  # for the background open of device 0 to reach the sound server

bash scripts/deps.sh bench

if [[ $# -eq 0 ]]; then
    cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
    cmake --build build/release >/dev/null
fi
if [[ ! -x $motivo ]]; then
    echo "no program at $motivo" >&2
    exit 1
fi
motivo=$(realpath "$motivo")

# The bare window takes the program's build type; its own build needs the bench folder.
program_build=$(dirname "$(dirname "$(dirname "$motivo")")")
build_type=$(sed -n 's/^CMAKE_BUILD_TYPE:[A-Z]*=//p' "$program_build/CMakeCache.txt" 2>/dev/null || true)
build_type=${build_type:-Release}
if grep -q '^MOTIVO_TESTS:BOOL=ON' "$program_build/CMakeCache.txt" 2>/dev/null; then
    bare_build=$program_build
elif [[ $build_type == Release ]]; then
    bare_build=$source_dir/build/bench
else
    bare_build=$source_dir/build/bench-${build_type,,}
fi
cmake -S . -B "$bare_build" -G Ninja -DCMAKE_BUILD_TYPE="$build_type" -DMOTIVO_TESTS=ON >/dev/null
cmake --build "$bare_build" --target motivo_bare_window motivo_first_paint >/dev/null
bare=$bare_build/bench/motivo_bare_window
first_paint=$bare_build/bench/motivo_first_paint

# Xvfb, PulseAudio and the program folder, stopped and removed on exit.
source bench/session.sh
start_session startup

# A sleep without a process per poll.
exec {idle}<> <(:)
pause() { read -r -t "$1" -u "$idle" || true; }

rss_kb() { awk '/^VmRSS:/ { print $2 }' "/proc/$1/status" 2>/dev/null || echo 0; }

# The program's own connection to the sound server: device 0 opened for real. Its
# stream is made at the first sound and closed while nothing sounds, so the
# connection is what shows.
has_sound_client() { pactl list clients 2>/dev/null | grep "application.process.id = \"$1\"" >/dev/null; }

# Starts one program (with its arguments) in the program folder and stamps its first
# window's map and first paint. Sets: run_size run_map_ms run_paint_ms run_rss_kb
# run_settled_kb run_title run_type run_audio run_audio_ms
measure()
{
    local program=$1
    local started pid window deadline figures
    started=$EPOCHREALTIME
    if ! (cd "$folder" && exec "$first_paint" "$timeout_s" -- "$@") >"$work/figures" 2>>"$work/programs.log"; then
        echo "$program: no painted window within ${timeout_s} s (see $work/programs.log)" >&2
        cat "$work/programs.log" >&2
        exit 1
    fi
    # pid <pid> window <id> map_ms <ms> paint_ms <ms> rss_kb <kB>
    read -r _ pid _ window _ run_map_ms _ run_paint_ms _ run_rss_kb <"$work/figures"
    running=$pid
    run_size=$(xwininfo -id "$window" 2>/dev/null | awk '/^  Width:/ { w = $2 } /^  Height:/ { h = $2 } END { print w "x" h }')
    run_title=$(xdotool getwindowname "$window" 2>/dev/null || echo "?")
    run_type=$(xprop -id "$window" _NET_WM_WINDOW_TYPE 2>/dev/null \
        | sed -n 's/^[^=]*= _NET_WM_WINDOW_TYPE_\([A-Z_]*\).*/\1/p')
    run_type=${run_type:-none}
    run_audio=no
    run_audio_ms=-
    deadline=$((SECONDS + sound_wait_s))
    while ((SECONDS < deadline)) && kill -0 "$pid" 2>/dev/null; do
        if has_sound_client "$pid"; then
            run_audio=yes
            run_audio_ms=$(awk -v a="$started" -v b="$EPOCHREALTIME" 'BEGIN { printf "%.0f", (b - a) * 1000 }')
            break
        fi
        # The bare window never connects: one look is enough.
        [[ $program == "$bare" ]] && break
        pause 0.02
    done
    # The settled reading a second after the paint at the earliest.
    pause "$(awk -v a="$started" -v b="$EPOCHREALTIME" -v p="$run_paint_ms" -v s="$settle_s" \
        'BEGIN { w = s - ((b - a) - p / 1000); print (w > 0 ? w : 0) }')"
    run_settled_kb=$(rss_kb "$pid")
    kill -TERM "$pid" 2>/dev/null || true
    for _ in $(seq 100); do
        kill -0 "$pid" 2>/dev/null || break
        pause 0.02
    done
    kill -KILL "$pid" 2>/dev/null || true
    running=""
}

median()
{
    printf '%s\n' "$@" | sort -g \
        | awk '{ v[NR] = $1 } END { print NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'
}

# The bare window takes the size of Motivo's (a run of its own, not counted).
measure "$motivo"
bare_size=$run_size

declare -A paints maps rss settled
names=(bare dressed motivo)
declare -A paths=([bare]="$bare $bare_size" [dressed]="$bare $bare_size menus-and-text" [motivo]=$motivo)
declare -A labels=([bare]="bare Qt window" [dressed]="menus and text" [motivo]="Motivo")
declare -A titles types audio

echo "Program:     $motivo ($build_type)"
echo "Bare window: $bare, ${bare_size} as Motivo's window (and with menus and text)"
echo "Display $DISPLAY (Xvfb), sound through a private PulseAudio null sink; $runs runs each after a warm-up"
# Other work on the machine shows in the figures; the fastest run is the least disturbed.
echo "Load average before: $(cut -d' ' -f1-3 /proc/loadavg)"
echo
row_format='%-4s %-15s %9s %10s %14s %13s  %-7s %-11s %s\n'
# shellcheck disable=SC2059
printf "$row_format" run program "map ms" "paint ms" "RSS@paint MB" "RSS +${settle_s}s MB" type "audio (ms)" title
for round in $(seq 0 "$runs"); do
    # Each program goes first, second and last in turn.
    order=("${names[@]:round % 3}" "${names[@]:0:round % 3}")
    for name in "${order[@]}"; do
        # shellcheck disable=SC2086
        measure ${paths[$name]}
        mb=$(awk -v k="$run_rss_kb" 'BEGIN { printf "%.1f", k / 1024 }')
        settled_mb=$(awk -v k="$run_settled_kb" 'BEGIN { printf "%.1f", k / 1024 }')
        label=$round
        ((round == 0)) && label=warm
        sound=$run_audio
        [[ $run_audio == yes ]] && sound="yes ($run_audio_ms)"
        # shellcheck disable=SC2059
        printf "$row_format" "$label" "${labels[$name]}" "$run_map_ms" "$run_paint_ms" "$mb" "$settled_mb" \
            "$run_type" "$sound" "$run_title"
        ((round == 0)) && continue
        paints[$name]+="$run_paint_ms "
        maps[$name]+="$run_map_ms "
        rss[$name]+="$mb "
        settled[$name]+="$settled_mb "
        titles[$name]=$run_title
        types[$name]+="$run_type "
        audio[$name]+="$run_audio "
    done
done

echo
printf '%-15s %10s %15s %12s %15s %14s\n' "median" "map ms" "first paint ms" "(fastest)" "RSS@paint MB" \
    "RSS +${settle_s}s MB"
declare -A median_ms median_mb
for name in "${names[@]}"; do
    # shellcheck disable=SC2086
    median_ms[$name]=$(median ${paints[$name]})
    # shellcheck disable=SC2086
    median_mb[$name]=$(median ${rss[$name]})
    # shellcheck disable=SC2086
    fastest=$(printf '%s\n' ${paints[$name]} | sort -g | head -n1)
    # shellcheck disable=SC2086
    printf '%-15s %10s %15s %12s %15s %14s\n' "${labels[$name]}" "$(median ${maps[$name]})" "${median_ms[$name]}" \
        "($fastest)" "${median_mb[$name]}" "$(median ${settled[$name]})"
done
ratio=$(awk -v m="${median_ms[motivo]}" -v b="${median_ms[bare]}" 'BEGIN { printf "%.2f", m / b }')
echo "Load average after: $(cut -d' ' -f1-3 /proc/loadavg)"
echo
verdict() { awk -v v="$1" -v g="$2" 'BEGIN { print (v < g ? "met" : "NOT met") }'; }
verdict_within() { awk -v v="$1" -v g="$2" 'BEGIN { print (v <= g ? "met" : "NOT met") }'; }
printf 'first-paint ratio Motivo / bare: %sx   (goal: within 1.3x: %s)\n' "$ratio" "$(verdict_within "$ratio" 1.3)"
# For reference: what a menu bar and a line of text cost any window over a bare one.
awk -v d="${median_ms[dressed]}" -v b="${median_ms[bare]}" -v m="${median_ms[motivo]}" 'BEGIN {
    printf "reference: a window with menus and text / bare: %.2fx; Motivo / that window: %.2fx\n", d / b, m / d }'
printf 'Motivo RSS at first paint: %s MB  (goal: under 60 MB: %s)\n' "${median_mb[motivo]}" \
    "$(verdict "${median_mb[motivo]}" 60)"
echo
# A message box is a dialog window; the program's own window is a normal one.
if [[ " ${types[motivo]} " == *" DIALOG "* ]]; then
    echo "Motivo's first window: a dialog in some runs (an error box?), last title \"${titles[motivo]}\""
else
    echo "Motivo's first window: its own (type ${types[motivo]%% *}, not a dialog), title \"${titles[motivo]}\""
fi
if [[ " ${audio[motivo]} " == *" no "* ]]; then
    echo "Device 0 (built-in synthesizer): not connected to the sound server within ${sound_wait_s} s in some runs (${audio[motivo]% })"
else
    echo "Device 0 (built-in synthesizer): opened in the background, connected to the sound server in every run"
fi
