#!/usr/bin/env bash
# The office kit in a real GTK window on a private X server without a window
# manager: the bars with the glass buttons and the zoom slider as drawn
# headless; the pointer resting on btnext shows the rich hint (cut corners,
# grey frame, white fading to about RGB FE EC 70) as drawn headless; the
# processor time with the pointer resting on a button (its 1 ms hover poll)
# and with the pointer away; two clicks on btfull put it down and up again
# with two OnClicks; dragging the zoom slider's thumb past the right end gives
# 500, with an OnChange for every value the headless drag reported.
# Usage: run_office.sh E2E_OFFICE OUTDIR (OUTDIR keeps the pictures and logs).
set -euo pipefail
program=$1
out=$2

rm -rf "$out"
mkdir -p "$out/reference" "$out/screen"
read -r screen_w screen_h _ _ _ _ next_x next_y full_x full_y thumb_x thumb_y drag_steps drag_step \
  < <("$program" geometry)
"$program" reference "$out/reference"

e2e_name="e2e office"
# shellcheck source=../e2e_x.sh
. "$(dirname "$0")/../e2e_x.sh"
start_xvfb "$screen_w" "$screen_h"
park_x=45
park_y=130
xdotool mousemove "$park_x" "$park_y"

start_program "$program" show

wait_until "the window" xdotool search --onlyvisible --name '^Pixolen office$' >/dev/null
sync_program
compare_screen bars

# Resting on btnext: the hint shows after the hint pause.
xdotool mousemove "$next_x" "$next_y"
sync_program
hint_shown() { sync_program; last_synced | grep -q 'hint=1'; }
wait_until "the hint" hint_shown
read -r hx hy hw hh <"$out/reference/hint.rect"
last_synced | grep -q "rect=$hx,$hy,$hw,$hh" || fail "the hint is at $(last_synced), not at $hx,$hy,$hw,$hh"
compare_screen hint
/usr/bin/python3 - "$out/screen/hint.png" "$hx" "$hy" "$hw" "$hh" <<'PY' || fail "the hint does not look as it should"
import sys
from PIL import Image
screen = Image.open(sys.argv[1]).convert("RGB")
x, y, w, h = map(int, sys.argv[2:6])
at = lambda dx, dy: screen.getpixel((x + dx, y + dy))
frame = (0x80, 0x80, 0x80)
assert at(0, h // 2) == frame and at(w // 2, 0) == frame, "a grey frame"
assert at(0, 0) != frame and at(w - 1, h - 1) != frame, "cut corners"
assert min(at(w // 2, 1)) >= 0xEF, f"white at the top, not {at(w // 2, 1)}"
bottom = at(w // 2, h - 1)
assert max(abs(a - b) for a, b in zip(bottom, (0xFE, 0xEC, 0x70))) <= 4, f"about FE EC 70 at the bottom, not {bottom}"
PY

# Processor time and wake-ups over two seconds: resting on a button (its
# hover poll runs every millisecond), then away from everything. The two
# seconds are what is measured, not a wait: a busy machine only lowers both.
measure() {  # prints "WAKEUPS TICKS" for two seconds
  local t0 w0
  t0=$(cpu_ticks)
  w0=$(wakeups)
  sleep 2
  echo "$(($(wakeups) - w0)) $(($(cpu_ticks) - t0))"
}
read -r hover_woke hover_ticks < <(measure)
xdotool mousemove "$park_x" "$park_y"
sync_program
read -r idle_woke idle_ticks < <(measure)
echo "e2e office: pointer on btnext for two seconds: woke $hover_woke times, used $hover_ticks clock ticks"
echo "e2e office: idle for two seconds: woke $idle_woke times, used $idle_ticks clock ticks"
# A hint painting for ever would take all 200 ticks.
[ "$hover_ticks" -le 100 ] || fail "resting on a button took $hover_ticks of 200 clock ticks"
[ "$idle_woke" -le 20 ] || fail "the idle program woke $idle_woke times in two seconds"
[ "$idle_ticks" -le 20 ] || fail "the idle program used $idle_ticks clock ticks of processor time in two seconds"

# Two clicks on btfull, a few pixels apart so that they are no double click.
n=0
for name in full_down full_up; do
  xdotool mousemove $((full_x + n * 4)) "$full_y" click 1
  sync_program
  xdotool mousemove "$park_x" "$park_y"
  sync_program
  n=$((n + 1))
  want_down=$([ "$name" = full_down ] && echo 1 || echo 0)
  last_synced | grep -q "full=$want_down clicks=$n " || fail "after click $n: $(last_synced)"
  compare_screen "$name"
done

# The zoom slider: press on the thumb, move right in steps past the end, release.
x=$thumb_x
xdotool mousemove "$x" "$thumb_y"
sync_program
xdotool mousedown 1
sync_program
for _ in $(seq "$drag_steps"); do
  x=$((x + drag_step))
  xdotool mousemove "$x" "$thumb_y"
  sync_program
done
xdotool mouseup 1
sync_program
xdotool mousemove "$park_x" "$park_y"
sync_program
want_changes=$(cat "$out/reference/zoom.changes")
last_synced | grep -q " zoom=500 changes=$want_changes\$" ||
  fail "after the drag: $(last_synced), not zoom=500 changes=$want_changes"
compare_screen zoom_dragged

quit_program
echo "e2e office: the glass buttons, the rich hint and the zoom slider match the headless rendering"
