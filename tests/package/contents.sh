#!/usr/bin/env bash
# The package's file list holds what an installed program needs and nothing of
# the build tree, and no file in it names the folders it was built from (so two
# builds of one commit in different folders give the same program); its control
# fields declare the sound font and the libraries.
# Usage: tests/package/contents.sh motivo.deb
set -euo pipefail
deb="$1"
status=0
files=$(dpkg-deb -c "$deb" | awk '{print $6}' | sed 's|^\./|/|')

required=(
    /usr/bin/motivo
    /usr/lib/motivo/modules/libmotivo_gm_synth.so
    /usr/share/motivo/glyphs.bmp
    /usr/share/motivo/cursors/MSELECT.png
    /usr/share/motivo/instruments.xml
    /usr/share/motivo/drums.xml
    /usr/share/motivo/instruments/Default.xml
    /usr/share/motivo/manual/table_of_contents.html
    /usr/share/motivo/dynamichelp/helpSelectNotes.mvo
    /usr/share/motivo/dynamichelp/helpSelectNotes1.html
    /usr/share/motivo/icons/motivo-48.png
    /usr/share/applications/org.motivo.Motivo.desktop
    /usr/share/metainfo/org.motivo.Motivo.metainfo.xml
    /usr/share/doc/motivo/copyright
    /usr/share/doc/motivo/changelog.Debian.gz
)
for size in 16 22 24 32 48 64 128 256; do
    required+=("/usr/share/icons/hicolor/${size}x${size}/apps/motivo.png")
done
for file in "${required[@]}"; do
    grep -qxF "$file" <<<"$files" || { echo "missing: $file"; status=1; }
done
# Every asset the program reads is shipped (the generators beside them are not).
while IFS= read -r asset; do
    grep -qxF "/usr/share/motivo/${asset#assets/}" <<<"$files" || { echo "missing: asset $asset"; status=1; }
done < <(cd "$(dirname "$0")/../.." && find assets -type f -not -path 'assets/tools/*' | sort)

# Nothing of the build tree, the sources or the generators; nothing outside /usr.
unwanted=$(grep -E '(CMakeFiles|CMakeCache|\.o$|\.a$|\.cpp$|\.h$|\.py$|/tools/|/build/|\.log$)|^/(home|tmp|work|root|opt|etc)' <<<"$files" || true)
[[ -z $unwanted ]] || { echo "unwanted: $unwanted"; status=1; }
# The repository's and the build's folders, which a build-tree run reads through
# the build folder's motivo-build-tree.txt, are written into no file.
unpacked=$(mktemp -d)
trap 'rm -rf "$unpacked"' EXIT
dpkg-deb -x "$deb" "$unpacked"
build=$(cd "$(dirname "$deb")/.." && pwd)
for folder in "$(cd "$(dirname "$0")/../.." && pwd)/assets" "$build"; do
    naming=$(grep -rlF "$folder" "$unpacked" | sed "s|^$unpacked||" || true)
    [[ -z $naming ]] || { echo "files naming $folder: $naming"; status=1; }
done
# The sound font is a dependency, not a copy.
grep -qi 'sf2' <<<"$files" && { echo "the package carries a sound font"; status=1; }

depends=$(dpkg-deb -f "$deb" Depends)
for package in timgm6mb-soundfont qt6-qpa-plugins qt6-wayland libwayland-client0 libfluidsynth3 librtmidi6 libpugixml1v5 libqt6widgets6 libpulse0 libasound2 libxcb1; do
    grep -q "\b$package\b" <<<"$depends" || { echo "Depends lacks $package: $depends"; status=1; }
done
grep -q pulse <<<"$(dpkg-deb -f "$deb" Recommends)" || { echo "no sound server recommended"; status=1; }
[[ $status -eq 0 ]] && echo "The package holds the program's $(wc -l <<<"$files") entries and declares its dependencies."
exit $status
