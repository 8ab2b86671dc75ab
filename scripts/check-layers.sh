#!/bin/sh
# Fails when a file of a layer includes a file of a layer it may not use (or
# of no layer: tests/, tools/), when code outside engine/platform includes
# SDL, OpenGL, OpenAL or the sound decoder, or when a CMake file links a
# layer's library to a layer it may not use. The layers and what each may
# use are in cmake/Layers.cmake; scripts/check-layers.cmake has the rules.
#
# The build refuses what it can by itself (each layer compiles with the
# include roots of the layers it links only, and configuring refuses an
# upward link); this check also refuses what the compiler cannot see: an
# include spelt relative to the file ("../kit/KCPacks.h"), an include in a
# header that no source of its layer includes, a link written but not yet
# configured.
#
# Run from anywhere; the tree checked is the one this script lives in (or
# the folder given as the first argument).
set -eu
here=$(cd "$(dirname "$0")" && pwd)
root=${1:-"$here/.."}
exec cmake -DKEV_TREE="$root" -P "$here/check-layers.cmake"
