#!/bin/sh
# Builds the tests that run more than one thread with ThreadSanitizer, in a
# build folder of their own, and runs them headless; any data race ends its
# test with a report. Those are the engine core's (loader, threads, the
# application frame, resources), the platform's (sound device and stream)
# and the game core's (loading screen, application runs, the play-throughs
# and the soak); the other test programs never start a thread, so there is
# no race for them to find, and building them again would only cost time.
# Called by scripts/test.sh; runs alone too.
set -eu
cd "$(dirname "$0")/.."
BUILD=${KEV_TSAN_BUILD_DIR:-build-tsan}
cmake -S . -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKEV_SANITIZE_THREAD=ON -DKEV_BUILD_TESTS=ON \
    -DKEV_WARNINGS_AS_ERRORS=ON
cmake --build "$BUILD" --target test_engine_core test_engine_platform test_engine_platform_serial test_game_core

export TSAN_OPTIONS=${TSAN_OPTIONS:-halt_on_error=1:second_deadlock_stack=1:suppressions=$(pwd)/scripts/tsan.supp}
export SDL_VIDEODRIVER=offscreen
# The software renderer keeps to the calling thread: its own threads are not
# instrumented and have nothing to do with the game's.
export LP_NUM_THREADS=0 MESA_SHADER_CACHE_DISABLE=true
# Half a minute of the soak is enough here: the same input reaches the same
# threads, each step a few times slower.
export KEV_SOAK_SECONDS=${KEV_SOAK_SECONDS:-30}
# Newer kernels randomise the address space more than this runtime knows;
# without randomisation it always finds its shadow memory.
RUN=""
if setarch "$(uname -m)" -R true 2>/dev/null; then
    RUN="setarch $(uname -m) -R"
fi
# The test programs not built here stand in the list as "..._NOT_BUILT".
$RUN ctest --test-dir "$BUILD" --output-on-failure -j "$(nproc)" --timeout 600 -E '_NOT_BUILT$'
