#!/usr/bin/env bash
# Builds the libFuzzer targets with clang into build/fuzz.
# Run one with: build/fuzz/fuzz/<target> fuzz/corpus/<name>/ -max_total_time=60
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh build test
CC=clang CXX=clang++ cmake -S . -B build/fuzz -G Ninja -DCMAKE_BUILD_TYPE=Debug \
  -DPIXOLEN_FUZZ=ON -DPIXOLEN_SANITIZE=ON
cmake --build build/fuzz
