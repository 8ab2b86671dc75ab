#!/bin/sh
# Installs every build and test dependency from Debian packages.
# Safe to run again: when everything is present it installs nothing.
set -eu

PACKAGES="
build-essential cmake ninja-build pkg-config clang libclang-rt-14-dev
libpugixml-dev zlib1g-dev libminizip-dev liblzo2-dev
libopenal-dev libopenal1 libvorbis-dev
libsdl2-dev libx11-dev libgl-dev libegl-dev libgl1-mesa-dri libglx-mesa0 libegl-mesa0
libstb-dev libgtest-dev fonts-dejavu-core
xvfb openbox
"

missing=""
for p in $PACKAGES; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
        missing="$missing $p"
    fi
done

if [ -z "$missing" ]; then
    exit 0
fi

SUDO=""
if [ "$(id -u)" != "0" ]; then
    SUDO="sudo"
fi

echo "Installing:$missing"
$SUDO env DEBIAN_FRONTEND=noninteractive apt-get update -q
# shellcheck disable=SC2086
$SUDO env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends $missing
