# The test suite's one deadline for any wait, in seconds (sourced by the test scripts; given to a
# shell, as in `sh tests/runner/deadline.sh`, it prints it): PIXOLEN_TEST_DEADLINE when set, else
# 60 seconds times the load per core when the machine is busier than its cores, measured once and
# handed to every program a run starts.
# tests/support/Deadline.cpp holds the same rule for a test program started by hand.
if [ -z "${PIXOLEN_TEST_DEADLINE:-}" ]; then
  PIXOLEN_TEST_DEADLINE=$(awk -v cores="$(nproc)" '{ f = $1 / cores; print int(60 * (f > 1 ? f : 1) + 0.5) }' /proc/loadavg)
fi
export PIXOLEN_TEST_DEADLINE
# Given to a shell rather than sourced: say it.
if [ "${0##*/}" = deadline.sh ]; then echo "$PIXOLEN_TEST_DEADLINE"; fi
