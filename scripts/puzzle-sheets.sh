#!/bin/sh
# For whoever draws the puzzles: builds the generator and, from the puzzle
# sources in data/puzzles, draws one contact sheet per pack (every level
# solved, in play order, with its size, filled share, passes and the line
# reasoning it needs) and prints the difficulty table, also kept beside the
# sheets as difficulty.txt. Fails when the build would refuse a picture.
#
#   scripts/puzzle-sheets.sh [OUT]     (default: build/puzzle-sheets)
#
# PUZZLE_BUILD names the build folder to use (default: build).
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
build=${PUZZLE_BUILD:-"$root/build"}
out=${1:-"$build/puzzle-sheets"}
if [ ! -f "$build/CMakeCache.txt" ]; then
    cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DKEV_BUILD_TESTS=OFF >/dev/null
fi
cmake --build "$build" --target assetgen >/dev/null
font=/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf
mkdir -p "$out"
status=0
"$build/tools/assetgen/assetgen" --sheets "$out" --font "$font" "$root"/data/puzzles/*.txt >"$out/difficulty.txt" || status=$?
cat "$out/difficulty.txt"
exit $status
