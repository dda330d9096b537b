#!/bin/sh
# Runs the tests of a build folder under CTest and shows only those that did
# not pass, each with its output, as they end: no line for a test that
# passed (or was skipped). CTest's closing line ("100% tests passed, 0 tests
# failed out of 512") is written into the summary file, not shown, so that
# the caller can print it last. Exits with CTest's status.
#   sh tools/ctest-quietly.sh <build folder> <summary file> [CTest options...]
set -eu
folder=$1
summary=$2
shift 2
status=$(mktemp)
trap 'rm -f "$status"' EXIT
: >"$summary"
{
    rc=0
    ctest --test-dir "$folder" --output-on-failure "$@" 2>&1 || rc=$?
    echo "$rc" >"$status"
} | awk -v summary="$summary" '
    # "  12/512 Test  #34: Suite.Case ......   Passed    0.12 sec"
    /^ *[0-9]+\/[0-9]+ +Test +#[0-9]+: / {
        showing = !($0 ~ / Passed +[0-9.]+ sec/ || $0 ~ /\*\*\*Skipped/ || $0 ~ /Not Run \(Disabled\)/)
        listing = 0
        if (showing) { print; fflush() }
        next
    }
    /^ *Start +[0-9]+: / || /^Test project / || /^Total Test time/ || /^Internal ctest changing into directory/ { next }
    /^[0-9]+% tests passed, [0-9]+ tests? failed out of [0-9]+/ {
        print > summary
        close(summary)
        showing = 0
        next
    }
    # The list of the tests that failed stays; the one of skipped tests and
    # the hints where the logs lie go.
    /^The following tests FAILED:/ { showing = 1; print; fflush(); next }
    /^The following tests did not run:/ { showing = 0; listing = 1; next }
    /^Errors while running CTest/ || /^Output from these tests are in: / || /^Use "--rerun-failed/ { showing = 0; next }
    /^[ \t]*$/ { if (showing) print; next }
    listing && /^[ \t]+[0-9]+ - / { next }
    { listing = 0; print; fflush() }'
rc=$(cat "$status")
# No closing line at all (no tests found, CTest could not start): a failure.
if [ ! -s "$summary" ]; then
    echo "CTest gave no result in $folder"
    [ "$rc" -ne 0 ] || rc=1
fi
exit "$rc"
