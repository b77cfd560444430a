#!/usr/bin/env bash
# Installs the Debian packages Motivo needs, but only those that are missing.
# Usage: scripts/deps.sh run|package|test|bench
# (test and bench also install the npm packages of the MusicXML checks into build/node.)
# What cannot be installed (a mirror or npm's registry out of reach) is named and the
# rest goes on; the status is then 1, and each check that needs what is missing fails
# by itself saying so. It says what it installs as it goes.
set -uo pipefail

# Wayland: Qt's platform plugin, its private headers (the surfaces the pointer is
# held on), the client library and the protocols' descriptions with their scanner.
# RealtimeKit, which schedules the synthesizer's render thread, is asked over D-Bus.
# X11: the X protocol's client library (the motive editor keeps its place in the stack).
run_packages=(g++ cmake ninja-build pkg-config qt6-base-dev libpugixml-dev
              libfluidsynth-dev timgm6mb-soundfont librtmidi-dev libasound2-dev
              libpulse-dev libdbus-1-dev fonts-dejavu-core
              qt6-wayland qt6-base-private-dev libwayland-dev libwayland-bin wayland-protocols
              libxcb1-dev)
# The Debian package: its dependencies computed from the program's libraries; the
# hardening of its program checked by devscripts' hardening-check.
package_packages=(dpkg-dev devscripts)
# The package's checks (its validators, the type of a piece as GIO reads it and as
# xdg-mime reads it on GNOME, through gio (libglib2.0-bin) from the shared type
# database, and a run of the unpacked package driven by
# xdotool under Xvfb with a private sound server) and the window managers the
# note-entry tests run under (mutter on a session bus of its own; xprop tells when a
# manager has taken the screen), and those the motive editor's manners run under as
# well: kwin with its default decoration (Breeze, whose resize borders kwin covers
# with an input-only window), icewm with its taskbar, fvwm with its pages. The
# Wayland tests run under headless sway and mutter (the build's Wayland packages
# come with the run list); grim shoots sway's screen.
# The benchmarks, built with the tests, drive the program through XTest (xcb's).
# The Wayland test hand types through sway's virtual keyboard with an xkbcommon keymap.
# A screen reader's view of the window is read under Xvfb over the AT-SPI bus
# (at-spi2-core, on a private session bus that dbus-daemon's dbus-run-session starts
# and dbus-bin's dbus-send asks) by a script of Debian's Python with python3-pyatspi.
# The sound output is tested against a private PulseAudio and a private PipeWire as
# desktops run it (pipewire, wireplumber and pipewire-pulse on a session bus of their
# own: dbus-daemon), each with a null sink whose monitor parec records.
# The MusicXML export is read back by MuseScore 3 and by LilyPond (its musicxml2ly),
# checked by xmllint against the MusicXML 4.0 schema kept in tests/sound/score and
# rendered by Verovio (from npm, see below).
test_packages=(libgtest-dev libgmock-dev libbenchmark-dev libxcb-xtest0-dev libxkbcommon-dev xvfb xauth
               "${package_packages[@]}" lintian desktop-file-utils appstream xdg-utils libglib2.0-bin
               shared-mime-info man-db xdotool x11-utils
               pulseaudio pulseaudio-utils openbox mutter kwin-x11 kwin-style-breeze icewm fvwm
               pipewire pipewire-bin pipewire-pulse wireplumber
               dbus-daemon dbus-bin at-spi2-core python3-pyatspi sway grim
               musescore3 lilypond libxml2-utils)
# The npm package of the MusicXML checks, in build/node of the repository: Verovio's toolkit.
node_packages=(verovio@6.3.0)
# The start-up and idle comparisons: window events and pixels (the first-paint stamper
# reads the X server's damage reports) and a bare FluidSynth to compare with. The
# previews and idle benches run on the tests' two private sound servers.
bench_packages=(x11-utils xdotool imagemagick libxcb-damage0-dev fluidsynth)

packages=("${run_packages[@]}")
with_node=false
case "${1:-run}" in
    package) packages+=("${package_packages[@]}") ;;
    test) packages+=("${test_packages[@]}"); with_node=true ;;
    bench) packages+=("${test_packages[@]}" "${bench_packages[@]}"); with_node=true ;;
esac

is_installed() {
    dpkg-query -W -f='${Status}' "$1" 2>/dev/null | grep "ok installed" >/dev/null
}

missing=()
for package in "${packages[@]}"; do
    is_installed "$package" || missing+=("$package")
done
# Node and npm from Debian unless some node with its npm is there already.
if $with_node && ! { command -v node && command -v npm; } >/dev/null 2>&1; then
    missing+=(nodejs npm)
fi

# apt_install PACKAGE...: installs them, saying how many packages apt has downloaded
# and set up, one line every 5 percent with the last one's name (a fresh machine
# takes a quarter of an hour over some 1500 packages).
apt_install() {
    "${sudo_cmd[@]}" apt-get install -y -q --no-install-recommends "$@" 2>&1 | {
        local line name total=0 fetched=0 set_up=0
        # shown COUNT WHAT: the line for the COUNTth package of WHAT when it starts 5 percent more.
        shown() {
            ((total > 0 && 20 * $1 / total != 20 * ($1 - 1) / total || $1 == total)) \
                && echo "Installing: $2 $1 of $total packages ($name)"
        }
        while IFS= read -r line; do
            case $line in
                *" newly installed"*) total=${line#*upgraded, }; total=${total%% *}; echo "Installing: $line" ;;
                Get:*) read -r _ _ _ _ name _ <<<"$line"; fetched=$((fetched + 1)); shown $fetched downloaded ;;
                "Setting up "*) name=${line#Setting up }; name=${name%% *}; set_up=$((set_up + 1)); shown $set_up "set up" ;;
                E:*) echo "Installing: $line" ;;
            esac
        done
    }
    return "${PIPESTATUS[0]}"
}

not_installed=()
if [[ ${#missing[@]} -gt 0 ]]; then
    echo "Installing: ${missing[*]}"
    sudo_cmd=()
    [[ $(id -u) -ne 0 ]] && sudo_cmd=(sudo)
    export DEBIAN_FRONTEND=noninteractive
    "${sudo_cmd[@]}" apt-get update -qq || echo "Installing: the package lists could not be updated"
    # One package apt cannot get stops its whole batch: then each on its own.
    if ! apt_install "${missing[@]}"; then
        for package in "${missing[@]}"; do
            is_installed "$package" || apt_install "$package"
        done
    fi
    for package in "${missing[@]}"; do
        is_installed "$package" || not_installed+=("$package")
    done
    # pipewire-pulse enables itself for every user's session, where it would take the
    # place of the desktop's PulseAudio at the next login: the tests start it by hand,
    # so a machine that did not have it keeps its sound server as it was.
    # (Without systemd no session starts it.)
    if [[ " ${missing[*]} " == *" pipewire-pulse "* ]] && is_installed pipewire-pulse \
        && command -v systemctl >/dev/null; then
        "${sudo_cmd[@]}" systemctl --global disable pipewire-pulse.socket pipewire-pulse.service >/dev/null 2>&1 \
            || echo "Installing: pipewire-pulse could not be kept from users' sessions"
    fi
fi

if $with_node && command -v npm >/dev/null 2>&1; then
    node_folder="$(cd "$(dirname "$0")/.." && pwd)/build/node"
    node_missing=()
    for package in "${node_packages[@]}"; do
        name="${package%@*}"
        version="${package##*@}"
        installed=$(node -p "require('$node_folder/node_modules/$name/package.json').version" 2>/dev/null || true)
        [[ "$installed" == "$version" ]] || node_missing+=("$package")
    done
    if [[ ${#node_missing[@]} -gt 0 ]]; then
        echo "Installing from npm: ${node_missing[*]}"
        mkdir -p "$node_folder"
        npm install --prefix "$node_folder" --no-audit --no-fund "${node_missing[@]}" >"$node_folder/npm.log" 2>&1 \
            || { not_installed+=("${node_missing[@]}"); tail -n 5 "$node_folder/npm.log"; }
    fi
elif $with_node; then
    not_installed+=("${node_packages[@]}")
fi

if [[ ${#not_installed[@]} -gt 0 ]]; then
    echo "Could not install: ${not_installed[*]} (the checks that need them fail saying so)"
    exit 1
fi
