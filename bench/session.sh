# Sourced by the scripts that run the program as a user does: a scratch folder with
# a fresh home folder (HOME, where the program keeps the user's files) and a folder
# of no importance to start from (`folder`), a private Xvfb and a private sound
# server with a null sink (bench_null) as its default, in a runtime folder of its own.
# SOUND_SERVER picks the server:
#   pulseaudio  PulseAudio with the null sink, logging to $work/pulse.log
#   pipewire    as a desktop runs it (Debian 12: PipeWire, WirePlumber and
#               pipewire-pulse, which serves PulseAudio's protocol), on a session bus
#               of its own; the null sink loaded through pipewire-pulse and made the
#               default; logs in $work/pipewire.log, wireplumber.log, pipewire-pulse.log
# Everything started goes into `pids` and is stopped, and the scratch folder
# removed, when the script exits; `running` names a measured program to kill first.
#
# By hand, PulseAudio is:
#   export XDG_RUNTIME_DIR=$(mktemp -d); mkdir -m 700 "$XDG_RUNTIME_DIR/pulse"
#   HOME=$XDG_RUNTIME_DIR pulseaudio --daemonize=no --exit-idle-time=-1 -n \
#       -L module-null-sink -L "module-native-protocol-unix auth-anonymous=1 \
#       socket=$XDG_RUNTIME_DIR/pulse/native" &
#   export PULSE_SERVER=unix:$XDG_RUNTIME_DIR/pulse/native PULSE_RUNTIME_PATH=$XDG_RUNTIME_DIR/pulse
# and PipeWire:
#   export XDG_RUNTIME_DIR=$(mktemp -d) $(dbus-daemon --session --fork --print-address=1 | sed 's/^/DBUS_SESSION_BUS_ADDRESS=/')
#   pipewire & wireplumber & pipewire-pulse &
#   export PULSE_SERVER=unix:$XDG_RUNTIME_DIR/pulse/native
#   pactl load-module module-null-sink sink_name=bench_null; pactl set-default-sink bench_null
#
# Usage: start_session NAME [PulseAudio option...]. Sets work, folder, server (the
# process that serves the program's streams), server_pids (all of the server's
# processes, whose CPU counts as the server's: server_ticks), HOME, DISPLAY,
# QT_QPA_PLATFORM=xcb and the PulseAudio client variables.
# each_sound_server SCRIPT ARG...: runs the script once per server when SOUND_SERVER
# names none (or "both"), which is the default.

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
    mkdir -p "$XDG_RUNTIME_DIR/pulse" "$work/server-home"
    chmod 700 "$XDG_RUNTIME_DIR" "$XDG_RUNTIME_DIR/pulse"
    export PULSE_RUNTIME_PATH=$XDG_RUNTIME_DIR/pulse
    export PULSE_SERVER=unix:$PULSE_RUNTIME_PATH/native
    echo "autospawn = no" >"$work/client.conf"
    export PULSE_CLIENTCONFIG=$work/client.conf
    case ${SOUND_SERVER:-pulseaudio} in
        pulseaudio) start_pulseaudio "$@" ;;
        pipewire) start_pipewire ;;
        *) echo "SOUND_SERVER: pulseaudio or pipewire, not ${SOUND_SERVER}" >&2; exit 2 ;;
    esac
}

start_pulseaudio()
{
    HOME=$work/server-home pulseaudio --daemonize=no --exit-idle-time=-1 -n --use-pid-file=no \
        -L "module-null-sink sink_name=bench_null" \
        -L "module-native-protocol-unix auth-anonymous=1 socket=$PULSE_RUNTIME_PATH/native" \
        --log-target=file:"$work/pulse.log" "$@" &
    server=$!
    pids+=("$server")
    server_pids=("$server")
    sound_server_name="a private PulseAudio"
    wait_for "pactl info" || { echo "PulseAudio did not start" >&2; cat "$work/pulse.log" >&2; exit 1; }
}

# The three processes of a desktop's PipeWire, in the order their units start them,
# each waiting for the one before; their own files (WirePlumber's remembered
# defaults) in a home folder apart from the program's.
start_pipewire()
{
    local bus
    bus=$(dbus-daemon --session --fork --print-address=1 --print-pid=1) \
        || { echo "no session bus for PipeWire" >&2; exit 1; }
    pids+=("$(sed -n 2p <<<"$bus")")
    DBUS_SESSION_BUS_ADDRESS=$(sed -n 1p <<<"$bus")
    export DBUS_SESSION_BUS_ADDRESS
    HOME=$work/server-home pipewire >"$work/pipewire.log" 2>&1 &
    pids+=($!)
    server_pids=($!)
    wait_for "test -S $XDG_RUNTIME_DIR/pipewire-0" \
        || { echo "PipeWire did not start" >&2; cat "$work/pipewire.log" >&2; exit 1; }
    HOME=$work/server-home wireplumber >"$work/wireplumber.log" 2>&1 &
    pids+=($!)
    server_pids+=($!)
    HOME=$work/server-home pipewire-pulse >"$work/pipewire-pulse.log" 2>&1 &
    server=$!
    pids+=("$server")
    server_pids+=("$server")
    sound_server_name="a private PipeWire $(pipewire --version | awk '/Linked with/ { print $NF }') (pipewire-pulse, WirePlumber)"
    wait_for "pactl info" || { echo "pipewire-pulse did not start" >&2; cat "$work/pipewire-pulse.log" >&2; exit 1; }
    pactl load-module module-null-sink sink_name=bench_null >/dev/null
    pactl set-default-sink bench_null
    wait_for "default_sink_is bench_null" \
        || { echo "PipeWire's default sink is not bench_null: $(pactl get-default-sink)" >&2; exit 1; }
}

default_sink_is() { [[ $(pactl get-default-sink 2>/dev/null) == "$1" ]]; }

# Runs a command until it succeeds, for up to 5 s; false when it never does.
wait_for()
{
    for _ in $(seq 100); do
        eval "$1" >/dev/null 2>&1 && return 0
        sleep 0.05
    done
    return 1
}

# The CPU ticks of all the server's processes so far.
server_ticks()
{
    local pid total=0
    for pid in "${server_pids[@]}"; do
        total=$((total + $(awk '{ print $14 + $15 }' "/proc/$pid/stat")))
    done
    echo "$total"
}

each_sound_server()
{
    local script=$1 status=0 each
    shift
    for each in pulseaudio pipewire; do
        echo "=== Sound server: $each"
        SOUND_SERVER=$each bash "$script" "$@" || status=1
        echo
    done
    return $status
}

# Starts $motivo in the program folder and waits for its main window, then `settle_s`
# seconds more: sets program (also in pids) and window. With `stream_events_shim` set
# (bench/StreamEvents.cpp, built), the program's streams and underflows go to
# $work/streams.log.
start_motivo()
{
    (cd "$folder" && exec env ${stream_events_shim:+LD_PRELOAD="$stream_events_shim"} \
        MOTIVO_STREAM_EVENTS="$work/streams.log" "$motivo") >>"$work/motivo.log" 2>&1 &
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
