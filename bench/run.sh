#!/usr/bin/env bash
# Builds the release configuration and runs every benchmark (or those named as arguments).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release -DPIXOLEN_TESTS=OFF
cmake --build build/release --target bench
names=("$@")
if [ ${#names[@]} -eq 0 ]; then
  mapfile -t names < <(find build/release/bench -maxdepth 1 -type f -executable -name '*_bench' -printf '%f\n' | sort)
fi
for b in "${names[@]}"; do
  echo "== $b"
  case $b in
    gtk_*) scripts/with-xvfb.sh "build/release/bench/$b" ;;  # needs an X display
    *) "build/release/bench/$b" ;;
  esac
done
