#!/usr/bin/env bash
# The viewer in a real GTK window on a private X server without a window manager, started on
# IMAGE (or on nothing) in a fresh home, driven with xdotool and grabbed with ImageMagick's
# import; every grab must equal the headless run of the same actions pixel for pixel, and the
# viewer's state (file, zoom read-out, transition, size, modal loops, hook, slideshow, active)
# must be the headless run's at each. A fake xdg-open first on PATH notes what each run opens:
# both runs must open the home page, as its one argument, OPENS times.
# Usage: run_viewer.sh E2E_VIEWER ACTIONS OUTDIR OPENS [IMAGE] (OUTDIR keeps the pictures and logs).
set -euo pipefail
program=$1
actions=$2
out=$3
opens=$4
image=("${@:5}")
here="$(cd "$(dirname "$0")" && pwd)"

rm -rf "$out"
mkdir -p "$out/reference" "$out/screen" "$out/bin"
cat >"$out/bin/xdg-open" <<'SH'
#!/bin/sh
echo "$# $*" >>"$OPENER_LOG"
SH
chmod +x "$out/bin/xdg-open"
export PATH="$out/bin:$PATH"
homepage=$("$program" homepage)
# opened_all RUN: the run's opener log holds the home page OPENS times, nothing else.
opened_all() {
  local log="$out/$1-opened.log"
  [ "$opens" -eq 0 ] && [ ! -e "$log" ] && return 0
  [ -e "$log" ] && [ "$(grep -c -x -F "1 $homepage" "$log")" -eq "$opens" ] && [ "$(wc -l <"$log")" -eq "$opens" ]
}

# A home and XDG folders of their own for each run, so each is a first start; the system's data
# folder stays last, where GTK's file chooser finds its icons and the MIME database.
fresh_home() {
  export HOME="$out/$1"
  export XDG_CONFIG_HOME="$HOME/.config" XDG_DATA_HOME="$HOME/.local/share" XDG_CACHE_HOME="$HOME/.cache"
  export XDG_CONFIG_DIRS="$HOME/etc" XDG_DATA_DIRS="$HOME/share:/usr/share"
  unset XDG_CURRENT_DESKTOP
  mkdir -p "$HOME"
}

(fresh_home home-reference && OPENER_LOG="$out/reference-opened.log" "$program" reference "$actions" "$out/reference" "${image[@]}")
read -r screen_w screen_h < <("$program" geometry)
# Actions give the main window's client coordinates; the window does not move.
read -r left top _ _ <"$out/reference/start.rect"

e2e_name="e2e viewer"
# shellcheck source=../e2e_x.sh
. "$here/../e2e_x.sh"
start_xvfb "$screen_w" "$screen_h"
park_x=$((screen_w - 4))
park_y=$((screen_h - 4))
xdotool mousemove "$park_x" "$park_y"
# The reference run ends once the openers it started have ended.
opened_all reference || fail "the reference run opened $(cat "$out/reference-opened.log" 2>/dev/null)"
fresh_home home-screen

export OPENER_LOG="$out/screen-opened.log"
start_program "$program" show "${image[@]}"
last_state() { last_synced | sed 's/^synced //'; }
state_has() {
  sync_program
  last_state | grep -q -- "$1"
}
file_of() { sed 's/.*file=\([^ ]*\).*/\1/'; }
shows_file() {
  sync_program
  [ "$(last_state | file_of)" = "$1" ]
}
# grab_equals NAME X Y W H: the screen's rectangle (grabbed into screen/NAME.png) and the viewer's
# state equal the headless run's at NAME. A window's contents may show a moment after the viewer
# answered (a hint after its pause), so the grab is taken until it does.
grab_equals() {
  sync_program
  rect_equals "$@" || return 1
  why="the state is '$(last_state)', headless '$(cat "$out/reference/$1.state")'"
  [ "$(last_state)" = "$(cat "$out/reference/$1.state")" ]
}
# GTK's file chooser (the Open one, or the one titled $1) is shown and drawn (more than a blank
# window): it takes keys now.
chooser_ready() {
  local chooser
  chooser=$(xdotool search --onlyvisible --name "${1:-^Open PNG and PSD File\$}" | head -n1) || return 1
  [ -n "$chooser" ] && [ "$(import -window "$chooser" png:- | identify -format %k -)" -gt 50 ]
}

# message_box_shows / message_box_gone: the program answers "messagebox" with the newest message
# box it shows, or none.
message_box_shows() { ask_program messagebox && [ "$answer" != "messagebox none" ]; }
message_box_gone() { ask_program messagebox && [ "$answer" = "messagebox none" ]; }

wait_until "the window" xdotool search --onlyvisible --name '^Marlox Pixolen 1.0$' >/dev/null
window=$(xdotool search --onlyvisible --name '^Marlox Pixolen 1.0$' | head -n1)
wait_until "the window to be active" state_has "active=1"

waits=0
while IFS= read -r line; do
  line=${line%%#*}
  read -r verb a b c d <<<"$line" || true
  [ -z "${verb:-}" ] && continue
  case $verb in
    grab | grabpopup | grabwindow)
      read -r gx gy gw gh <"$out/reference/$a.rect"
      # clickwindow's clicks land in the window grabbed last.
      [ "$verb" = grabwindow ] && { window_left=$gx; window_top=$gy; }
      wait_until "the screen and the viewer's state to equal the headless run's at $a" \
        grab_equals "$a" "$gx" "$gy" "$gw" "$gh"
      ;;
    windowsize)
      xdotool windowsize "$window" "$a" "$b"
      wait_until "the window to take its new size" state_has "size=${a}x${b} "
      ;;
    settle) wait_until "the transition to end" state_has "transition=0" ;;
    hold)
      xdotool keydown "$a"
      sleep "$(awk "BEGIN { print $b / 1000 }")"
      xdotool keyup "$a"
      ;;
    wait)
      # At least that long, and until the viewer shows what the headless run showed then.
      sleep "$(awk "BEGIN { print $a / 1000 }")"
      waits=$((waits + 1))
      wanted=$(file_of <"$out/reference/wait$waits.state")
      wait_until "the viewer to show $wanted" shows_file "$wanted"
      ;;
    clickwindow) xdotool mousemove $((window_left + a)) $((window_top + b)) click 1 ;;
    save)
      wait_until "the Save chooser" chooser_ready '^Save as JPEG Image$'
      # The chooser opens with its name entry focused.
      xdotool type --delay 50 "$a"
      wait_until "the Save chooser to take the name" chooser_accepts
      press_until_gone '^Save as JPEG Image$' Return
      ;;
    replace)
      wait_until "the Save chooser" chooser_ready '^Save as JPEG Image$'
      xdotool type --delay 50 "$a"
      wait_until "the Save chooser to take the name" chooser_accepts
      # GTK asks whether to replace the file; its default button, Replace, ends the chooser.
      xdotool key Return
      wait_until "the chooser's replace question" message_box_shows
      press_until_gone '^Save as JPEG Image$' Return
      ;;
    box)
      wait_until "the message box" message_box_shows
      box_window=$(sed 's/^messagebox window=\([^ ]*\) .*/\1/' <<<"$answer")
      import -window "$box_window" "$out/screen/$a.png"
      box_text=$(sed 's/^messagebox window=[^ ]* text=//' <<<"$answer")
      [ "$box_text" = "$(cat "$out/reference/$a.txt")" ] ||
        fail "the box says '$box_text', headless '$(cat "$out/reference/$a.txt")'"
      xdotool key Return
      wait_until "the message box to close" message_box_gone
      ;;
    choose | dialog)
      wait_until "the file chooser" chooser_ready
      if [ "$verb" = choose ]; then
        # Typing into the list would search; Ctrl+L opens the location entry for a name.
        xdotool key ctrl+l
        xdotool type --delay 50 "$a"
        xdotool key Return
      else
        xdotool key "$a"
      fi
      wait_until "the file chooser to close" dialog_closed
      ;;
    *) play_input "$verb" "$a" "$b" "$c" "$d" || fail "unknown action $verb" ;;
  esac
  sync_program
done <"$actions"

# The openers run on their own: once they have ended, their log is complete.
wait_until "the openers to end" program_children_ended
quit_program
opened_all screen || fail "the viewer opened $(cat "$out/screen-opened.log" 2>/dev/null)"
echo "e2e viewer: the GTK window matches the headless rendering at every grab"
