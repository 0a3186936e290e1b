#!/usr/bin/env bash
# The built program itself on a private X server: started on IMAGE in a fresh home, its window is
# found by its title and grabbed; the view's centre must show the picture's centre colour and
# the view beside the picture the grey background, while the program holds none of the libraries
# it opens on first use, nor OpenGL. The key x then ends it with status 0, and the window's
# geometry is in the registry store.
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

# Its first picture needs none of the libraries the program opens on first use, nor OpenGL.
if grep -E '/lib(curl|tiff|openjp2|gif|GL|GLX|EGL)\.so' "/proc/$program_pid/maps" >"$out/unneeded.txt"; then
  fail "the program loaded what its first picture does not use: $(awk '{print $6}' "$out/unneeded.txt" | sort -u)"
fi
echo "e2e pixolen: no library it opens on first use is loaded, nor OpenGL"

# X ends the program through the key map (the window under the pointer takes the keys); the
# window's place and size are stored as it goes.
xdotool mousemove --window "$window" 300 200
xdotool key x
status=0
wait "$program_pid" || status=$?
program_pid=
[ "$status" -eq 0 ] || fail "the program exited with status $status after the key x"
registry="$HOME/.config/pixolen/registry/HKEY_CURRENT_USER.reg"
[ -f "$registry" ] || fail "no registry store was written"
/usr/bin/python3 - "$registry" <<'PY' || fail "the window's geometry was not stored: $(cat "$registry")"
import re, sys
text = open(sys.argv[1]).read()
key = text.split("[Software\\Marlox\\Freeware\\Pixolen 1.0\\Main Window]\n", 1)[1].split("\n[", 1)[0]
values = {name: int(v, 16) for name, v in re.findall(r'"(\w+)"=dword:([0-9a-f]{8})', key)}
# The normal window with its frame: at least the main window's client area of 608 x 428.
sys.exit(0 if values.get("State") == 0 and values.get("Width", 0) >= 608 and values.get("Height", 0) >= 428
         and "Left" in values and "Top" in values else 1)
PY
echo "e2e pixolen: the key x ended it with status 0 and its geometry is stored"
