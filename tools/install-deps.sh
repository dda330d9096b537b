#!/bin/sh
# Installs the Debian 12 packages the build, the tests and the fuzz targets need,
# where they are missing. Uses sudo when not run as root.
set -eu
PACKAGES="cmake ninja-build g++ clang libclang-rt-14-dev pkg-config
qt6-base-dev qt6-base-dev-tools libqt6sql6-sqlite libsqlite3-dev libgl-dev qt6-translations-l10n
libgtest-dev libgmock-dev googletest libbenchmark-dev
fonts-wqy-microhei xvfb xauth"
missing=""
for p in $PACKAGES; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing="$missing $p"
done
[ -z "$missing" ] && exit 0
SUDO=""
[ "$(id -u)" -ne 0 ] && SUDO="sudo"
echo "Installing:$missing"
$SUDO apt-get update -qq
# Through env: sudo does not pass the caller's environment on, and a question
# from a package would wait unseen behind the silenced output.
$SUDO env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq $missing >/dev/null
