#!/usr/bin/env bash
# Runs a test command (an end-to-end script) for at most five times the suite's deadline
# (deadline.sh), which grows with the machine's load as every wait of the test does: on a quiet
# machine five minutes. A command still running then is ended, with every program it started
# (timeout(1) signals its whole process group), and fails; CTest's TIMEOUT is only a backstop.
# Usage: within_deadlines.sh COMMAND [ARG...]
. "$(dirname "${BASH_SOURCE[0]}")/deadline.sh"
limit=$((5 * ${PIXOLEN_TEST_DEADLINE%.*}))
status=0
timeout --kill-after=10 "$limit" "$@" || status=$?
[ "$status" -ne 124 ] || echo "${1##*/}: still running after $limit s, five deadlines of $PIXOLEN_TEST_DEADLINE s: stopped" >&2
exit "$status"
