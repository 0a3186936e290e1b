#!/usr/bin/env bash
# Runs a test command (an end-to-end script) for at most five times the suite's deadline
# (deadline.sh), which grows with the machine's load as every wait of the test does: on a quiet
# machine five minutes. A command still running then is ended, with every program it started
# (timeout(1) signals its whole process group), and fails; one that outlives the signal by ten
# seconds is killed. CTest's TIMEOUT is only a backstop.
# Usage: within_deadlines.sh COMMAND [ARG...]
# A deadline given is a plain decimal number of seconds above 0, with or without a fraction
# (5, 0.5, .5, 12.25): awk alone would read "5abc" as 5, "0x10" as 16 and "inf" as no limit.
refuse() {
  echo "${0##*/}: PIXOLEN_TEST_DEADLINE=$1 is not a plain decimal number of seconds above 0" >&2
  exit 2
}
. "$(dirname "${BASH_SOURCE[0]}")/deadline.sh"
[[ $PIXOLEN_TEST_DEADLINE =~ ^([0-9]+|[0-9]*\.[0-9]+)$ ]] || refuse "$PIXOLEN_TEST_DEADLINE"
limit=$(awk -v d="$PIXOLEN_TEST_DEADLINE" 'BEGIN { if (d + 0 > 0) print 5 * d }')
[ -n "$limit" ] || refuse "$PIXOLEN_TEST_DEADLINE"
name=${1##*/}
over="still running after $limit s, five deadlines of $PIXOLEN_TEST_DEADLINE s"
started=${EPOCHREALTIME//[.,]/}
status=0
timeout --kill-after=10 "$limit" "$@" || status=$?
# timeout(1) gives 128 + 9 when it had to kill, as for a command killed otherwise: only one that
# ended after the limit and the ten seconds was killed by it.
if [ "$status" -eq 124 ]; then
  echo "$name: $over: stopped" >&2
elif [ "$status" -eq 137 ] && awk -v s="$started" -v e="${EPOCHREALTIME//[.,]/}" -v l="$limit" 'BEGIN { exit !(e - s >= (l + 10) * 1000000) }'; then
  echo "$name: $over, and 10 s after being told to stop: killed" >&2
fi
exit "$status"
