#!/usr/bin/env bash
# Installs the missing Debian packages, builds the viewer (release, incrementally, in
# build/release) and starts it on IMAGE, taken from the caller's folder, or on samples/a.png.
# Usage: ./run.sh [IMAGE]; the viewer's exit status is passed on.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
"$here/scripts/deps.sh" build
cmake -S "$here" -B "$here/build/release" -G Ninja -DCMAKE_BUILD_TYPE=Release -DPIXOLEN_TESTS=OFF >/dev/null
cmake --build "$here/build/release" --target pixolen
exec "$here/build/release/app/pixolen" "${1:-$here/samples/a.png}"
