#!/usr/bin/env bash
# Builds the release configuration and runs every benchmark (or those named as arguments), then
# prints the speed table (bench/summary.py) of what ran.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh build test
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release -DPIXOLEN_TESTS=OFF -DPIXOLEN_BENCHMARKS=ON
cmake --build build/release --target bench
names=("$@")
if [ ${#names[@]} -eq 0 ]; then
  mapfile -t names < <(find build/release/bench -maxdepth 1 -type f -executable -name '*_bench' -printf '%f\n' | sort)
fi
# Each benchmark also writes its results as JSON, from which the speed table is printed at the end.
results=build/release/bench-results
rm -rf "$results"
mkdir -p "$results"
for b in "${names[@]}"; do
  echo "== $b"
  out=(--benchmark_out="$results/$b.json" --benchmark_out_format=json)
  case $b in
    gtk_*) scripts/with-xvfb.sh "build/release/bench/$b" "${out[@]}" ;;  # needs an X display
    *) "build/release/bench/$b" "${out[@]}" ;;
  esac
done
/usr/bin/python3 bench/summary.py "$results"
