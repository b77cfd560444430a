#!/usr/bin/env bash
# Start-up of Motivo against a bare Qt Widgets window (bench/BareWindow.cpp), both
# under one private Xvfb server: the time from starting the process to its first
# top-level window being mapped, and its resident memory then.
#
# Usage: bench/startup.sh [path/to/motivo] [runs]
#   The program defaults to build/release/src/app/motivo (built here first); the bare
#   window is built with the same build type as the program. After one discarded
#   warm-up run of each, `runs` (default 5) runs of each alternate.
#
# Device 0, the built-in synthesizer, opens for real as on a user's machine: a
# private PulseAudio with a null sink runs in a runtime folder of its own, which
# the programs reach through XDG_RUNTIME_DIR, PULSE_SERVER and PULSE_RUNTIME_PATH.
# (bench/session.sh shows the same by hand.)
#
# Map times come from the X server's own MapNotify events (xev on the root window),
# stamped as they arrive, so the polling below adds no error of its own.
set -euo pipefail
export LC_ALL=C  # EPOCHREALTIME with a decimal point
cd "$(dirname "$0")/.."
source_dir=$PWD

motivo=${1:-build/release/src/app/motivo}
runs=${2:-5}
timeout_s=20
settle_s=1  # the second memory reading, after the first paint has settled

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
cmake --build "$bare_build" --target motivo_bare_window >/dev/null
bare=$bare_build/bench/motivo_bare_window

# Xvfb, PulseAudio and the program folder, stopped and removed on exit.
source bench/session.sh
start_session startup

# Every top-level map, stamped on arrival: "<epoch seconds> <window> <override Y|N>".
# xev prints "MapNotify event, ...," then "    event <root>, window <id>, override NO"
# and ends that line only with the next event, so the second line is read by fields.
stamp_maps()
{
    local line window override stamp
    while IFS= read -r line; do
        [[ $line == MapNotify* ]] || continue
        stamp=$EPOCHREALTIME
        IFS= read -r -d , _  # the root window
        IFS= read -r -d , window
        IFS= read -r -N 11 override  # " override N" or " override Y"
        echo "$stamp ${window##* } ${override: -1}"
    done
}
mkfifo "$work/xev.fifo"
maps=$work/maps
: >"$maps"
stamp_maps <"$work/xev.fifo" >"$maps" &
pids+=($!)
stdbuf -oL xev -root -event substructure >"$work/xev.fifo" 2>/dev/null &
pids+=($!)
sleep 0.5

# A sleep without a process per poll.
exec {idle}<> <(:)
pause() { read -r -t "$1" -u "$idle" || true; }

rss_kb() { awk '/^VmRSS:/ { print $2 }' "/proc/$1/status" 2>/dev/null || echo 0; }

# Starts one program in the program folder and waits for its first top-level window.
# Sets: run_ms run_rss_kb run_settled_kb run_title run_type run_audio
measure()
{
    local program=$1
    local seen start pid deadline line stamp window override owner found=""
    seen=$(wc -l <"$maps")
    start=$EPOCHREALTIME
    (cd "$folder" && exec "$program") >>"$work/programs.log" 2>&1 &
    pid=$!
    running=$pid
    deadline=$((SECONDS + timeout_s))
    while [[ -z $found ]]; do
        local new=()
        mapfile -s "$seen" -t new <"$maps"
        for line in "${new[@]}"; do
            seen=$((seen + 1))
            read -r stamp window override <<<"$line"
            [[ $override == N ]] || continue
            owner=$(xprop -id "$window" _NET_WM_PID 2>/dev/null | sed -n 's/.*= //p')
            if [[ $owner == "$pid" ]]; then
                found=$window
                break
            fi
        done
        [[ -n $found ]] && break
        if ! kill -0 "$pid" 2>/dev/null || ((SECONDS > deadline)); then
            kill -KILL "$pid" 2>/dev/null || true
            wait "$pid" 2>/dev/null || true
            echo "$program: no window within ${timeout_s} s (see $work/programs.log)" >&2
            cat "$work/programs.log" >&2
            exit 1
        fi
        pause 0.003
    done
    run_rss_kb=$(rss_kb "$pid")
    run_ms=$(awk -v a="$start" -v b="$stamp" 'BEGIN { printf "%.1f", (b - a) * 1000 }')
    run_title=$(xdotool getwindowname "$found" 2>/dev/null || echo "?")
    run_type=$(xprop -id "$found" _NET_WM_WINDOW_TYPE 2>/dev/null \
        | sed -n 's/^[^=]*= _NET_WM_WINDOW_TYPE_\([A-Z_]*\).*/\1/p')
    run_type=${run_type:-none}
    # The program's own connection to the sound server: device 0 opened for real. Its
    # stream is made at the first sound and closed while nothing sounds, so the
    # connection is what shows.
    if pactl list clients 2>/dev/null | grep -q "application.process.id = \"$pid\""; then
        run_audio=yes
    else
        run_audio=no
    fi
    pause "$settle_s"
    run_settled_kb=$(rss_kb "$pid")
    kill -TERM "$pid" 2>/dev/null || true
    for _ in $(seq 100); do
        kill -0 "$pid" 2>/dev/null || break
        pause 0.02
    done
    kill -KILL "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
    running=""
}

median()
{
    printf '%s\n' "$@" | sort -g \
        | awk '{ v[NR] = $1 } END { print NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'
}

declare -A times rss settled
names=(bare motivo)
declare -A paths=([bare]=$bare [motivo]=$motivo)
declare -A labels=([bare]="bare Qt window" [motivo]="Motivo")
declare -A titles types audio

echo "Program:     $motivo ($build_type)"
echo "Bare window: $bare"
echo "Display $DISPLAY (Xvfb), sound through a private PulseAudio null sink; $runs runs each after a warm-up"
# Other work on the machine shows in the figures; the fastest run is the least disturbed.
echo "Load average before: $(cut -d' ' -f1-3 /proc/loadavg)"
echo
row_format='%-4s %-15s %10s %9s %13s  %-7s %-6s %s\n'
# shellcheck disable=SC2059
printf "$row_format" run program "start ms" "RSS MB" "RSS +${settle_s}s MB" type audio title
for round in $(seq 0 "$runs"); do
    order=("${names[@]}")
    ((round % 2 == 0)) || order=(motivo bare)
    for name in "${order[@]}"; do
        measure "${paths[$name]}"
        mb=$(awk -v k="$run_rss_kb" 'BEGIN { printf "%.1f", k / 1024 }')
        settled_mb=$(awk -v k="$run_settled_kb" 'BEGIN { printf "%.1f", k / 1024 }')
        label=$round
        ((round == 0)) && label=warm
        # shellcheck disable=SC2059
        printf "$row_format" "$label" "${labels[$name]}" "$run_ms" "$mb" "$settled_mb" \
            "$run_type" "$run_audio" "$run_title"
        ((round == 0)) && continue
        times[$name]+="$run_ms "
        rss[$name]+="$mb "
        settled[$name]+="$settled_mb "
        titles[$name]=$run_title
        types[$name]+="$run_type "
        audio[$name]+="$run_audio "
    done
done

echo
printf '%-15s %18s %15s %15s %18s\n' "median" "start-up ms" "(fastest)" "RSS MB" "RSS +${settle_s}s MB"
declare -A median_ms median_mb
for name in "${names[@]}"; do
    # shellcheck disable=SC2086
    median_ms[$name]=$(median ${times[$name]})
    # shellcheck disable=SC2086
    median_mb[$name]=$(median ${rss[$name]})
    # shellcheck disable=SC2086
    # shellcheck disable=SC2086
    fastest=$(printf '%s\n' ${times[$name]} | sort -g | head -n1)
    # shellcheck disable=SC2086
    printf '%-15s %18s %15s %15s %18s\n' "${labels[$name]}" "${median_ms[$name]}" "($fastest)" "${median_mb[$name]}" \
        "$(median ${settled[$name]})"
done
ratio=$(awk -v m="${median_ms[motivo]}" -v b="${median_ms[bare]}" 'BEGIN { printf "%.2f", m / b }')
echo "Load average after: $(cut -d' ' -f1-3 /proc/loadavg)"
echo
verdict() { awk -v v="$1" -v g="$2" 'BEGIN { print (v < g ? "met" : "NOT met") }'; }
printf 'start-up ratio Motivo / bare: %sx   (goal: within 1.3x: %s)\n' "$ratio" "$(verdict "$ratio" 1.3)"
printf 'Motivo RSS once mapped: %s MB  (goal: under 60 MB: %s)\n' "${median_mb[motivo]}" \
    "$(verdict "${median_mb[motivo]}" 60)"
echo
# A message box is a dialog window; the program's own window is a normal one.
if [[ " ${types[motivo]} " == *" DIALOG "* ]]; then
    echo "Motivo's first window: a dialog in some runs (an error box?), last title \"${titles[motivo]}\""
else
    echo "Motivo's first window: its own (type ${types[motivo]%% *}, not a dialog), title \"${titles[motivo]}\""
fi
if [[ " ${audio[motivo]} " == *" no "* ]]; then
    echo "Device 0 (built-in synthesizer): not connected to the sound server in some runs (${audio[motivo]% })"
else
    echo "Device 0 (built-in synthesizer): opened, connected to the sound server in every run"
fi
