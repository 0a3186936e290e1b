# Shared by the end-to-end scripts (sourced): a private X server, the program and its command
# fifo, waiting, failing with the program's output, and cleaning up. Expects $out (the output
# folder) and $e2e_name.

xvfb_pid=
program_pid=
cleanup() {
  [ -n "$program_pid" ] && kill "$program_pid" 2>/dev/null || true
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
}
trap cleanup EXIT

fail() {
  echo "$e2e_name: $*" >&2
  for f in program.err program.log; do
    [ -s "$out/$f" ] && { echo "--- $f" >&2; tail -n 40 "$out/$f" >&2; }
  done
  exit 1
}

# Waits until `condition` (a command) succeeds, for at most 20 seconds.
wait_until() {
  local what=$1
  shift
  for _ in $(seq 200); do
    if "$@"; then return 0; fi
    if [ -n "$program_pid" ] && ! kill -0 "$program_pid" 2>/dev/null; then fail "the program ended while waiting for $what"; fi
    sleep 0.1
  done
  fail "timed out waiting for $what"
}

# start_xvfb WIDTH HEIGHT: the X server picks a free display and writes its number when ready.
start_xvfb() {
  Xvfb -displayfd 5 -screen 0 "${1}x${2}x24" -nolisten tcp 5>"$out/display" 2>"$out/xvfb.err" &
  xvfb_pid=$!
  wait_until "the X server" test -s "$out/display"
  export DISPLAY=":$(head -n1 "$out/display")"
  export NO_AT_BRIDGE=1
  export G_DEBUG=fatal-criticals
  # Settings the file chooser writes stay in memory: there is no session bus.
  export GSETTINGS_BACKEND=memory
}

# start_program ARGS...: runs the program with its commands coming through a fifo (written
# with `echo COMMAND >&"$commands"`) and its output in $out/program.log and program.err.
start_program() {
  mkfifo "$out/commands"
  "$@" <"$out/commands" >"$out/program.log" 2>"$out/program.err" &
  program_pid=$!
  exec {commands}>"$out/commands"
  syncs=0
}

synced_count() { [ "$(grep -c '^synced' "$out/program.log")" -ge "$syncs" ]; }

# Sends "sync" and waits for its answer: everything sent before has been handled and drawn.
sync_program() {
  echo sync >&"$commands"
  syncs=$((syncs + 1))
  wait_until "the program to handle what it was sent" synced_count
}

# Sends "quit" and fails unless the program then ends well.
end_program() {
  echo quit >&"$commands"
  exec {commands}>&-
  local status=0
  wait "$program_pid" || status=$?
  program_pid=
  [ "$status" -eq 0 ] || fail "the program exited with status $status"
}
