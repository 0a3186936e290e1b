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
jobs=$(nproc)
ctest --test-dir "$build" --output-on-failure -j "$jobs"
