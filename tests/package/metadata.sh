#!/usr/bin/env bash
# The menu entry, the AppStream metainfo and the package pass their validators;
# lintian reports no error (warnings are printed, not failed).
# Usage: tests/package/metadata.sh motivo.deb
set -uo pipefail
deb="$1"
here="$(cd "$(dirname "$0")" && pwd)"
status=0
desktop-file-validate "$here/../../packaging/org.motivo.Motivo.desktop" || status=1
appstreamcli validate --no-net --explain "$here/../../packaging/org.motivo.Motivo.metainfo.xml" || status=1
report=$(lintian --tag-display-limit 0 "$deb" 2>&1)
echo "$report"
grep -q '^E:' <<<"$report" && status=1
exit $status
