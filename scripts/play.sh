#!/bin/sh
# Installs the dependencies, builds the game and its install folder, and
# starts it from there (the game works in the folder it starts in).
set -eu
cd "$(dirname "$0")/.."
./scripts/install-deps.sh
BUILD=${KEV_BUILD_DIR:-build}
cmake -S . -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=Release -DKEV_BUILD_TESTS=OFF
cmake --build "$BUILD" --target nonogram game_data
BUILD=$(cd "$BUILD" && pwd)
cd "$BUILD/game"
exec "$BUILD/app/nonogram" "$@"
