#!/usr/bin/env bash
# The built program binds ".png" on a private X server with a fresh home whose desktop opens PNG
# files with a fake earlier viewer: Options, "Yes" for PNG Images, Apply; xdg-mime then names the
# program's desktop file and xdg-open starts a second viewer window showing the file; Options
# shows "Yes"; "No", Apply gives the earlier viewer back. Each dialog is grabbed to OUTDIR.
# Usage: run_associate.sh PIXOLEN SAMPLES OUTDIR
set -euo pipefail
program=$1
samples=$2
out=$3

rm -rf "$out"
mkdir -p "$out/home" "$out/bin" "$out/pictures"
cp "$samples/a.png" "$samples/c.png" "$out/pictures/"
export HOME="$out/home"
export XDG_CONFIG_HOME="$HOME/.config" XDG_DATA_HOME="$HOME/.local/share" XDG_CONFIG_DIRS="$HOME/etc"
# The system's data folder last: the MIME database that tells a PNG file's type.
export XDG_DATA_DIRS="$HOME/share:/usr/share"
unset XDG_CURRENT_DESKTOP
# The earlier viewer: the system's default for PNG files (xdg-mime wants its program to exist).
printf '#!/bin/sh\n' >"$out/bin/viewer"
chmod +x "$out/bin/viewer"
mkdir -p "$HOME/share/applications"
printf '[Desktop Entry]\nType=Application\nName=viewer\nExec=%s %%f\n' "$out/bin/viewer" \
  >"$HOME/share/applications/viewer.desktop"
printf '[Default Applications]\nimage/png=viewer.desktop;\n' >"$HOME/share/applications/mimeapps.list"

e2e_name="e2e pixolen associate"
# shellcheck source=../e2e_x.sh
. "$(dirname "$0")/../e2e_x.sh"
second_pid=
opener_pid=
stop_second() {
  [ -n "$second_pid" ] && kill "$second_pid" 2>/dev/null || true
  [ -n "$opener_pid" ] && wait "$opener_pid" 2>/dev/null || true
}
trap 'stop_second; cleanup' EXIT
start_xvfb 1024 768

"$program" "$out/pictures/c.png" >"$out/program.log" 2>"$out/program.err" &
program_pid=$!
title='^Marlox Pixolen 1.0$'
wait_until "the window" xdotool search --onlyvisible --name "$title" >/dev/null
window=$(xdotool search --onlyvisible --name "$title" | head -n1)
eval "$(xdotool getwindowgeometry --shell "$window")"
left=$X
top=$Y

png_default() { xdg-mime query default image/png; }

# The options dialog opened from the Options button, grabbed as NAME.png once it shows one of
# the PNG row's choices checked; its place in dx, dy.
open_options() {
  xdotool mousemove $((left + 165)) $((top + 401)) click 1
  wait_until "the options dialog" xdotool search --onlyvisible --name '^Program Options$' >/dev/null
  dialog=$(xdotool search --onlyvisible --name '^Program Options$' | head -n1)
  eval "$(xdotool getwindowgeometry --shell "$dialog")"
  dx=$X
  dy=$Y
  wait_until "the options dialog drawn" options_drawn "$1"
}
options_drawn() {
  import -window "$dialog" "$out/$1.png"
  checked "$1" Yes || checked "$1" No
}
click_dialog() { xdotool mousemove $((dx + $1)) $((dy + $2)) click 1; }
# "Yes" (x 116) or "No" (x 186) of PNG Images is the checked one in the grab NAME.
checked() {
  /usr/bin/python3 - "$out/$1.png" "$2" <<'PY'
import sys
from PIL import Image
im = Image.open(sys.argv[1]).convert("RGB")
dark = lambda x: sum(im.getpixel((x, 195))) < 250
yes, no = dark(116), dark(186)
sys.exit(0 if (yes, no) == ((True, False) if sys.argv[2] == "Yes" else (False, True)) else 1)
PY
}
dialog_gone() { ! xdotool search --onlyvisible --name '^Program Options$' >/dev/null; }

# switch_png GRAB SHOWN X WANTED: Options shows SHOWN for PNG Images (grabbed as GRAB); a click
# at X on that row and Apply; xdg-mime then names WANTED.
switch_png() {
  open_options "$1"
  checked "$1" "$2" || fail "the dialog does not show $2 for PNG Images ($1)"
  click_dialog "$3" 197
  click_dialog 227 287
  wait_until "the dialog to close" dialog_gone
  [ "$(png_default)" = "$4" ] || fail "xdg-mime names '$(png_default)' instead of $4"
}

switch_png options-first No 117 MarloxPixolen1.png.desktop
echo "e2e pixolen associate: Yes binds image/png to MarloxPixolen1.png.desktop"

# The desktop's opener starts the program once more on the file, and waits for it.
xdg-open "$out/pictures/a.png" >"$out/xdg-open.log" 2>&1 &
opener_pid=$!
two_windows() { [ "$(xdotool search --onlyvisible --name "$title" | wc -l)" -ge 2 ]; }
wait_until "a second viewer window" two_windows
second=$(xdotool search --onlyvisible --name "$title" | grep -v -x "$window" | head -n1)
second_pid=$(xdotool getwindowpid "$second")
# a.png's orange centre mid-view, as the second window shows it.
shows_a() {
  import -window "$second" "$out/second.png"
  /usr/bin/python3 - "$out/second.png" <<'PY'
import sys
from PIL import Image
im = Image.open(sys.argv[1]).convert("RGB")
w, h = im.size
p = im.getpixel((w // 2, 28 + (h - 28 - 51) // 2))
sys.exit(0 if all(abs(a - b) <= 2 for a, b in zip(p, (0xE0, 0x70, 0x20))) else 1)
PY
}
wait_until "the second window to show a.png" shows_a
stop_second
second_pid=
opener_pid=
echo "e2e pixolen associate: xdg-open on a.png opened a second viewer showing it"

switch_png options-bound Yes 187 viewer.desktop
echo "e2e pixolen associate: No gives image/png back to viewer.desktop"

xdotool mousemove $((left + 300)) $((top + 200))
xdotool key x
status=0
wait "$program_pid" || status=$?
program_pid=
[ "$status" -eq 0 ] || fail "the program exited with status $status after the key x"
