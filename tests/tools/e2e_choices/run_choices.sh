#!/usr/bin/env bash
# The kit's check box and radio groups in real GTK windows on a private X
# server without a window manager: the JPEG options dialog's form with cbProp
# and the options dialog's form with asoPng ("Yes") and asoPsd ("No") as drawn
# headless; two clicks on cbProp check and uncheck it with two OnClicks; a
# click on asoPng's "No" gives ItemIndex 1 with one OnClick; every grab equals
# the headless rendering.
# Usage: run_choices.sh E2E_CHOICES OUTDIR (OUTDIR keeps the pictures and logs).
set -euo pipefail
program=$1
out=$2

rm -rf "$out"
mkdir -p "$out/reference" "$out/screen"
read -r screen_w screen_h prop_x prop_y no_x no_y < <("$program" geometry)
"$program" reference "$out/reference"

e2e_name="e2e choices"
# shellcheck source=../e2e_x.sh
. "$(dirname "$0")/../e2e_x.sh"
start_xvfb "$screen_w" "$screen_h"
park_x=22
park_y=32
xdotool mousemove "$park_x" "$park_y"

start_program "$program" show
wait_until "the windows" xdotool search --onlyvisible --name '^Pixolen options$' >/dev/null
sync_program
compare_screen shown

# click X Y NAME WANT: a click, the pointer back where it rests, the status and the screen.
click() {
  xdotool mousemove "$1" "$2" click 1
  sync_program
  xdotool mousemove "$park_x" "$park_y"
  sync_program
  last_synced | grep -q "$4" || fail "after $3: $(last_synced), not $4"
  compare_screen "$3"
}
# A few pixels apart, so that the two clicks make no double click.
click "$prop_x" "$prop_y" prop_checked "prop=1 propclicks=1 "
click $((prop_x + 3)) "$prop_y" prop_unchecked "prop=0 propclicks=2 "
click "$no_x" "$no_y" png_no " png=1 pngclicks=1 psd=1$"

quit_program
echo "e2e choices: cbProp toggles twice, asoPng's No is chosen once, and the screen matches the headless rendering"
