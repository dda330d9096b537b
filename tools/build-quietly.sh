#!/bin/sh
# Builds a configured Ninja build folder and shows its progress in steps of a
# tenth, with everything the build prints besides (warnings, failures), but
# not a status line per step. Exits with the build's status.
#   sh tools/build-quietly.sh <build folder> [jobs]
# The build runs as many jobs as the machine has cores unless told.
set -eu
status=$(mktemp)
trap 'rm -f "$status"' EXIT
# Ninja's status lines look like "[12/505] Building CXX object ...".
export NINJA_STATUS="[%f/%t] "
{
    rc=0
    cmake --build "$1" -j"${2:-$(nproc)}" 2>&1 || rc=$?
    echo "$rc" >"$status"
} | awk -v folder="$1" 'BEGIN { shown = -1; last = 0 }
    /^\[[0-9]+\/[0-9]+\] / {
        split(substr($1, 2, length($1) - 2), n, "/")
        # A count that starts again is a new run (after the build configured itself again).
        if (n[1] + 0 < last) shown = -1
        last = n[1] + 0
        tenth = int(n[1] * 10 / n[2])
        if (n[2] > 2 && tenth > shown) {
            shown = tenth
            printf "%s: %d%% (%d/%d)\n", folder, tenth * 10, n[1], n[2]
            fflush()
        }
        next
    }
    { print; fflush() }'
exit "$(cat "$status")"
