#!/usr/bin/env bash
# scripts/deps.sh when a download fails: it names what it could not install, goes on
# past it to the rest and ends with status 1; with everything there it installs
# nothing and ends with 0. It runs on a copy of the repository, against a stand-in
# dpkg-query that knows every package but the ones a case leaves out, a stand-in
# apt-get whose mirror is down, and the real npm pointed at a registry nobody serves.
# Usage: tests/scripts/deps_unreachable.sh
set -uo pipefail
status=0
fail() { echo "FAILED: $*"; status=1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/bin"
cat >"$work/bin/dpkg-query" <<'EOF'
#!/bin/sh
for package; do :; done
case " $NOT_INSTALLED " in *" $package "*) exit 1 ;; esac
echo "install ok installed"
EOF
cat >"$work/bin/apt-get" <<'EOF'
#!/bin/sh
echo "E: Failed to fetch http://deb.debian.org/debian/dists/bookworm/InRelease  Could not connect" >&2
exit 100
EOF
printf '#!/bin/sh\nexec "$@"\n' >"$work/bin/sudo"
chmod +x "$work/bin/"*

# case NAME NOT-INSTALLED VEROVIO-THERE EXPECTED-STATUS EXPECTED-NOT-INSTALLED
cases=(
    "all-there||yes|0|"
    "apt-down|lilypond musescore3|yes|1|lilypond musescore3"
    "npm-down||no|1|verovio@6.3.0"
    "both-down|lilypond|no|1|lilypond verovio@6.3.0"
)
for row in "${cases[@]}"; do
    IFS='|' read -r name not_installed verovio expected_status expected_missing <<<"$row"
    repo=$work/$name
    mkdir -p "$repo/scripts"
    cp "$(dirname "$0")/../../scripts/deps.sh" "$repo/scripts/"
    if [[ $verovio == yes ]]; then
        mkdir -p "$repo/build/node/node_modules/verovio"
        echo '{"name": "verovio", "version": "6.3.0"}' >"$repo/build/node/node_modules/verovio/package.json"
    fi
    output=$(PATH="$work/bin:$PATH" NOT_INSTALLED="$not_installed" npm_config_registry=http://127.0.0.1:9 \
        npm_config_fetch_retries=0 npm_config_fetch_timeout=2000 npm_config_cache="$work/npm-cache" \
        bash "$repo/scripts/deps.sh" test 2>&1)
    code=$?
    [[ $code == "$expected_status" ]] || fail "$name: status $code, not $expected_status"
    named=$(sed -n 's/^Could not install: \([^(]*\) (.*/\1/p' <<<"$output" | tr ' ' '\n' | grep . | sort | tr '\n' ' ')
    expected=$(tr ' ' '\n' <<<"$expected_missing" | grep . | sort | tr '\n' ' ')
    [[ $named == "$expected" ]] || fail "$name: named '$named' as not installed, not '$expected'"$'\n'"$output"
done
[[ $status == 0 ]] && echo "deps.sh names what it could not install, installs the rest and fails."
exit $status
