#!/usr/bin/env bash
# Builds the generator and remakes assets/icons/motivo-<size>.png, the program's
# icon in the sizes of the freedesktop icon theme.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
root="$(cd "$here/../.." && pwd)"
build="$root/build/icon-tool"
cmake -S "$here" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build"
QT_QPA_PLATFORM=offscreen "$build/make_icon" "$root/assets/icons"
