#!/usr/bin/env bash
# Runs a command on a private X server (Xvfb, 1920 x 1080, 24 bits) when no
# display is set; with one set, runs it there.
# Usage: scripts/with-xvfb.sh COMMAND [ARGS...]
set -euo pipefail
if [ -n "${DISPLAY:-}" ]; then exec "$@"; fi
dir=$(mktemp -d)
xvfb=
trap '[ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null; rm -rf "$dir"' EXIT
# The server picks a free display and writes its number when it is ready, within the test
# suite's deadline.
. "$(dirname "$0")/../tests/runner/deadline.sh"
Xvfb -displayfd 5 -screen 0 1920x1080x24 -nolisten tcp 5>"$dir/display" 2>"$dir/xvfb.err" &
xvfb=$!
end=$((SECONDS + ${PIXOLEN_TEST_DEADLINE%.*} + 1))
until [ -s "$dir/display" ] || [ "$SECONDS" -ge "$end" ]; do sleep 0.1; done
if [ ! -s "$dir/display" ]; then
  echo "with-xvfb: the X server did not start" >&2
  cat "$dir/xvfb.err" >&2
  exit 1
fi
DISPLAY=":$(head -n1 "$dir/display")" NO_AT_BRIDGE=1 "$@"
