#!/usr/bin/env bash
# The menu entry, the AppStream metainfo and the package pass their validators;
# lintian reports no error (warnings are printed, not failed) and no note on the
# hardening; the program and its module are linked with it.
# Usage: tests/package/metadata.sh motivo.deb
set -uo pipefail
deb="$1"
here="$(cd "$(dirname "$0")" && pwd)"
status=0
desktop-file-validate "$here/../../packaging/org.motivo.Motivo.desktop" || status=1
appstreamcli validate --no-net --explain "$here/../../packaging/org.motivo.Motivo.metainfo.xml" || status=1
report=$(lintian --display-info --tag-display-limit 0 "$deb" 2>&1)
grep -v ': package-contains-documentation-outside-usr-share-doc ' <<<"$report"
grep -q '^E:' <<<"$report" && status=1
grep -q ': hardening-' <<<"$report" && { echo "FAILED: lintian notes the hardening"; status=1; }
unpacked=$(mktemp -d)
trap 'rm -rf "$unpacked"' EXIT
dpkg-deb -x "$deb" "$unpacked"
for binary in usr/bin/motivo usr/lib/motivo/modules/libmotivo_gm_synth.so; do
    dynamic=$(readelf -d "$unpacked/$binary")
    grep -q 'BIND_NOW' <<<"$dynamic" || { echo "FAILED: $binary binds lazily"; status=1; }
    readelf -l "$unpacked/$binary" | grep 'GNU_RELRO' >/dev/null || { echo "FAILED: $binary has no read-only relocations"; status=1; }
done
# (The module has no function with a buffer on its stack for the protector to guard.)
nm -D "$unpacked/usr/bin/motivo" | grep '__stack_chk_fail' >/dev/null || { echo "FAILED: the program has no stack protector"; status=1; }
exit $status
