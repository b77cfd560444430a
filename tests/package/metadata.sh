#!/usr/bin/env bash
# The menu entry, the packaged AppStream metainfo and the package pass their
# validators; the metainfo's release is the package's version, dated the day of its
# changelog; lintian reports no error (warnings are printed, not failed) and no
# note on the hardening; the module is linked with it as the program is (whose
# hardening tests/package/hardening.sh checks).
# Usage: tests/package/metadata.sh motivo.deb
set -uo pipefail
deb="$1"
here="$(cd "$(dirname "$0")" && pwd)"
status=0
desktop-file-validate "$here/../../packaging/org.motivo.Motivo.desktop" || status=1
report=$(lintian --display-info --tag-display-limit 0 "$deb" 2>&1)
grep -v ': package-contains-documentation-outside-usr-share-doc ' <<<"$report"
grep -q '^E:' <<<"$report" && status=1
grep -q ': hardening-' <<<"$report" && { echo "FAILED: lintian notes the hardening"; status=1; }
unpacked=$(mktemp -d)
trap 'rm -rf "$unpacked"' EXIT
dpkg-deb -x "$deb" "$unpacked"
metainfo=$unpacked/usr/share/metainfo/org.motivo.Motivo.metainfo.xml
appstreamcli validate --no-net --explain "$metainfo" || status=1
# The release as the changelog's entry has it: "motivo (<version>-<revision>)" and
# its date at the maintainer's line.
changelog=$(zcat "$unpacked/usr/share/doc/motivo/changelog.Debian.gz")
version=$(dpkg-deb -f "$deb" Version)
day=$(date -u -d "$(sed -n 's/^ -- .*>  //p' <<<"$changelog")" +%Y-%m-%d)
release=$(xmllint --xpath 'concat(//releases/release[1]/@version, " ", //releases/release[1]/@date)' "$metainfo")
[[ $release == "${version%-*} $day" ]] || { echo "FAILED: the metainfo's release is '$release', the package's ${version%-*} of $day"; status=1; }
for binary in usr/bin/motivo usr/lib/motivo/modules/libmotivo_gm_synth.so; do
    dynamic=$(readelf -d "$unpacked/$binary")
    grep -q 'BIND_NOW' <<<"$dynamic" || { echo "FAILED: $binary binds lazily"; status=1; }
    readelf -l "$unpacked/$binary" | grep 'GNU_RELRO' >/dev/null || { echo "FAILED: $binary has no read-only relocations"; status=1; }
done
exit $status
