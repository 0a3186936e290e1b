#!/usr/bin/env bash
# Drags the picture of a view in a real GTK window on a private X server
# without a window manager (xdotool: press, moves in steps, release), checks
# that the view's origin moved by the drag, and compares the window grabbed
# with ImageMagick's import with the headless rendering at that origin.
# Usage: run_drag.sh E2E_VIEWDRAG COMPARE_PY OUTDIR (OUTDIR keeps the pictures and logs).
set -euo pipefail
program=$1
compare=$2
out=$3

rm -rf "$out"
mkdir -p "$out"
read -r screen_w screen_h left top width height < <("$program" geometry)

e2e_name="e2e drag"
# shellcheck source=../e2e_x.sh
. "$(dirname "$0")/../e2e_x.sh"
start_xvfb "$screen_w" "$screen_h"
xdotool mousemove $((screen_w - 4)) $((screen_h - 4))

start_program "$program" show
origin() { grep '^synced' "$out/program.log" | tail -n1 | sed -n 's/.*origin=\([0-9-]*,[0-9-]*\).*/\1/p'; }

wait_until "the window" xdotool search --onlyvisible --name '^Pixolen drag$' >/dev/null
sync_program
[ "$(origin)" = "0,0" ] || fail "the view starts at $(origin), not at 0,0"

# Drag up and to the left: the picture follows the pointer, the origin grows.
x=$((left + 200))
y=$((top + 160))
xdotool mousemove "$x" "$y"
sync_program
xdotool mousedown 1
sync_program
for _ in $(seq 10); do
  x=$((x - 13))
  y=$((y - 9))
  xdotool mousemove "$x" "$y"
  sync_program
done
xdotool mouseup 1
sync_program
xdotool mousemove $((screen_w - 4)) $((screen_h - 4))
sync_program
[ "$(origin)" = "130,90" ] || fail "the drag moved the view to $(origin), not to 130,90"

import -window root -crop "${width}x${height}+${left}+${top}" +repage "$out/screen.png"
"$program" reference 130 90 "$out/reference.png" || fail "cannot render the reference"
/usr/bin/python3 "$compare" "$out/reference.png" "$out/screen.png" "$out/diff.png" ||
  fail "the window's pixels differ from the headless rendering"

end_program
echo "e2e drag: the view scrolled to 130,90 and the window matches the headless rendering"
