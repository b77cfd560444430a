#!/usr/bin/env bash
# Installs the Debian packages Motivo needs, but only those that are missing.
# Usage: scripts/deps.sh run|package|test|bench
set -euo pipefail

# Wayland: Qt's platform plugin, its private headers (the surfaces the pointer is
# held on), the client library and the protocols' descriptions with their scanner.
# X11: the X protocol's client library (the motive editor keeps its place in the stack).
run_packages=(g++ cmake ninja-build pkg-config qt6-base-dev libpugixml-dev
              libfluidsynth-dev timgm6mb-soundfont librtmidi-dev libasound2-dev
              libpulse-dev fonts-dejavu-core
              qt6-wayland qt6-base-private-dev libwayland-dev libwayland-bin wayland-protocols
              libxcb1-dev)
# The Debian package: its dependencies computed from the program's libraries.
package_packages=(dpkg-dev)
# The package's checks (its validators, and a run of the unpacked package driven by
# xdotool under Xvfb with a private sound server) and the window managers the
# note-entry tests run under (mutter on a session bus of its own; xprop tells when a
# manager has taken the screen). The Wayland tests run under headless sway and mutter
# (the build's Wayland packages come with the run list); grim shoots sway's screen.
# The benchmarks, built with the tests, drive the program through XTest (xcb's).
test_packages=(libgtest-dev libgmock-dev libbenchmark-dev libxcb-xtest0-dev xvfb xauth
               "${package_packages[@]}" lintian desktop-file-utils appstream xdg-utils shared-mime-info man-db xdotool x11-utils
               pulseaudio pulseaudio-utils openbox mutter dbus-daemon sway grim)
# The start-up and idle comparisons: window events and pixels (the first-paint stamper
# reads the X server's damage reports), a private sound server with a null sink
# (parec records its monitor), and a bare FluidSynth to compare with.
bench_packages=(x11-utils xdotool imagemagick libxcb-damage0-dev pulseaudio pulseaudio-utils fluidsynth)

packages=("${run_packages[@]}")
case "${1:-run}" in
    package) packages+=("${package_packages[@]}") ;;
    test) packages+=("${test_packages[@]}") ;;
    bench) packages+=("${test_packages[@]}" "${bench_packages[@]}") ;;
esac

missing=()
for package in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep "ok installed" >/dev/null; then
        missing+=("$package")
    fi
done
[[ ${#missing[@]} -eq 0 ]] && exit 0

echo "Installing: ${missing[*]}"
sudo_cmd=()
[[ $(id -u) -ne 0 ]] && sudo_cmd=(sudo)
export DEBIAN_FRONTEND=noninteractive
"${sudo_cmd[@]}" apt-get update -qq
"${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
