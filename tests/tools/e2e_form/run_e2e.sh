#!/usr/bin/env bash
# The end-to-end test: the form in a real GTK window on a private X server
# without a window manager, driven with xdotool, grabbed with ImageMagick's
# import and compared pixel for pixel with the headless rendering of the same
# actions; the messages the form logs must be the ones the headless run logged.
# Usage: run_e2e.sh E2E_FORM ACTIONS OUTDIR (OUTDIR keeps the pictures and logs).
set -euo pipefail
program=$1
actions=$2
out=$3

rm -rf "$out"
mkdir -p "$out/reference" "$out/screen"
read -r screen_w screen_h left top _ _ < <("$program" geometry)
"$program" reference "$actions" "$out/reference"

e2e_name="e2e"
# shellcheck source=../e2e_x.sh
. "$(dirname "$0")/../e2e_x.sh"
start_xvfb "$screen_w" "$screen_h"
park_x=$((screen_w - 4))
park_y=$((screen_h - 4))
xdotool mousemove "$park_x" "$park_y"

start_program "$program" show

wait_until "the window" xdotool search --onlyvisible --name '^Pixolen end-to-end$' >/dev/null
form_active() {
  sync_program
  last_synced | grep -q 'active=1'
}
wait_until "the form to become active" form_active

while IFS= read -r line; do
  line=${line%%#*}
  read -r verb a b c <<<"$line" || true
  [ -z "${verb:-}" ] && continue
  case $verb in
    grab | grabpopup)
      read -r gx gy gw gh <"$out/reference/$a.rect"
      grab_rect "$a" "$gx" "$gy" "$gw" "$gh"
      ;;
    dialog)
      # The dialog closes when GTK has handled the key: until then it takes the pointer.
      xdotool key "$a"
      wait_until "the dialog to close" dialog_closed
      ;;
    *) play_input "$verb" "$a" "$b" "$c" || fail "unknown action $verb" ;;
  esac
  sync_program
done <"$actions"

# Idle, the program sleeps in poll(): in two seconds its loop wakes (almost)
# never and takes (almost) no processor time. A loop that polls wakes
# thousands of times; one that spins takes all 200 clock ticks. The two
# seconds are what is measured, not a wait: a busy machine only lowers both.
ticks_before=$(cpu_ticks)
wakeups_before=$(wakeups)
sleep 2
ticks=$(($(cpu_ticks) - ticks_before))
woke=$(($(wakeups) - wakeups_before))
echo "e2e: idle for two seconds: woke $woke times, used $ticks clock ticks"
[ "$woke" -le 20 ] || fail "the idle program woke $woke times in two seconds"
[ "$ticks" -le 20 ] || fail "the idle program used $ticks clock ticks of processor time in two seconds"

quit_program

sed -n 's/^log: //p' "$out/program.log" >"$out/screen.log"
diff -u "$out/reference/expected.log" "$out/screen.log" || fail "the form heard other messages than in the headless run"
echo "e2e: the GTK window matches the headless rendering"
