#!/bin/sh
# Builds the libFuzzer targets with clang in a build folder of their own and
# runs them side by side for a short, bounded time each on a seed corpus that
# the target writes itself. Any finding fails the script.
set -eu
cd "$(dirname "$0")/.."
BUILD=${KEV_FUZZ_BUILD_DIR:-build-fuzz}
mkdir -p "$BUILD"
# The targets work inside a temporary folder of their own (they change the
# current directory), so every path handed to them is absolute.
BUILD=$(cd "$BUILD" && pwd)
SECONDS_EACH=${KEV_FUZZ_SECONDS:-20}

CC=clang CXX=clang++ cmake -S . -B "$BUILD" -G Ninja \
    -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKEV_FUZZ=ON -DKEV_SANITIZE=ON -DKEV_BUILD_TESTS=OFF \
    -DCMAKE_C_FLAGS=-fsanitize=fuzzer-no-link -DCMAKE_CXX_FLAGS=-fsanitize=fuzzer-no-link
cmake --build "$BUILD" --target kev_fuzzers

export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
export LSAN_OPTIONS=${LSAN_OPTIONS:-suppressions=$(pwd)/fuzz/lsan.supp:print_suppressions=0}
# The targets run side by side, each for its own bounded time; the log of
# any that fails is shown.
pids=""
for source in fuzz/targets/*.cpp; do
    name=$(basename "$source" .cpp)
    binary="$BUILD/fuzz/fuzz_$name"
    corpus="$BUILD/fuzz-corpus/$name"
    rm -rf "$corpus"
    KEV_FUZZ_SEED_DIR="$corpus" "$binary"
    echo "== fuzzing $name for ${SECONDS_EACH}s"
    "$binary" -max_total_time="$SECONDS_EACH" -timeout=10 -max_len=16384 \
        -artifact_prefix="$BUILD/fuzz-$name-" "$corpus" >"$BUILD/fuzz-$name.log" 2>&1 &
    pids="$pids $!:$name"
done
failed=""
for entry in $pids; do
    name=${entry#*:}
    if wait "${entry%%:*}"; then
        echo "== $name: $(grep -E '^#[0-9]+[[:space:]]+DONE' "$BUILD/fuzz-$name.log" | tail -n 1)"
    else
        echo "== $name FAILED:"
        cat "$BUILD/fuzz-$name.log"
        failed="$failed $name"
    fi
done
if [ -n "$failed" ]; then
    echo "fuzzing found something in:$failed"
    exit 1
fi
