#!/usr/bin/env bash
# The built program itself on a private X server: started on IMAGE in a fresh home, its window is
# found by its title and grabbed; the view's centre must show the picture's centre colour and
# the view beside the picture the grey background.
# Usage: run_pixolen.sh PIXOLEN IMAGE CENTRE_COLOUR OUTDIR (colour as R,G,B).
set -euo pipefail
program=$1
image=$2
centre=$3
out=$4

rm -rf "$out"
mkdir -p "$out/home"
export HOME="$out/home"
unset XDG_CONFIG_HOME XDG_DATA_HOME XDG_CONFIG_DIRS XDG_DATA_DIRS XDG_CURRENT_DESKTOP

e2e_name="e2e pixolen"
# shellcheck source=../e2e_x.sh
. "$(dirname "$0")/../e2e_x.sh"
start_xvfb 1024 768

"$program" "$image" >"$out/program.log" 2>"$out/program.err" &
program_pid=$!
wait_until "the window" xdotool search --onlyvisible --name '^Marlox Pixolen 1.0$' >/dev/null
window=$(xdotool search --onlyvisible --name '^Marlox Pixolen 1.0$' | head -n1)

# The view lies between the 28 pixels of the title strip and the 51 of the bottom bar.
shows_picture() {
  import -window "$window" "$out/window.png"
  /usr/bin/python3 - "$out/window.png" "$centre" <<'PY'
import sys
from PIL import Image
im = Image.open(sys.argv[1]).convert("RGB")
w, h = im.size
mid_y = 28 + (h - 28 - 51) // 2
want = tuple(int(v) for v in sys.argv[2].split(","))
near = lambda p, q: all(abs(a - b) <= 1 for a, b in zip(p, q))
sys.exit(0 if near(im.getpixel((w // 2, mid_y)), want) and im.getpixel((4, mid_y)) == (128, 128, 128) else 1)
PY
}
wait_until "the picture's centre mid-view and the grey background beside it" shows_picture
echo "e2e pixolen: the window shows $image"
