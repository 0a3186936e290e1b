#!/usr/bin/env bash
# Loads a 6000 x 4000 PNG into a view in a real GTK window on a private X server with the IO
# component's AsyncMode on: the loop keeps running (a 10 ms timer ticks on through the load),
# progress arrives on the loop's thread and rises, exactly one finish event comes, and the
# window grabbed with ImageMagick's import equals the headless rendering of the same load.
# Usage: run_asyncload.sh E2E_ASYNCLOAD OUTDIR (OUTDIR keeps the pictures and logs).
set -euo pipefail
program=$1
out=$2

rm -rf "$out"
mkdir -p "$out/reference" "$out/screen"
read -r screen_w screen_h left top width height < <("$program" geometry)

e2e_name="e2e async load"
# shellcheck source=../e2e_x.sh
. "$(dirname "$0")/../e2e_x.sh"

# The picture, made by Pillow: gradients under a grid, so that any misplaced row shows.
/usr/bin/python3 - "$out/picture.png" <<'PY'
import sys
from PIL import Image, ImageDraw
w, h = 6000, 4000
red = Image.linear_gradient("L").rotate(90).resize((w, h))
green = Image.linear_gradient("L").resize((w, h))
blue = Image.radial_gradient("L").resize((w, h))
picture = Image.merge("RGB", (red, green, blue))
draw = ImageDraw.Draw(picture)
for x in range(0, w, 400):
    draw.rectangle([x, 0, x + 59, h - 1], fill=(20, 20, 20))
for y in range(0, h, 400):
    draw.rectangle([0, y, w - 1, y + 59], fill=(240, 240, 240))
picture.save(sys.argv[1], compress_level=1)
PY

start_xvfb "$screen_w" "$screen_h"
xdotool mousemove $((screen_w - 4)) $((screen_h - 4))

start_program "$program" show "$out/picture.png"
finished() { grep -q '^finished' "$out/program.log"; }
ticks_of() { sed -n "s/^$1.* ticks=\([0-9]*\).*/\1/p" "$out/program.log" | head -n1; }

wait_until "the window" xdotool search --onlyvisible --name '^Pixolen async load$' >/dev/null
sync_program
send_command load
wait_until "the finish event" finished
# Once the load's workers have ended, whatever they posted is handled before the answer.
send_command settle
sync_program

[ "$(grep -c '^finished' "$out/program.log")" -eq 1 ] || fail "not exactly one finish event"
grep -q '^finished aborting=0 gui=1 .* width=6000$' "$out/program.log" || fail "the load did not end well on the loop's thread"
grep '^progress' "$out/program.log" | grep -qv ' gui=1 ' && fail "progress arrived on another thread"
mapfile -t percents < <(sed -n 's/^progress \([0-9]*\) .*/\1/p' "$out/program.log")
[ "${#percents[@]}" -ge 3 ] || fail "only ${#percents[@]} progress events"
previous=-1
for p in "${percents[@]}"; do
  [ "$p" -ge "$previous" ] || fail "progress fell from $previous to $p"
  previous=$p
done
[ "$previous" -eq 100 ] || fail "progress ended at $previous"
started=$(ticks_of started)
ended=$(ticks_of finished)
[ $((ended - started)) -ge 5 ] || fail "the timer ticked only $((ended - started)) times during the load"

"$program" reference "$out/picture.png" "$out/reference/loaded.png" || fail "cannot render the reference"
grab_rect loaded "$left" "$top" "$width" "$height"

quit_program
echo "e2e async load: ${#percents[@]} progress events on the loop's thread, $((ended - started)) ticks during the load, the window matches the headless rendering"
