#!/usr/bin/env bash
# The packaged program passes Debian's hardening-check: PIE, a guarded stack,
# checked (fortified) memory and string functions, read-only relocations bound at
# start, and control-flow protection. (A program is marked as protected only when
# every object linked into it is; Debian 12's C start files, Scrt1.o, crti.o and
# crtn.o of libc6-dev, are not, so where they are not that one check is left to
# the compiler's flag, -fcf-protection, which every object of ours carries.)
# Usage: tests/package/hardening.sh motivo.deb
set -euo pipefail
deb="$1"
unpacked=$(mktemp -d)
trap 'rm -rf "$unpacked"' EXIT
dpkg-deb -x "$deb" "$unpacked"
options=()
for start_file in Scrt1.o crti.o crtn.o; do
    if ! readelf -n "$(gcc -print-file-name="$start_file")" | grep -q 'x86 feature: IBT, SHSTK'; then
        echo "The C library's $start_file carries no control-flow protection: that check is left out."
        options=(--nocfprotection)
    fi
done
hardening-check --verbose "${options[@]}" "$unpacked/usr/bin/motivo" || { echo "FAILED: the program is not hardened"; exit 1; }
