# Shared by the end-to-end scripts (sourced): a private X server, waiting, failing with the
# program's output, the program's command channel (tests/tools/CommandLoop.h), its processor
# time, comparing the screen with a headless rendering, and cleaning up.
# Expects $out (the output folder) and $e2e_name.

# shellcheck source=../runner/deadline.sh
. "$(dirname "${BASH_SOURCE[0]}")/../runner/deadline.sh"
# shellcheck source=../../scripts/xvfb.sh
. "$(dirname "${BASH_SOURCE[0]}")/../../scripts/xvfb.sh"

xvfb_pid=
program_pid=
cleanup() {
  [ -n "$program_pid" ] && kill "$program_pid" 2>/dev/null || true
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
}
trap cleanup EXIT
# A command that fails where the script expects none to names itself before the script ends.
set -o errtrace
trap 'fail "line $LINENO: \"$BASH_COMMAND\" failed"' ERR

fail() {
  echo "$e2e_name: $*" >&2
  for f in program.err program.log xvfb.err; do
    [ -s "$out/$f" ] && { echo "--- $f" >&2; tail -n 40 "$out/$f" >&2; }
  done
  exit 1
}

deadline_us=$(awk -v d="$PIXOLEN_TEST_DEADLINE" 'BEGIN { printf "%d", d * 1000000 }')
now_us() { echo "${EPOCHREALTIME//[.,]/}"; }

# wait_for CONDITION...: waits until the command CONDITION succeeds, looking every tenth of a
# second, for at most the suite's deadline; false when it still fails then.
wait_for() {
  local end
  end=$(($(now_us) + deadline_us))
  until "$@"; do
    if [ -n "$program_pid" ] && ! kill -0 "$program_pid" 2>/dev/null; then fail "the program ended while waiting for ${what:-$*}"; fi
    (($(now_us) < end)) || return 1
    sleep 0.1
  done
}

# wait_until WHAT CONDITION...: wait_for, failing naming WHAT (which wait_for names too) after
# it, and what the condition last put in $why.
wait_until() {
  local what=$1
  shift
  why=
  wait_for "$@" || fail "timed out waiting for $what (${PIXOLEN_TEST_DEADLINE} s)${why:+: $why}"
}

# press_until_gone TITLE KEY: presses KEY once, then waits, for the suite's deadline, until no
# window titled TITLE (a regular expression) shows. A window that takes a while to close would
# pass a second KEY to the window under it, so KEY is pressed again only when the window still
# shows after that wait and still takes the keys; then it must close within the deadline.
press_until_gone() {
  xdotool key "$2"
  wait_for window_gone "$1" && return 0
  window_takes_keys "$1" || fail "the window $1 neither took $2 nor kept the keys"
  xdotool key "$2"
  wait_until "the window $1 to take $2 and close" window_gone "$1"
}
window_gone() { ! xdotool search --onlyvisible --name "$1" >/dev/null; }
# window_takes_keys TITLE: the window titled TITLE has the keyboard focus, or its owner has it
# while it is a modal dialog (GTK hands a modal dialog the keys its owner gets: without a window
# manager nobody moves the focus to the dialog).
window_takes_keys() {
  local window focus
  window=$(xdotool search --onlyvisible --name "$1" | head -n1)
  [ -n "$window" ] || return 1
  focus=$(xdotool getwindowfocus -f) || return 1
  [ "$focus" = "$window" ] && return 0
  xprop -id "$window" _NET_WM_STATE | grep -q _NET_WM_STATE_MODAL &&
    [ "$(xprop -id "$window" WM_TRANSIENT_FOR | sed -n 's/.*window id # //p')" = "$(printf '0x%x' "$focus")" ]
}

# ask_program COMMAND: sends the program a command it answers with a line beginning with the
# command's name, waits for that answer and keeps it in $answer.
answers_of() { grep -c "^$1 " "$out/program.log" || true; }
answered_beyond() { [ "$(answers_of "$1")" -gt "$2" ]; }
ask_program() {
  local before
  before=$(answers_of "$1")
  send_command "$1"
  wait_until "the program to answer $1" answered_beyond "$1" "$before"
  answer=$(grep "^$1 " "$out/program.log" | tail -n1)
}
# chooser_accepts: the program's file chooser takes a Return now (the viewer's end-to-end program
# answers the command "chooser"): GTK enables a Save chooser's button a moment after a name is
# typed into its empty name field, and loses a Return that comes before.
chooser_accepts() { ask_program chooser && [ "$answer" = "chooser accepts=1" ]; }

# Every program the program started (an opener) has ended.
program_children_ended() { [ -z "$(cat /proc/"$program_pid"/task/*/children 2>/dev/null)" ]; }

# start_xvfb WIDTH HEIGHT: a private X server of that size (scripts/xvfb.sh).
start_xvfb() {
  start_xvfb_in "$out" "$1" "$2" || fail "the X server did not start: $(cat "$out/xvfb.err")"
  export NO_AT_BRIDGE=1
  export G_DEBUG=fatal-criticals
  # Settings the file chooser writes stay in memory: there is no session bus.
  export GSETTINGS_BACKEND=memory
}

# start_program COMMAND...: runs the program in the background, its commands coming from a pipe
# (send_command), its output going to program.log and program.err in $out.
start_program() {
  mkfifo "$out/commands"
  "$@" <"$out/commands" >"$out/program.log" 2>"$out/program.err" &
  program_pid=$!
  exec {commands}>"$out/commands"
}

send_command() { echo "$1" >&"$commands"; }

# sync_program: waits until the program has handled everything sent so far and answered.
syncs=0
synced_count() { [ "$(grep -c '^synced' "$out/program.log")" -ge "$syncs" ]; }
last_synced() { grep '^synced' "$out/program.log" | tail -n1; }
sync_program() {
  send_command sync
  syncs=$((syncs + 1))
  wait_until "the program to handle what it was sent" synced_count
}

# dialog_closed: the program's answer says no modal loop runs (modal=0).
dialog_closed() {
  sync_program
  last_synced | grep -q ' modal=0'
}

# quit_program: asks the program to end; fails unless it ends with status 0.
quit_program() {
  send_command quit
  exec {commands}>&-
  local status=0
  wait "$program_pid" || status=$?
  program_pid=
  [ "$status" -eq 0 ] || fail "the program exited with status $status"
}

# The program's processor time in clock ticks and its context switches (how often it woke) so far.
cpu_ticks() { awk '{ print $14 + $15 }' "/proc/$program_pid/stat"; }
wakeups() { awk '/ctxt_switches/ { n += $2 } END { print n }' "/proc/$program_pid/status"; }

# play_input VERB [A B C D]: an input verb of tests/tools/E2EScript.h through xdotool, in client
# coordinates from the origin $left,$top, the pointer parked at $park_x,$park_y; false for a verb
# that is not one of them. Keypad digits are the keys' NumLock-off names, as the X server starts.
# A drag waits for the program after each step (sync_program), so no move is folded into the next.
play_input() {
  local verb=$1 a=${2:-} b=${3:-} c=${4:-} d=${5:-}
  local keypad_keys=(KP_Insert KP_End KP_Down KP_Next KP_Left KP_Begin KP_Right KP_Home KP_Up KP_Prior)
  case $verb in
    click) xdotool mousemove $((left + a)) $((top + b)) click 1 ;;
    rclick) xdotool mousemove $((left + a)) $((top + b)) click 3 ;;
    dblclick) xdotool mousemove $((left + a)) $((top + b)) click --repeat 2 --delay 60 1 ;;
    wheel) xdotool mousemove $((left + a)) $((top + b)) click "$([ "$c" = up ] && echo 4 || echo 5)" ;;
    move) xdotool mousemove $((left + a)) $((top + b)) ;;
    drag)
      xdotool mousemove $((left + a)) $((top + b))
      sync_program
      xdotool mousedown 1
      sync_program
      local step
      for step in 1 2 3 4; do
        xdotool mousemove $((left + a + (c - a) * step / 4)) $((top + b + (d - b) * step / 4))
        sync_program
      done
      xdotool mouseup 1
      ;;
    type) xdotool type --delay 20 "$a" ;;
    key) xdotool key "$a" ;;
    keypad)
      case $a in
        [0-9]) xdotool key "${keypad_keys[$a]}" ;;
        *) xdotool key "KP_${a^}" ;;
      esac
      ;;
    leave) xdotool mousemove "$park_x" "$park_y" ;;
    *) return 1 ;;
  esac
}

# grab_screen NAME [OPTION...]: the screen, through import with OPTIONs, into $out/screen/NAME.png;
# false, with import's words in $why, when the grab failed: the file may then be an earlier one's.
# (A wait's condition runs without the ERR trap, so the failure must be checked here.)
grab_screen() {
  local name=$1
  shift
  why=$(import -window root "$@" "$out/screen/$name.png" 2>&1) || { why="the grab failed: $why" && return 1; }
}

# rect_equals NAME X Y W H: that part of the screen into $out/screen/NAME.png, compared with
# $out/reference/NAME.png; what differs in $why. Under a window manager that may shade what lies
# beside a shaped window (e2e_masks=1), only where $out/reference/NAME.mask.png, when there is
# one, is white.
e2e_compare="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)/e2e_form/compare.py"
e2e_masks=0
rect_equals() {
  grab_screen "$1" -crop "${4}x${5}+${2}+${3}" +repage || return 1
  local mask=()
  [ "$e2e_masks" = 1 ] && [ -e "$out/reference/$1.mask.png" ] && mask=("$out/reference/$1.mask.png")
  /usr/bin/python3 "$e2e_compare" "$out/reference/$1.png" "$out/screen/$1.png" "$out/screen/$1-diff.png" \
    "${mask[@]}" >"$out/screen/$1.txt" || { why=$(cat "$out/screen/$1.txt") && return 1; }
}
# grab_rect NAME X Y W H: rect_equals, waited for: a program paints a moment after it answered
# (on a busy machine a window just resized shows its old picture for a while).
grab_rect() { wait_until "the screen to equal the headless rendering at $1" rect_equals "$@"; }

# compare_screen NAME: grabs the screen into $out/screen/NAME.png and fails unless it equals
# $out/reference/NAME.png wherever that picture knows what shows (not magenta, the desktop).
# The X server may present a new window's shape or contents a moment after the program has
# answered, so a differing grab is taken again until the deadline before it counts.
grab_root_equals() {
  grab_screen "$1" || return 1
  screen_equals_reference "$1"
}
compare_screen() { wait_until "the screen to equal the headless rendering at $1" grab_root_equals "$1"; }

screen_equals_reference() {
  /usr/bin/python3 - "$out/reference/$1.png" "$out/screen/$1.png" <<'PY'
import sys
from PIL import Image
reference = Image.open(sys.argv[1]).convert("RGB")
screen = Image.open(sys.argv[2]).convert("RGB")
assert reference.size == screen.size, (reference.size, screen.size)
desktop = (255, 0, 255)
bad = [(x, y) for y in range(reference.height) for x in range(reference.width)
       if reference.getpixel((x, y)) != desktop and reference.getpixel((x, y)) != screen.getpixel((x, y))]
if bad:
    print(f"{len(bad)} pixels differ, the first at {bad[0]}")
    sys.exit(1)
PY
}
