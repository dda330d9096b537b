#!/bin/sh
# Installs what is missing, builds, and runs every test: the unit and
# integration tests under CTest, then a short run of each fuzz target.
# Any failing test fails the whole run.
set -eu
cd "$(dirname "$0")/.."
export QT_QPA_PLATFORM="${QT_QPA_PLATFORM:-offscreen}"
sh tools/install-deps.sh
sh tools/build.sh --quiet
ctest --test-dir build -j"$(nproc)" --output-on-failure --timeout 600
if [ ! -f build-fuzz/build.ninja ]; then
    CXX=clang++ cmake -S fuzz -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
fi
sh tools/build-quietly.sh build-fuzz
ctest --test-dir build-fuzz -j"$(nproc)" --output-on-failure
