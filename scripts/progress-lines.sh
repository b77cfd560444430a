#!/usr/bin/env bash
# Reads a step's output and prints its progress for scripts/test: ninja's "[n/N]"
# lines (scripts/build-progress.sh's "step n of N", its carriage returns made line
# ends) and ctest's "n/N Test #" lines as one line every 5 percent, the package
# installation's own lines as they come, and a line after a minute without either.
set -uo pipefail
shown_step=-1
last="nothing yet"
while true; do
    IFS= read -r -t 60 line
    status=$?
    if [[ $status -gt 128 ]]; then
        echo "    still running, $last"
        continue
    fi
    [[ $status -ne 0 && -z ${line:-} ]] && break
    if [[ $line =~ ^\[([0-9]+)/([0-9]+)\] || $line =~ ^Building\ Motivo:\ step\ ([0-9]+)\ of\ ([0-9]+) ]]; then
        what=built
    elif [[ $line =~ ^\ *([0-9]+)/([0-9]+)\ Test\ +# ]]; then
        what=tested
    elif [[ $line =~ ^(Installing|Could\ not\ install) ]]; then
        echo "    $line"
        continue
    else
        continue
    fi
    done_count=${BASH_REMATCH[1]} total=${BASH_REMATCH[2]}
    percent=$((100 * done_count / total))
    last="$what $done_count of $total ($percent%)"
    if ((percent / 5 != shown_step)); then
        shown_step=$((percent / 5))
        echo "    $last"
    fi
done < <(tr '\r' '\n')
