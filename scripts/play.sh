#!/bin/sh
# Installs the dependencies, builds the game and starts it.
set -eu
cd "$(dirname "$0")/.."
./scripts/install-deps.sh
BUILD=${KEV_BUILD_DIR:-build}
cmake -S . -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=Release -DKEV_BUILD_TESTS=OFF
cmake --build "$BUILD" --target nonogram game_data
# The game works in the "Resources" folder under its current directory.
cd "$BUILD/nonogram"
exec ../app/nonogram "$@"
