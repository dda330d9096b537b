#!/bin/sh
# Builds pravik, tollisk and the tests under a sanitizer in a build folder of
# its own and runs every test there:
#   address  AddressSanitizer with its leak check, and UndefinedBehaviorSanitizer,
#            in build-asan/
#   thread   ThreadSanitizer, in build-tsan/
# The build is optimized lightly (-O1) and has no benchmarks. A test fails
# when its program, or a program it started, finds a fault; every report
# lands in <folder>/sanitizer-reports/ and is shown at the end. The run
# passes when every test passed and no report was written.
#   sh tools/sanitize.sh address|thread [-j N] [CTest options...]
# -j N sets the jobs of the build and of the tests (the machine's cores
# unless given); CTest options (-R <regex>, --repeat until-fail:3, ...) pick
# or repeat tests.
set -eu
cd "$(dirname "$0")/.."
case "${1:-}" in
    address) folder=build-asan ;;
    thread) folder=build-tsan ;;
    *)
        echo "usage: sh tools/sanitize.sh address|thread [-j N] [CTest options...]" >&2
        exit 2
        ;;
esac
kind=$1
shift
jobs=$(nproc)
case "${1:-}" in
    -j) jobs=$2; shift 2 ;;
    -j*) jobs=${1#-j}; shift ;;
esac

export QT_QPA_PLATFORM="${QT_QPA_PLATFORM:-offscreen}"
sh tools/install-deps.sh
if [ ! -f "$folder/build.ninja" ]; then
    cmake -S . -B "$folder" -G Ninja -DPRAVIK_SANITIZE="$kind" -DPRAVIK_BUILD_BENCH=OFF \
        -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -g -DNDEBUG" >/dev/null
fi
sh tools/build-quietly.sh "$folder" "$jobs"

reports="$folder/sanitizer-reports"
rm -rf "$reports"
mkdir -p "$reports"
summary=$(mktemp)
trap 'rm -f "$summary"' EXIT
rc=0
# A sanitized test runs several times slower than a plain one.
sh tools/ctest-quietly.sh "$folder" "$summary" -j"$jobs" --timeout 1800 "$@" || rc=1
found=$(find "$reports" -type f | sort)
if [ -n "$found" ]; then
    for f in $found; do
        echo "==== $f"
        cat "$f"
    done
    echo "sanitizer reports: $(echo "$found" | wc -l), in $reports"
    rc=1
else
    echo "sanitizer reports: none"
fi
cat "$summary"
exit "$rc"
