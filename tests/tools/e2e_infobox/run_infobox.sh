#!/usr/bin/env bash
# The info box in a real GTK window on a private X server without a window
# manager: the header (picture and labels with their reflections) and the two
# hotkey lists as drawn headless; the pointer on "Homepage" shows the hand; a
# click there runs the xdg-open found first on PATH (a fake that records its
# arguments) once, with the address as its one argument.
# Usage: run_infobox.sh E2E_INFOBOX OUTDIR (OUTDIR keeps the pictures and logs).
set -euo pipefail
program=$1
out=$2

rm -rf "$out"
mkdir -p "$out/reference" "$out/screen" "$out/bin"
read -r screen_w screen_h home_x home_y < <("$program" geometry)
"$program" reference "$out/reference"

cat >"$out/bin/xdg-open" <<SH
#!/bin/sh
{ echo "\$#"; for a in "\$@"; do echo "\$a"; done; } >>"$out/opened.part" && mv "$out/opened.part" "$out/opened"
SH
chmod +x "$out/bin/xdg-open"
export PATH="$out/bin:$PATH"

e2e_name="e2e info box"
# shellcheck source=../e2e_x.sh
. "$(dirname "$0")/../e2e_x.sh"
start_xvfb "$screen_w" "$screen_h"
park_x=5
park_y=5
xdotool mousemove "$park_x" "$park_y"

start_program "$program" show
wait_until "the window" xdotool search --onlyvisible --name '^Program Info$' >/dev/null
sync_program
compare_screen infobox

xdotool mousemove "$home_x" "$home_y"
sync_program
last_synced | grep -q 'cursor=1' || fail "no hand over Homepage: $(last_synced)"
xdotool click 1
sync_program
# The click started the opener: once it and whatever else the program started have ended, the
# record is complete.
wait_until "the opener to end" program_children_ended
printf '1\nhttps://example.org/pixolen?from=info&v=1.0\n' | cmp -s - "$out/opened" ||
  fail "the opener was not run once with the address alone: $(cat "$out/opened" 2>/dev/null)"

quit_program
echo "e2e info box: the header and the hotkey lists match the headless rendering; Homepage opens its address"
