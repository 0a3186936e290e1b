#!/usr/bin/env bash
# Installs what the tests need, builds with AddressSanitizer and UBSan, runs every test.
set -euo pipefail
cd "$(dirname "$0")"
scripts/deps.sh
# Includes must run downward before anything is compiled.
scripts/check-layers.py
build=build/test
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DPIXOLEN_SANITIZE=ON
cmake --build "$build"
# The benchmarks are only compiled here (bench/run.sh measures them in a release build).
cmake --build "$build" --target bench
jobs=$(nproc)
ctest --test-dir "$build" --output-on-failure -j "$jobs"
# The IO component's worker threads once more under ThreadSanitizer: a second, small build of
# the engine and its IO tests only.
tsan=build/tsan
cmake -S . -B "$tsan" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DPIXOLEN_TSAN=ON
cmake --build "$tsan" --target engine_io_tests
TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1" "$tsan/tests/engine/engine_io_tests"
