#!/bin/sh
# Builds the project into build/, configuring it first when it never was (the
# build itself configures again whenever a CMakeLists.txt changed).
#   sh tools/build.sh [--quiet]
# --quiet shows the progress in steps of a tenth, warnings and failures, but
# not a line per compiled file.
set -eu
cd "$(dirname "$0")/.."
if [ ! -f build/build.ninja ]; then
    cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
fi
if [ "${1:-}" = "--quiet" ]; then
    exec sh tools/build-quietly.sh build
fi
cmake --build build -j"$(nproc)"
