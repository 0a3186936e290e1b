#!/usr/bin/env bash
# The program's styled context menu in a real GTK window on a private X server
# without a window manager: a right click on the view shows the menu, cut to
# its region (the view shows in the cut strip); &Zoom opens the submenu at the
# place the headless run gives it; "Zoom 50%" runs its OnClick and every menu
# window goes. Each grab must equal the headless rendering.
# Usage: run_menus.sh E2E_MENUS OUTDIR (OUTDIR keeps the pictures and logs).
set -euo pipefail
program=$1
out=$2

rm -rf "$out"
mkdir -p "$out/reference" "$out/screen"
"$program" reference "$out/reference"
read -r screen_w screen_h click_x click_y zoom_x zoom_y fifty_x fifty_y cut_x cut_y first_bounds sub_bounds \
  <"$out/reference/points.txt"

e2e_name="e2e menus"
# shellcheck source=../e2e_x.sh
. "$(dirname "$0")/../e2e_x.sh"
start_xvfb "$screen_w" "$screen_h"
start_program "$program" show

menus_open() {  # N
  sync_program
  last_synced | grep -q "menus=$1 "
}

wait_until "the window" xdotool search --onlyvisible --name '^Pixolen menu$' >/dev/null
sync_program

# (The pointer is placed once the program holds the X server: a server whose
# last client leaves starts afresh, the pointer in the middle.)
xdotool mousemove "$click_x" "$click_y" click 3
wait_until "the menu" menus_open 1
last_synced | grep -q "windows=$first_bounds;" || fail "the menu is at $(last_synced), not at $first_bounds"
compare_screen menu
/usr/bin/python3 - "$out/screen/menu.png" "$cut_x" "$cut_y" <<'PY' || fail "the menu's cut strip does not show the view"
import sys
from PIL import Image
screen = Image.open(sys.argv[1]).convert("RGB")
x, y = int(sys.argv[2]), int(sys.argv[3])
assert screen.getpixel((x, y)) == (128, 128, 128), screen.getpixel((x, y))
PY

# Resting on &Zoom opens its submenu after the menu's pause.
xdotool mousemove "$zoom_x" "$zoom_y"
wait_until "the submenu" menus_open 2
last_synced | grep -q "windows=$first_bounds;$sub_bounds;" || fail "the submenu is at $(last_synced), not at $sub_bounds"
compare_screen zoom

xdotool mousemove "$fifty_x" "$fifty_y"
sync_program
compare_screen fifty

xdotool click 1
wait_until "the menus to close" menus_open 0
last_synced | grep -q "clicks=Zoom 50% " || fail "the click ran $(last_synced)"
compare_screen closed

quit_program
echo "e2e menus: the styled menu in a real window matches the headless rendering and runs its item"
