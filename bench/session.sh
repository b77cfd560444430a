# Sourced by the scripts that run the program as a user does: a scratch folder with
# a fresh home folder (HOME, where the program keeps the user's files) and a folder
# of no importance to start from (`folder`), a private Xvfb and a private
# PulseAudio with a null sink (bench_null) in a runtime folder of its own.
# Everything started goes into `pids` and is stopped, and the scratch folder
# removed, when the script exits; `running` names a measured program to kill first.
#
# By hand, the sound server is:
#   export XDG_RUNTIME_DIR=$(mktemp -d); mkdir -m 700 "$XDG_RUNTIME_DIR/pulse"
#   HOME=$XDG_RUNTIME_DIR pulseaudio --daemonize=no --exit-idle-time=-1 -n \
#       -L module-null-sink -L "module-native-protocol-unix auth-anonymous=1 \
#       socket=$XDG_RUNTIME_DIR/pulse/native" &
#   export PULSE_SERVER=unix:$XDG_RUNTIME_DIR/pulse/native PULSE_RUNTIME_PATH=$XDG_RUNTIME_DIR/pulse
#
# Usage: start_session NAME [sound server option...]. Sets work, folder, server (the
# sound server's pid), HOME, DISPLAY, QT_QPA_PLATFORM=xcb and the PulseAudio variables;
# the server writes its log to $work/pulse.log.

pids=()
running=""
stop_session()
{
    local pid
    if [[ -n $running ]]; then kill -KILL "$running" 2>/dev/null || true; fi
    for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
    for pid in "${pids[@]}"; do wait "$pid" 2>/dev/null || true; done
    [[ -n ${work:-} ]] && rm -rf "$work"
}

start_session()
{
    local name=$1
    shift
    work=$(mktemp -d "/tmp/motivo-$name.XXXXXX")
    trap stop_session EXIT

    folder=$work/elsewhere
    mkdir -p "$folder" "$work/home"
    export HOME=$work/home

    Xvfb -displayfd 3 -nolisten tcp -screen 0 1920x1080x24 3>"$work/display" 2>"$work/xvfb.log" &
    pids+=($!)
    for _ in $(seq 100); do
        [[ -s $work/display ]] && break
        sleep 0.05
    done
    [[ -s $work/display ]] || { echo "Xvfb did not start" >&2; cat "$work/xvfb.log" >&2; exit 1; }
    export DISPLAY=:$(head -n1 "$work/display")
    export QT_QPA_PLATFORM=xcb

    # The client never spawns a sound server of its own instead.
    export XDG_RUNTIME_DIR=$work/runtime
    mkdir -p "$XDG_RUNTIME_DIR/pulse" "$work/pulse-home"
    chmod 700 "$XDG_RUNTIME_DIR" "$XDG_RUNTIME_DIR/pulse"
    export PULSE_RUNTIME_PATH=$XDG_RUNTIME_DIR/pulse
    export PULSE_SERVER=unix:$PULSE_RUNTIME_PATH/native
    echo "autospawn = no" >"$work/client.conf"
    export PULSE_CLIENTCONFIG=$work/client.conf
    HOME=$work/pulse-home pulseaudio --daemonize=no --exit-idle-time=-1 -n --use-pid-file=no \
        -L "module-null-sink sink_name=bench_null" \
        -L "module-native-protocol-unix auth-anonymous=1 socket=$PULSE_RUNTIME_PATH/native" \
        --log-target=file:"$work/pulse.log" "$@" &
    server=$!
    pids+=($server)
    for _ in $(seq 100); do
        pactl info >/dev/null 2>&1 && break
        sleep 0.05
    done
    pactl info >/dev/null 2>&1 || { echo "PulseAudio did not start" >&2; cat "$work/pulse.log" >&2; exit 1; }
}

# Starts $motivo in the program folder and waits for its main window, then `settle_s`
# seconds more: sets program (also in pids) and window.
start_motivo()
{
    (cd "$folder" && exec "$motivo") >>"$work/motivo.log" 2>&1 &
    program=$!
    pids+=($program)
    window=""
    for _ in $(seq 200); do
        window=$(xdotool search --onlyvisible --pid "$program" --name "Motivo" 2>/dev/null | head -n1 || true)
        [[ -n $window ]] && break
        sleep 0.05
    done
    [[ -n $window ]] || { echo "no main window (see $work/motivo.log)" >&2; cat "$work/motivo.log" >&2; exit 1; }
    sleep "$settle_s"
}
