#!/bin/sh
# Installs the Debian 12 packages the build, the tests and the fuzz targets need,
# where they are missing. Uses sudo when not run as root.
#   sh tools/install-deps.sh [programs]
# With "programs", only those that build pravik and tollisk themselves,
# without the tests, the benchmarks and the fuzz targets.
set -eu
PROGRAMS="cmake ninja-build g++ pkg-config
qt6-base-dev qt6-base-dev-tools libqt6sql6-sqlite libsqlite3-dev zlib1g-dev libgl-dev"
case "${1:-}" in
    programs) PACKAGES=$PROGRAMS ;;
    *) PACKAGES="$PROGRAMS clang libclang-rt-14-dev qt6-translations-l10n
libgtest-dev libgmock-dev googletest libbenchmark-dev
fonts-wqy-microhei xvfb xauth" ;;
esac
# One question to dpkg for all of them: a start of an unchanged build waits
# for this check.
installed=" $(dpkg-query -W -f='${Status} ${Package}\n' $PACKAGES 2>/dev/null |
    awk '$1 == "install" && $2 == "ok" && $3 == "installed" { printf "%s ", $4 }')"
missing=""
for p in $PACKAGES; do
    case "$installed" in
        *" $p "*) ;;
        *) missing="$missing $p" ;;
    esac
done
[ -z "$missing" ] && exit 0
SUDO=""
[ "$(id -u)" -ne 0 ] && SUDO="sudo"
echo "Installing:$missing"
$SUDO apt-get update -qq
# Through env: sudo does not pass the caller's environment on, and a question
# from a package would wait unseen behind the silenced output.
$SUDO env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq $missing >/dev/null
