#!/usr/bin/env bash
# Builds the named targets of a build folder showing one updating line, "step n of
# N", instead of the compiler's lines; the whole output goes to <folder>/build.log
# and is shown when the build fails.
# Usage: scripts/build-progress.sh FOLDER TARGET...
set -uo pipefail
folder="$1"
shift
targets=()
for target in "$@"; do targets+=(--target "$target"); done
log="$folder/build.log"
started=$SECONDS
# ninja prints "[n/N] what" per finished step when its output is not a terminal.
show_steps() {
    local line shown=0
    while IFS= read -r line; do
        if [[ $line =~ ^\[([0-9]+)/([0-9]+)\] ]]; then
            printf '\rBuilding Motivo: step %d of %d (%d%%)' "${BASH_REMATCH[1]}" "${BASH_REMATCH[2]}" \
                $((100 * BASH_REMATCH[1] / BASH_REMATCH[2]))
            shown=1
        fi
    done
    [[ $shown -eq 1 ]] && printf '\n'
    return 0
}
cmake --build "$folder" "${targets[@]}" 2>&1 | tee "$log" | show_steps
status=${PIPESTATUS[0]}
if [[ $status -ne 0 ]]; then
    tail -n 60 "$log"
    echo "The build failed; its whole output is in $log." >&2
    exit "$status"
fi
echo "Built in $((SECONDS - started)) s."
