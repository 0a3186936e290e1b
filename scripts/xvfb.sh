# Sourced by the scripts that need a private X server (scripts/with-xvfb.sh, the end-to-end
# tests). start_xvfb_in FOLDER WIDTH HEIGHT starts Xvfb (24 bits, no TCP) on a display number
# drawn at random, writes its number to FOLDER/display and its messages to FOLDER/xvfb.err, and
# sets xvfb_pid and DISPLAY. Servers started at once by tests side by side would race for the
# lowest free number; a server whose number is taken ends at once, and another is drawn, until
# the test suite's deadline (tests/runner/deadline.sh) has passed. Fails when none started.
# The server never resets: a reset when the last client leaves (a tool's short connection) would
# break the connection of a program just starting.
xvfb_alive() { [ -e "/proc/$xvfb_pid" ] && [ "$(awk '{ print $3 }' "/proc/$xvfb_pid/stat" 2>/dev/null)" != Z ]; }
start_xvfb_in() {
  local folder=$1 width=$2 height=$3 number end=$((SECONDS + ${PIXOLEN_TEST_DEADLINE%.*} + 1))
  while [ "$SECONDS" -lt "$end" ]; do
    number=$((RANDOM % 30000 + 100))
    : >"$folder/display"
    Xvfb ":$number" -displayfd 5 -screen 0 "${width}x${height}x24" -nolisten tcp -noreset 5>"$folder/display" 2>"$folder/xvfb.err" &
    xvfb_pid=$!
    # It writes its number once it takes clients.
    while [ ! -s "$folder/display" ] && xvfb_alive && [ "$SECONDS" -lt "$end" ]; do sleep 0.1; done
    if [ -s "$folder/display" ] && xvfb_alive; then
      export DISPLAY=":$number"
      return 0
    fi
    kill "$xvfb_pid" 2>/dev/null || true
    wait "$xvfb_pid" 2>/dev/null || true
  done
  return 1
}
