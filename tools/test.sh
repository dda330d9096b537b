#!/bin/sh
# Installs what is missing, builds, and runs every test: the unit and
# integration tests under CTest, then a short run of each fuzz target.
# Shows the builds' progress, then only the tests that failed, with their
# output, and last the two summary lines: the fuzz targets', then the tests'
# (CTest's closing line). Any failure fails the whole run.
set -eu
cd "$(dirname "$0")/.."
export QT_QPA_PLATFORM="${QT_QPA_PLATFORM:-offscreen}"
sh tools/install-deps.sh
sh tools/build.sh --quiet
if [ ! -f build-fuzz/build.ninja ]; then
    CXX=clang++ cmake -S fuzz -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
fi
sh tools/build-quietly.sh build-fuzz

summaries=$(mktemp -d)
trap 'rm -rf "$summaries"' EXIT
rc=0
sh tools/ctest-quietly.sh build "$summaries/tests" -j"$(nproc)" --timeout 600 || rc=1
sh tools/ctest-quietly.sh build-fuzz "$summaries/fuzz" -j"$(nproc)" || rc=1
# "100% tests passed, 0 tests failed out of 4" said as "4 passed, 0 failed".
awk '{ printf "fuzz targets: %d passed, %d failed\n", $NF - $4, $4 }' "$summaries/fuzz"
cat "$summaries/tests"
exit "$rc"
