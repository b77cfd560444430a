#!/usr/bin/env bash
# The package's version orders every build after the one before it: the package
# carries the version of the commit its sources are at, with that commit's date in
# its changelog; a later commit's version is newer to dpkg, and so is every
# build's to the packages of 1.0-1 that came before this rule.
# Usage: tests/package/version.sh motivo.deb
set -uo pipefail
deb="$1"
here="$(cd "$(dirname "$0")" && pwd)"
rule="$here/../../packaging/PackageVersion.cmake"
project_version=1.0
status=0
fail() { echo "FAILED: $*"; status=1; }

# version_of FOLDER: the rule's version and date (two lines) for the sources there.
version_of() { cmake -DSOURCE="$1" -DPROJECT_VERSION=$project_version -P "$rule" 2>&1; }

mapfile -t ours < <(version_of "$here/../..")
packaged=$(dpkg-deb -f "$deb" Version)
[[ $packaged == "${ours[0]}-1" ]] || fail "the package is $packaged, its sources' version ${ours[0]}-1"
[[ ${ours[0]} == $project_version+git* ]] || fail "no commit in the version ${ours[0]}"
dpkg --compare-versions "$packaged" gt "$project_version-1" || fail "$packaged is not newer than $project_version-1"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
dpkg-deb -x "$deb" "$work/unpacked"
changelog=$(zcat "$work/unpacked/usr/share/doc/motivo/changelog.Debian.gz")
head -n1 <<<"$changelog" | grep -qF "motivo ($packaged)" || fail "the changelog's entry is not $packaged: $(head -n1 <<<"$changelog")"
grep -qF -- "-- Motivo Maintainers <maintainers@motivo.example.org>  ${ours[1]}" <<<"$changelog" \
    || fail "the changelog is not dated ${ours[1]}"

# Two commits a second apart, and the same sources outside a checkout.
sources=$work/sources
mkdir -p "$sources"
commit_at() {
    GIT_COMMITTER_DATE="$1" GIT_AUTHOR_DATE="$1" git -C "$sources" -c user.name=t -c user.email=t@t \
        commit -q --allow-empty -m "at $1"
}
outside=$(version_of "$sources" | head -n1)
[[ $outside == "$project_version" ]] || fail "outside a checkout the version is $outside"
git -C "$sources" init -q
commit_at "2026-12-31T23:59:59+02:00"
mapfile -t first < <(version_of "$sources")
commit_at "2026-12-31T22:00:00Z"
second=$(version_of "$sources" | head -n1)
[[ ${first[0]} == "$project_version+git20261231215959."* ]] || fail "the first commit's version ${first[0]} is not in UTC"
[[ ${first[1]} == "Thu, 31 Dec 2026 21:59:59 +0000" ]] || fail "the first commit's date is ${first[1]}"
[[ ${first[2]} == 2026-12-31 ]] || fail "the first commit's day is ${first[2]}"
dpkg --compare-versions "$second-1" gt "${first[0]}-1" || fail "$second-1 is not newer than ${first[0]}-1"
dpkg --compare-versions "${first[0]}-1" gt "$outside-1" || fail "${first[0]}-1 is not newer than $outside-1"
[[ $status == 0 ]] && echo "package $packaged; later commits order after it"
exit $status
