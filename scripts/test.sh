#!/bin/sh
# Installs the dependencies, builds everything with the sanitizers on and runs
# every test headless; builds everything once more optimised without the
# sanitizers (what a user's default build compiles); then runs the tests
# that run threads again under ThreadSanitizer, and the fuzz targets for a
# short while. Warnings in our own code are errors in each build. This is
# what CI runs.
set -eu
cd "$(dirname "$0")/.."
./scripts/install-deps.sh
./scripts/check-layers.sh
BUILD=${KEV_TEST_BUILD_DIR:-build-tests}
cmake -S . -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKEV_SANITIZE=ON -DKEV_BUILD_TESTS=ON \
    -DKEV_WARNINGS_AS_ERRORS=ON
cmake --build "$BUILD"
# A sanitizer report ends the test process with a failure.
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
export SDL_VIDEODRIVER=offscreen
ctest --test-dir "$BUILD" --output-on-failure -j "$(nproc)" --timeout 300

# Without the sanitizers the optimiser sees other code and warns of other
# things: the game, its data and every test are built once that way too, as
# a user's default build makes them (RelWithDebInfo, tests on; not run: the
# run above is the one that checks them).
OPTIMISED=${KEV_OPTIMISED_BUILD_DIR:-build-optimised}
cmake -S . -B "$OPTIMISED" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKEV_BUILD_TESTS=ON \
    -DKEV_WARNINGS_AS_ERRORS=ON
cmake --build "$OPTIMISED"

# ThreadSanitizer cannot share a build with AddressSanitizer: a second build
# folder. Races in the loader, the sound stream and the frame state end the
# test with a report. OpenAL Soft's mixer thread is not instrumented: only
# the library calls made from inside it go unchecked (scripts/tsan.supp).
./scripts/test-tsan.sh

if [ -x fuzz/run.sh ]; then
    ./fuzz/run.sh
fi
