#!/bin/sh
# Fails when a source file includes a header of a layer above its own, or
# when code outside engine/platform includes SDL, OpenGL or OpenAL headers.
# The layers, lowest first (each may include itself and what is listed):
#
#   engine/base      -
#   engine/platform  base
#   engine/core      base
#   engine/frame     base, platform, core
#   engine/ui        base, core
#   engine/kit       base, core, ui
#   game/rules       -
#   game/play        engine/*, game/rules
#   game/core        engine/*, game/rules, game/play
#   game/screens     engine/*, game/rules, game/play, game/core
#   app              anything
#
# Every target compiles with the repository root as its include root, so
# the compiler alone would accept an upward include; this check refuses it.
# Run from anywhere; the tree checked is the one this script lives in (or
# the folder given as the first argument).
set -eu
root=${1:-"$(dirname "$0")/.."}
cd "$root"

allowed() {
    case "$1" in
    engine/base) echo "engine/base" ;;
    engine/platform) echo "engine/base engine/platform" ;;
    engine/core) echo "engine/base engine/core" ;;
    engine/frame) echo "engine/base engine/platform engine/core engine/frame" ;;
    engine/ui) echo "engine/base engine/core engine/ui" ;;
    engine/kit) echo "engine/base engine/core engine/ui engine/kit" ;;
    game/rules) echo "game/rules" ;;
    game/play) echo "engine game/rules game/play" ;;
    game/core) echo "engine game/rules game/play game/core" ;;
    game/screens) echo "engine game/rules game/play game/core game/screens" ;;
    app) echo "engine game app" ;;
    esac
}

report=$(mktemp)
trap 'rm -f "$report"' EXIT
for layer in engine/base engine/platform engine/core engine/frame engine/ui engine/kit \
             game/rules game/play game/core game/screens app; do
    [ -d "$layer" ] || continue
    ok=$(allowed "$layer")
    # Every quoted include of the repository's own folders.
    grep -rnE --include='*.h' --include='*.cpp' '^[[:space:]]*#[[:space:]]*include[[:space:]]*"(engine|game|app)/' "$layer" |
    while IFS= read -r line; do
        target=$(printf '%s\n' "$line" | sed -E 's/.*#[[:space:]]*include[[:space:]]*"([^"]*)".*/\1/')
        fine=no
        for prefix in $ok; do
            case "$target" in "$prefix"/*) fine=yes ;; esac
        done
        if [ "$fine" = no ]; then
            echo "upward include in $layer: $line"
        fi
    done
    # The window system, OpenGL and OpenAL belong to engine/platform alone.
    if [ "$layer" != engine/platform ]; then
        grep -rnE --include='*.h' --include='*.cpp' \
            '^[[:space:]]*#[[:space:]]*include[[:space:]]*[<"](SDL|SDL2/|GL/|GLES|EGL/|AL/|al\.h|alc\.h)' "$layer" |
        while IFS= read -r line; do
            echo "platform header outside engine/platform: $line"
        done
    fi
done > "$report"
if [ -s "$report" ]; then
    cat "$report" >&2
    exit 1
fi
echo "layers: every include goes down"
