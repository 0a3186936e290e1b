#!/usr/bin/env bash
# Runs a command on a private X server (Xvfb, 1920 x 1080, 24 bits) when no
# display is set; with one set, runs it there.
# Usage: scripts/with-xvfb.sh COMMAND [ARGS...]
set -euo pipefail
if [ -n "${DISPLAY:-}" ]; then exec "$@"; fi
dir=$(mktemp -d)
xvfb_pid=
trap '[ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null; rm -rf "$dir"' EXIT
. "$(dirname "$0")/../tests/runner/deadline.sh"
. "$(dirname "$0")/xvfb.sh"
if ! start_xvfb_in "$dir" 1920 1080; then
  echo "with-xvfb: the X server did not start" >&2
  cat "$dir/xvfb.err" >&2
  exit 1
fi
NO_AT_BRIDGE=1 "$@"
