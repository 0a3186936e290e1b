#!/usr/bin/env bash
# The viewer under a real window manager on a private X server, started on samples/a.png in a
# fresh home and driven with xdotool and wmctrl, one scenario a run, each on an X server of its
# own, so that the scenarios run side by side:
# - window: the window shows decorated, with its title and icon; its client area, its context
#   menu and a button's hint (both placed relative to the decorated window) equal the headless
#   rendering; maximizing through the manager relayouts the view as a resize to that size does
#   (compared with a headless run at the size the manager gave); a double click on the title bar
#   restores it;
# - focus: after switching to another program's window and back the keyboard hook still takes the
#   keys; drops from another program (tests/tools/e2e_desktop/dragsource, real XDND): a name with
#   blanks, non-ASCII letters and a percent sign opens intact, several files open the first, a
#   file URI of another host is refused, a folder gives the information box, which stays above
#   the viewer and takes the keys;
# - dialogs: the Open dialog stays above its owner, also when the owner is clicked, and takes the
#   keys; the info box, the options dialog and the JPEG options dialog are modal dialogs of the
#   viewer: above it, taking the keys, also after a click on the viewer; their pixels equal the
#   headless rendering; they ask the manager for a title and a border and no function but moving
#   (openbox keeps its close and minimize buttons whatever a window asks); the viewer's close box
#   does nothing while one is open;
# - placement: closing through the manager ends the program as Exit does; the placement saver
#   brings the window back at its place and size, maximized, minimized, and on the screen when the
#   saved place lies on a monitor that is gone; started again, the picture takes the wheel at once;
# - cut: a step to a picture that cannot be shown: the error box takes the keys, also when the
#   key held repeats before the box shows, and the key's release; the file name stays the shown
#   picture's, and the next step in either direction goes on past it.
# Usage: run_wm.sh WM SCENARIO E2E_VIEWER DRAGSOURCE SAMPLES OUTDIR (WM: metacity or openbox)
set -euo pipefail
wm=$1
scenario=$2
program=$3
dragsource=$4
out=$6
case $scenario in
  window | focus | dialogs | placement | cut) ;;
  *) echo "run_wm.sh: unknown scenario $scenario" >&2 && exit 2 ;;
esac
here="$(cd "$(dirname "$0")" && pwd)"

rm -rf "$out"
mkdir -p "$out/reference" "$out/screen" "$out/drops"
# A copy: the JPEG dialog saves beside the picture shown.
cp -r "$5" "$out/samples"
samples="$out/samples"
export HOME="$out/home"
export XDG_CONFIG_HOME="$HOME/.config" XDG_DATA_HOME="$HOME/.local/share" XDG_CACHE_HOME="$HOME/.cache"
export XDG_CONFIG_DIRS="$HOME/etc" XDG_DATA_DIRS="$HOME/share:/usr/share"
unset XDG_CURRENT_DESKTOP
mkdir -p "$HOME"
registry="$XDG_CONFIG_HOME/pixolen/registry/HKEY_CURRENT_USER.reg"

e2e_name="e2e $wm $scenario"
# shellcheck source=../e2e_x.sh
. "$here/../e2e_x.sh"
e2e_masks=1
start_xvfb 1024 768
# The manager reads its own settings from the system's folders (openbox's mouse bindings).
case $wm in
  metacity) XDG_CONFIG_DIRS=/etc/xdg metacity >"$out/wm.log" 2>&1 & ;;
  openbox) XDG_CONFIG_DIRS=/etc/xdg openbox --sm-disable >"$out/wm.log" 2>&1 & ;;
  *) fail "unknown window manager $wm" ;;
esac
wm_pid=$!
wm_running() { wmctrl -m >/dev/null 2>&1; }
wait_until "the window manager" wm_running
xdotool mousemove 1020 764

# --- Helpers -------------------------------------------------------------------------------

title='Marlox Pixolen 1.0'
found() { xdotool search --onlyvisible --name "$1" >/dev/null; }
# launch [PICTURE]: the viewer started on PICTURE (samples/a.png).
launch() {
  wait_until "the last program's window to go" no_window
  rm -f "$out/commands"
  syncs=0
  start_program "$program" show "${1:-$samples/a.png}"
  # Managed rather than shown: one that comes back minimized shows for a moment, if at all.
  wait_until "the window" managed_window
}
# The viewer's window among those the manager lists, in $window.
managed_window() {
  window=$(wmctrl -l | awk -v title="$title" '{ id = $1; $1 = $2 = $3 = ""; sub(/^ +/, "") } $0 == title { print id; exit }')
  [ -n "$window" ] && window=$((window))
}
no_window() { ! managed_window; }
state() { last_synced | sed 's/^synced //'; }
state_has() {
  sync_program
  state | grep -q -- "$1"
}
file_is() {
  sync_program
  [ "$(state | sed 's/.*file=\(.*\) zoom=.*/\1/')" = "$1" ]
}
# x y width height of a window's client area on the screen.
client_rect() {
  xwininfo -id "$1" | awk '/Absolute upper-left X/ { x = $4 } /Absolute upper-left Y/ { y = $4 }
    /^  Width/ { w = $2 } /^  Height/ { h = $2 } END { print x, y, w, h }'
}
net_state() { xprop -id "$window" _NET_WM_STATE; }
maximized() { net_state | grep -q MAXIMIZED_VERT && net_state | grep -q MAXIMIZED_HORZ; }
not_maximized() { ! net_state | grep -q MAXIMIZED; }
iconic() { xprop -id "$window" WM_STATE | grep -q 'window state: Iconic'; }
active_is() { [ "$(xdotool getactivewindow 2>/dev/null)" = "$1" ]; }
transient_for() { xprop -id "$1" WM_TRANSIENT_FOR | sed -n 's/.*window id # \(0x[0-9a-f]*\).*/\1/p'; }
hex() { printf '0x%x' "$1"; }
# What a click or a request to the manager brought has been handled by the program, the manager
# and the program again: the manager handles a request of its own only after what came before it
# (it is asked to change the number of desktops, back and forth, which shows on the root window).
manager_syncs=0
desktops() { xprop -root _NET_NUMBER_OF_DESKTOPS | sed 's/.*= //'; }
desktops_are() { [ "$(desktops)" = "$1" ]; }
settle_click() {
  sync_program
  [ "$manager_syncs" -gt 0 ] || base_desktops=$(desktops)
  manager_syncs=$((manager_syncs + 1))
  local wanted=$((base_desktops + manager_syncs % 2))
  wmctrl -n "$wanted"
  wait_until "the window manager to handle what came before" desktops_are "$wanted"
  sync_program
}
# The stored placement: State Left Top Width Height.
stored() {
  /usr/bin/python3 - "$registry" <<'PY'
import re, sys
text = open(sys.argv[1]).read()
key = text.split("[Software\\Marlox\\Freeware\\Pixolen 1.0\\Main Window]\n", 1)[1].split("\n[", 1)[0]
v = {name: int(x, 16) for name, x in re.findall(r'"(\w+)"=dword:([0-9a-f]{8})', key)}
print(v["State"], v["Left"], v["Top"], v["Width"], v["Height"])
PY
}
# ends the program through the manager's close (WM_DELETE_WINDOW), as its close box does.
close_through_manager() {
  wmctrl -i -c "$window"
  exec {commands}>&-
  local status=0
  wait "$program_pid" || status=$?
  program_pid=
  [ "$status" -eq 0 ] || fail "closed through the manager, the program exited with status $status"
}
source_pid=
start_source() {
  [ -n "$source_pid" ] && kill "$source_pid" 2>/dev/null && wait "$source_pid" 2>/dev/null || true
  "$dragsource" --title "Other program" "$@" >"$out/source.log" 2>"$out/source.err" &
  source_pid=$!
  wait_until "the other program's window" found '^Other program$'
  source_window=$(xdotool search --onlyvisible --name '^Other program$' | head -n1)
  # Beside the viewer, clear of it.
  xdotool windowmove --sync "$source_window" 760 560 || true
  wait_until "the other program's window to move" source_placed
}
source_placed() { read -r sx sy _ _ < <(client_rect "$source_window") && [ "$sx" -ge 700 ]; }
said() { grep -q "^$1" "$out/source.log"; }
# Drags from the other program's window to the middle of the viewer's, in steps, as a hand does:
# the first step starts the drag, the others go to it, and the button is let go once the viewer
# has taken the drag.
drop_on_viewer() {
  local sx sy sw sh x y w h
  read -r sx sy sw sh < <(client_rect "$source_window")
  read -r x y w h < <(client_rect "$window")
  : >"$out/source.log"
  xdotool mousemove $((sx + sw / 2)) $((sy + sh / 2)) mousedown 1
  local tx=$((x + w / 2)) ty=$((y + h / 2)) fx=$((sx + sw / 2)) fy=$((sy + sh / 2))
  for i in $(seq 1 12); do
    xdotool mousemove $((fx + (tx - fx) * i / 12)) $((fy + (ty - fy) * i / 12))
    [ "$i" -gt 1 ] || wait_until "the drag to begin" said began
  done
  wait_until "the viewer to take the drag" said accepted
  xdotool mouseup 1
  wait_until "the drag to end" said ended
  xdotool mousemove 1020 764
}

# A box of the viewer's has the focus and is kept above it.
box_up() { box=$(xdotool getactivewindow) && [ "$box" != "$window" ] && [ "$(transient_for "$box")" = "$xid" ]; }
# The manager has maximized the window and the view has taken that size.
max_size() {
  read -r _ _ mxw mxh < <(client_rect "$window")
  [ "$mxw" -gt 608 ] && state_has "size=${mxw}x${mxh} " && state_has "transition=0"
}
# The manager maximizes the window, the program sees it and the view takes that size.
maximize() {
  wmctrl -i -r "$window" -b add,maximized_vert,maximized_horz
  wait_until "the window to be maximized" maximized
  wait_until "the program to see it maximized" state_has "window=maximized"
  wait_until "the view to take the maximized size" max_size
}
placed_at() { [ "$(client_rect "$window")" = "$1" ]; }
# The zoom read-out, and whether it changed from $started_zoom.
zoom() { state | sed 's/.*zoom=\([^ ]*\).*/\1/'; }
zoomed() { sync_program && [ "$(zoom)" != "$started_zoom" ]; }

# open_viewer [PICTURE]: the viewer started on PICTURE (samples/a.png), active, its opening
# transition ended; its window's id in hexadecimal in $xid.
open_viewer() {
  launch "$@"
  wait_until "the window to be active" state_has "active=1"
  wait_until "the opening transition to end" state_has "transition=0"
  xid=$(hex "$window")
}

# --- window: its pixels and its menu; maximize and restore through the manager -----------------

window_scenario() {
  "$program" reference "$here/wm_actions.txt" "$out/reference" "$samples/a.png"
  read -r ref_left ref_top _ _ <"$out/reference/start.rect"
  open_viewer
  extents=$(xprop -id "$window" _NET_FRAME_EXTENTS | sed 's/.*= //')
  IFS=', ' read -r frame_left frame_right frame_top frame_bottom <<<"$extents"
  [ "${frame_top:-0}" -gt 0 ] || fail "the window has no title bar from the manager (frame $extents)"
  # Into a file first: grep -q would end the pipe early, and xprop's broken pipe fail it.
  has_icon() {
    xprop -id "$window" -notype _NET_WM_ICON >"$out/icon.txt"
    grep -q 'Icon (48 x 48):' "$out/icon.txt"
  }
  wait_until "the window to carry its icon" has_icon
  read -r x y w h < <(client_rect "$window")
  [ "$w $h" = "608 428" ] || fail "the client area is $w x $h"
  dx=$((x - ref_left))
  dy=$((y - ref_top))
  echo "e2e $wm: decorated (frame $extents), client area at $x,$y"
  grab_rect start "$x" "$y" 608 428
  xdotool mousemove $((x + 300)) $((y + 150)) click 3
  read -r mx my mw mh <"$out/reference/menu.rect"
  wait_until "the context menu where the headless one is, relative to the client area" \
    rect_equals menu $((mx + dx)) $((my + dy)) "$mw" "$mh"
  xdotool mousemove $((x + 100)) $((y + 100)) click 1
  xdotool mousemove 1020 764
  sync_program
  grab_rect closed "$x" "$y" 608 428
  xdotool mousemove $((x + 251)) $((y + 402))
  read -r hx hy hw hh <"$out/reference/hint.rect"
  wait_until "the Prev button's hint where the headless one is, relative to the client area" \
    rect_equals hint $((hx + dx)) $((hy + dy)) "$hw" "$hh"
  xdotool mousemove 1020 764
  echo "e2e $wm: the client area, the context menu and a hint equal the headless rendering"

  maximize
  read -r max_x max_y max_w max_h < <(client_rect "$window")
  printf 'settle\nwindowsize %s %s\nsettle\ngrab maximized\n' "$max_w" "$max_h" >"$out/maximized.txt"
  mkdir -p "$out/reference-maximized"
  "$program" reference "$out/maximized.txt" "$out/reference-maximized" "$samples/a.png"
  cp "$out/reference-maximized/maximized.png" "$out/reference/maximized.png"
  grab_rect maximized "$max_x" "$max_y" "$max_w" "$max_h"
  echo "e2e $wm: maximized by the manager to $max_w x $max_h, laid out as the headless view at that size"

  xdotool mousemove $((max_x + 200)) $((max_y - frame_top / 2)) click --repeat 2 --delay 80 1
  wait_until "a double click on the title bar to restore the window" not_maximized
  wait_until "the program to see it restored" state_has "window=normal"
  wait_until "the view to take its normal size" state_has "size=608x428 "
  wait_until "the transition to end" state_has "transition=0"
  xdotool mousemove 1020 764
  read -r rx ry _ _ < <(client_rect "$window")
  [ "$rx $ry" = "$x $y" ] || fail "restored at $rx,$ry, not $x,$y"
  grab_rect start "$x" "$y" 608 428
  echo "e2e $wm: a double click on the title bar restored it in place"
}

# --- focus: another program's window and back; drops from another program ---------------------

focus_scenario() {
  open_viewer
  start_source "$samples/c.png"
  xdotool windowactivate --sync "$source_window"
  wait_until "the viewer to lose the focus" state_has "active=0"
  xdotool key Right
  sync_program
  file_is "$samples/a.png" || fail "a key pressed in the other program reached the viewer"
  xdotool windowactivate --sync "$window"
  wait_until "the viewer to be active again" state_has "active=1"
  xdotool key Right
  wait_until "the key Right to step to b.psd" file_is "$samples/b.psd"
  echo "e2e $wm: after another program had the focus the hook takes the keys again"

  odd="$out/drops/a b ä 100%25 #1.png"
  cp "$samples/c.png" "$odd"
  start_source "$odd"
  drop_on_viewer
  wait_until "the dropped file with an odd name to open" file_is "$odd"
  wait_until "the viewer to come forward with the drop" state_has "active=1"
  start_source "$samples/b.psd" "$samples/c.png"
  drop_on_viewer
  wait_until "the first of two dropped files to open" file_is "$samples/b.psd"
  start_source "file://elsewhere.example$samples/c.png"
  drop_on_viewer
  # The drop has ended: the viewer has its data, and what it does with it comes before its answer.
  file_is "$samples/b.psd" || fail "a file of another host was opened"
  state_has "modal=0" || fail "a file of another host opened a box"
  start_source "$samples"
  drop_on_viewer
  wait_until "the information box for a folder" state_has "modal=1 hook=0"
  wait_until "the box to take the focus, above the viewer" box_up
  xdotool key Return
  wait_until "the box to close" state_has "modal=0 hook=1"
  wait_until "the viewer to be active again" state_has "active=1"
  kill "$source_pid" 2>/dev/null || true
  echo "e2e $wm: drops open the first file with its name intact, refuse other hosts, and a folder gives the box"
}

# --- dialogs: the Open dialog; the program's own modal dialogs ---------------------------------

dialogs_scenario() {
  "$program" reference "$here/wm_dialog_actions.txt" "$out/reference" "$samples/a.png"
  open_viewer
  read -r x y w h < <(client_rect "$window")
  # The Open button: the navigation bar is centred in the bottom bar of 51 pixels.
  xdotool mousemove $((x + w / 2 - 232 + 24)) $((y + h - 51 + 4 + 20)) click 1
  chooser_ready() {
    chooser=$(xdotool search --onlyvisible --name "${1:-^Open PNG and PSD File\$}" | head -n1) || return 1
    [ -n "$chooser" ] && [ "$(import -window "$chooser" png:- | identify -format %k -)" -gt 50 ]
  }
  wait_until "the file chooser" chooser_ready
  [ "$(transient_for "$chooser")" = "$xid" ] || fail "the file chooser is not kept above the viewer"
  wait_until "the file chooser to take the focus" active_is "$chooser"
  # above WINDOW: WINDOW is stacked above the viewer.
  above() {
    xprop -root _NET_CLIENT_LIST_STACKING | tr -d ',' | awk -v c="$(hex "$1")" -v v="$xid" '
      { for (i = 5; i <= NF; i++) { if ($i == c) ci = i; if ($i == v) vi = i } } END { exit !(ci > vi) }'
  }
  above "$chooser" || fail "the file chooser is below the viewer"
  xdotool mousemove $((x + 100)) $((y + 100)) click 1
  settle_click
  above "$chooser" || fail "a click on the viewer raised it above its file chooser"
  state_has "modal=1" || fail "the file chooser closed"
  xdotool key Escape
  wait_until "the file chooser to close" state_has "modal=0 hook=1"
  echo "e2e $wm: the Open dialog stays above its owner and takes the keys"

  dialog_up() {
    dialog=$(xdotool getactivewindow 2>/dev/null) && [ "$dialog" != "$window" ] &&
      [ "$(transient_for "$dialog")" = "$xid" ] && state_has "modal=1"
  }
  # modal_dialog NAME: the dialog just opened is the viewer's modal dialog, above it and active,
  # shows what the headless one showed, keeps the focus when the viewer is clicked, and the
  # viewer's close box does nothing meanwhile. Leaves the dialog's client area in dx dy and its
  # size in rw rh.
  modal_dialog() {
    wait_until "the $1 dialog to take the focus, above the viewer" dialog_up
    xprop -id "$dialog" _NET_WM_STATE | grep -q _NET_WM_STATE_MODAL || fail "the $1 dialog is not marked modal"
    above "$dialog" || fail "the $1 dialog is below the viewer"
    local dw dh
    read -r _ _ rw rh <"$out/reference/$1.rect"
    read -r dx dy dw dh < <(client_rect "$dialog")
    [ "$dw $dh" = "$rw $rh" ] || fail "the $1 dialog's client area is $dw x $dh, headless $rw x $rh"
    wait_until "the $1 dialog as the headless one" rect_equals "$1" "$dx" "$dy" "$rw" "$rh"
    import -window root "$out/screen/$1-frame.png"
    # Functions: move only; decorations: border and title.
    local hints actions action
    hints=$(xprop -id "$dialog" _MOTIF_WM_HINTS | sed 's/.*= //')
    [ "$hints" = "0x3, 0x4, 0xa, 0x0, 0x0" ] || fail "the $1 dialog asks the manager for $hints"
    actions=$(xprop -id "$dialog" _NET_WM_ALLOWED_ACTIONS)
    local refused=(MAXIMIZE_HORZ MAXIMIZE_VERT RESIZE)
    [ "$wm" = openbox ] || refused+=(CLOSE MINIMIZE)
    for action in "${refused[@]}"; do
      ! grep -qE "_NET_WM_ACTION_$action(,|$)" <<<"$actions" || fail "the manager offers $action on the $1 dialog: $actions"
    done
    xdotool mousemove $((x + 20)) $((y + 20)) click 1
    settle_click
    active_is "$dialog" || fail "a click on the viewer took the keys from its $1 dialog"
    above "$dialog" || fail "a click on the viewer raised it above its $1 dialog"
    wmctrl -i -c "$window"
    settle_click
    kill -0 "$program_pid" 2>/dev/null || fail "the viewer's close box ended the program under its $1 dialog"
    state_has "modal=1" || fail "the viewer's close box closed its $1 dialog"
    active_is "$dialog" || fail "the viewer's close box took the keys from its $1 dialog"
    xdotool mousemove 1020 764
  }
  dialog_done() {
    wait_until "the $1 dialog to close" state_has "modal=0 hook=1"
    wait_until "the viewer to be active again" state_has "active=1"
  }

  read -r x y w h < <(client_rect "$window")
  xdotool mousemove $((x + 197)) $((y + 401)) click 1
  modal_dialog infobox
  xdotool key Return
  dialog_done infobox

  xdotool mousemove $((x + 165)) $((y + 401)) click 1
  modal_dialog options
  xdotool key Down
  wait_until "a key to reach the options dialog" rect_equals optionskey "$dx" "$dy" "$rw" "$rh"
  xdotool mousemove $((dx + 78)) $((dy + 287)) click 1
  dialog_done options

  xdotool mousemove $((x + 131)) $((y + 401)) click 1
  wait_until "the Save chooser" chooser_ready '^Save as JPEG Image$'
  xdotool type --delay 50 out.jpg
  wait_until "the Save chooser to take the name" chooser_accepts
  press_until_gone '^Save as JPEG Image$' Return
  modal_dialog jpegdialog
  xdotool key Tab Down
  wait_until "the keys to reach the JPEG options dialog" rect_equals jpegkey "$dx" "$dy" "$rw" "$rh"
  xdotool mousemove $((dx + 136)) $((dy + 196)) click 1
  dialog_done jpegdialog
  [ -s "$samples/out.jpg" ] || fail "the JPEG options dialog's Ok saved nothing"
  echo "e2e $wm: the info box, the options and the JPEG dialog are modal: above the viewer, taking the keys"
}

# --- placement: closing through the manager and the placement saver ----------------------------

placement_scenario() {
  open_viewer
  xdotool windowmove --sync "$window" 200 150 || true
  read -r x y w h < <(client_rect "$window")
  moved() { [ "$(client_rect "$window")" = "$x $y $w $h" ] && state_has "active=1"; }
  wait_until "the program to see the window moved" moved
  close_through_manager
  [ "$(stored | cut -d' ' -f1)" = 0 ] || fail "closed normal, the stored state is $(stored)"
  launch
  wait_until "the window at its stored place $x $y $w $h" placed_at "$x $y $w $h"
  echo "e2e $wm: closed through the manager; started again at the same place and size"
  # Nothing clicked yet: the wheel over the view zooms the picture of the command line.
  wait_until "the window to be active" state_has "active=1"
  wait_until "the opening transition to end" state_has "transition=0"
  started_zoom=$(zoom)
  xdotool mousemove $((x + 300)) $((y + 170)) click 4
  wait_until "the wheel to zoom the picture from $started_zoom" zoomed
  xdotool mousemove 1020 764
  echo "e2e $wm: the picture of the command line took the wheel at once"

  maximize
  read -r _ _ max_w max_h < <(client_rect "$window")
  close_through_manager
  [ "$(stored | cut -d' ' -f1)" = 2 ] || fail "closed maximized, the stored state is $(stored)"
  launch
  wait_until "the window to come back maximized" maximized
  wait_until "the program to see it maximized" state_has "window=maximized"
  wait_until "the view to take the maximized size" state_has "size=${max_w}x${max_h} "
  wmctrl -i -r "$window" -b remove,maximized_vert,maximized_horz
  wait_until "the window to leave the maximized state" not_maximized
  wait_until "the program to see it restored" state_has "window=normal"
  wait_until "the window back at its normal place" placed_at "$x $y $w $h"
  echo "e2e $wm: closed maximized, it came back maximized over its normal place"

  xdotool windowminimize --sync "$window"
  wait_until "the window to be minimized" iconic
  wait_until "the program to see it minimized" state_has "window=minimized"
  quit_program
  [ "$(stored | cut -d' ' -f1)" = 1 ] || fail "closed minimized, the stored state is $(stored)"
  launch
  wait_until "the window to come back minimized" iconic
  wait_until "the program to see it minimized" state_has "window=minimized"
  wmctrl -i -a "$window"
  wait_until "the window to show again" state_has "active=1 window=normal"
  wait_until "the window back at its normal place" placed_at "$x $y $w $h"
  echo "e2e $wm: closed minimized, it came back minimized"

  quit_program
  sed -i 's/"Left"=dword:[0-9a-f]*/"Left"=dword:00000bb8/; s/"Top"=dword:[0-9a-f]*/"Top"=dword:000007d0/' "$registry"
  launch
  wait_until "the window to be active" state_has "active=1"
  read -r x y w h < <(client_rect "$window")
  [ "$x" -ge 0 ] && [ "$y" -ge 0 ] && [ $((x + w)) -le 1024 ] && [ $((y + h)) -le 768 ] ||
    fail "a place saved on a monitor that is gone left the window at $x,$y $w x $h"
  [ "$w $h" = "608 428" ] || fail "the window came back at $w x $h"
  quit_program
  echo "e2e $wm: a place saved off every monitor lands on the screen"
}

# --- cut: a step to a picture that cannot be shown ---------------------------------------------

cut_scenario() {
  mkdir -p "$out/cut"
  cp "$samples/a.png" "$out/cut/a_good.png"
  cp "$samples/c.png" "$out/cut/c.png"
  head -c 30 "$samples/c.png" >"$out/cut/b_truncated.png"
  open_viewer "$out/cut/a_good.png"
  # Right held until the error box has the keys: it takes the release. The key repeats after
  # 30 ms rather than the server's 660, as on a machine too busy to show the box sooner: the
  # repeats reach the viewer while the box is on its way, and the box must take the keys still.
  xset r rate 30 25
  xdotool keydown Right
  wait_until "the error box for b_truncated.png" state_has "modal=1"
  wait_until "the error box to take the focus, above the viewer" box_up
  xdotool keyup Right
  xset r rate 660 25
  xdotool key Return
  wait_until "the box to close" state_has "modal=0 hook=1"
  wait_until "the viewer to be active again" state_has "active=1"
  sync_program
  started_zoom=$(zoom)
  xdotool key KP_Add
  wait_until "keypad + to zoom the picture from $started_zoom" zoomed
  file_is "$out/cut/a_good.png" || fail "after the failed step the file name reads: $(state)"
  # The list has moved on to the cut picture: the next press of Right goes past it.
  xdotool key Right
  wait_until "Right to step past the cut picture" file_is "$out/cut/c.png"
  state_has "modal=0" || fail "Right showed a box again: $(state)"
  # And from the other side: Left meets the cut picture, then goes past it.
  wait_until "the transition to c.png to end" state_has "transition=0"
  xdotool key Left
  wait_until "the error box for b_truncated.png from c.png" state_has "modal=1"
  wait_until "the error box to take the focus, above the viewer" box_up
  xdotool key Return
  wait_until "the box to close" state_has "modal=0 hook=1"
  wait_until "the viewer to be active again" state_has "active=1"
  file_is "$out/cut/c.png" || fail "after the failed step from c.png the file name reads: $(state)"
  xdotool key Left
  wait_until "Left to step past the cut picture" file_is "$out/cut/a_good.png"
  state_has "modal=0" || fail "Left showed a box again: $(state)"
  quit_program
  echo "e2e $wm: after a picture that cannot be shown the name stays and the next step goes past it, both ways"
}

case $scenario in
  window) window_scenario ;;
  focus) focus_scenario ;;
  dialogs) dialogs_scenario ;;
  placement) placement_scenario ;;
  cut) cut_scenario ;;
esac
