#!/usr/bin/env bash
# The built program on a picture deep in folders: its absolute path of about 3,450 characters
# (well inside the system's 4,096) makes the title strip's caption wider than any drawing surface.
# run_pixolen.sh then checks the picture shows and the program ends cleanly.
# Usage: run_deep.sh PIXOLEN IMAGE CENTRE_COLOUR OUTDIR (colour as R,G,B).
set -euo pipefail
program=$1
image=$2
centre=$3
out=$4

folder="$out/pictures"
rm -rf "$out"
mkdir -p "$folder"
folder=$(cd "$folder" && pwd)
while [ $((${#folder} + 251)) -lt 3440 ]; do folder="$folder/$(printf 'W%.0s' $(seq 250))"; done
folder="$folder/$(printf 'W%.0s' $(seq $((3440 - ${#folder} - 1))))"
mkdir -p "$folder"
cp "$image" "$folder/"
deep="$folder/$(basename "$image")"
echo "e2e pixolen deep: a path of ${#deep} characters"
exec "$(dirname "$0")/run_pixolen.sh" "$program" "$deep" "$centre" "$out/run"
