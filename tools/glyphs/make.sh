#!/usr/bin/env bash
# Builds the generator and remakes assets/glyphs.bmp and assets/cursors/*.png.
# Extra arguments go to the generator (for example --preview build/glyph-preview).
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
root="$(cd "$here/../.." && pwd)"
build="$root/build/glyph-tool"
cmake -S "$here" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build"
"$build/make_glyphs" "$root/assets" "$@"
