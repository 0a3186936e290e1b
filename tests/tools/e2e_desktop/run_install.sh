#!/usr/bin/env bash
# Installs a build into a fresh prefix (cmake --install BUILD --prefix P) and checks what a desktop
# needs of it: the program, its desktop entry (valid, with the keys a launcher and the file
# managers read) and its icon at every hicolor size. Then the entry itself starts the installed
# program on a picture (gtk-launch, as a desktop's menu does, with startup notification) on a
# private X server: the window shows, its WM_CLASS names the entry's StartupWMClass, it carries the
# icon at the theme's sizes up to 128 pixels and it ends the startup sequence the launcher began;
# the key x ends it.
# Usage: run_install.sh CMAKE BUILD_DIR IMAGE OUTDIR STARTUPWATCH
set -euo pipefail
cmake=$1
build=$2
image=$3
out=$4
startupwatch=$5

rm -rf "$out"
mkdir -p "$out/home"
prefix="$out/prefix"
e2e_name="install"
# shellcheck source=../e2e_x.sh
. "$(dirname "$0")/../e2e_x.sh"

"$cmake" --install "$build" --prefix "$prefix" >"$out/install.log" || fail "cmake --install failed: $(cat "$out/install.log")"
[ -x "$prefix/bin/pixolen" ] || fail "no executable bin/pixolen"
entry="$prefix/share/applications/pixolen.desktop"
[ -f "$entry" ] || fail "no desktop entry share/applications/pixolen.desktop"
desktop-file-validate "$entry" >"$out/validate.log" 2>&1 || fail "desktop-file-validate: $(cat "$out/validate.log")"
[ ! -s "$out/validate.log" ] || fail "desktop-file-validate has remarks: $(cat "$out/validate.log")"

key() { sed -n "s/^$1=//p" "$entry"; }
expect_key() { [ "$(key "$1")" = "$2" ] || fail "the entry's $1 is '$(key "$1")', not '$2'"; }
expect_key Exec "pixolen %f"
expect_key MimeType "image/png;image/vnd.adobe.photoshop;"
expect_key Categories "Graphics;Viewer;"
expect_key Icon "pixolen"
expect_key StartupWMClass "Pixolen"
expect_key StartupNotify "true"
[ -n "$(key Name)" ] || fail "the entry has no Name"

# Every size of the theme, each a square PNG of its size with transparent corners.
/usr/bin/python3 - "$prefix/share/icons/hicolor" <<'PY' || fail "the icon is missing or wrong at a size of the theme"
import os, sys
from PIL import Image
for size in (16, 22, 24, 32, 48, 64, 128, 256):
    path = os.path.join(sys.argv[1], f"{size}x{size}", "apps", "pixolen.png")
    im = Image.open(path)
    assert im.format == "PNG" and im.size == (size, size), (path, im.format, im.size)
    im = im.convert("RGBA")
    assert im.getpixel((0, 0))[3] == 0 and im.getpixel((size // 2, size // 2))[3] == 255, path
PY
echo "install: program, valid desktop entry and the icon at every hicolor size"

# A desktop that knows the prefix: its programs on the PATH, its data among the XDG folders.
export HOME="$out/home"
unset XDG_CONFIG_HOME XDG_DATA_HOME XDG_CONFIG_DIRS XDG_CURRENT_DESKTOP
export XDG_DATA_DIRS="$prefix/share:/usr/share"
export PATH="$prefix/bin:$PATH"
start_xvfb 1024 768
"$startupwatch" >"$out/startup.log" 2>&1 &
watching() { grep -q '^watching' "$out/startup.log"; }
wait_until "the startup messages' listener" watching
gtk-launch pixolen "$image" >"$out/program.log" 2>"$out/program.err" || fail "gtk-launch failed"
title='^Marlox Pixolen 1.0$'
wait_until "the window" xdotool search --onlyvisible --name "$title" >/dev/null
window=$(xdotool search --onlyvisible --name "$title" | head -n1)
pid=$(xdotool getwindowpid "$window")
[ "$(readlink "/proc/$pid/exe")" = "$(readlink -f "$prefix/bin/pixolen")" ] || fail "the window is not the installed program's"
[ "$(tr '\0' ' ' <"/proc/$pid/cmdline")" = "pixolen $image " ] || fail "started as '$(tr '\0' ' ' <"/proc/$pid/cmdline")'"

class=$(xprop -id "$window" WM_CLASS)
[ "$class" = 'WM_CLASS(STRING) = "pixolen", "Pixolen"' ] || fail "the window's class is $class"
has_icon() {
  xprop -id "$window" -notype _NET_WM_ICON >"$out/icon.txt"
  grep -q "Icon (16 x 16):" "$out/icon.txt"
}
wait_until "the window to carry its icon" has_icon
# GDK leaves the 256-pixel picture out of the window's property: it would pass the request size.
for size in 22 24 32 48 64 128; do
  grep -q "Icon ($size x $size):" "$out/icon.txt" || fail "the window's icon has no $size x $size picture"
done
echo "install: started from its entry, the window's class is Pixolen and it carries the icon"

# The launcher announced the start with an id the program was given; the program ends it.
id=$(sed -n 's/^new: ID=\([^ ]*\) .*/\1/p' "$out/startup.log" | head -n1)
[ -n "$id" ] || fail "the launcher began no startup sequence: $(cat "$out/startup.log")"
ended() { grep -qF "remove: ID=$id" "$out/startup.log"; }
wait_until "the program to end the startup sequence $id" ended
echo "install: the program ended the startup sequence its launcher began"

xdotool mousemove --window "$window" 300 200 key x
program_ended() { ! kill -0 "$pid" 2>/dev/null; }
wait_until "the program to end after the key x" program_ended
echo "install: the key x ended it"
