#!/usr/bin/env bash
# Save as JPG and the options dialog end to end: run_viewer.sh plays ACTIONS on a fresh copy of
# the sample pictures (the headless run saves into its own output folder, the run under X beside
# the pictures); then each run's out.jpg and again.jpg (the second save of the run, its name
# typed whole) must be progressive greyscale JPEGs of the picture's size whose EXIF Software
# field names the program, the two runs' files must be the same, and no other JPEG was written.
# The third save names a.png, the picture on screen, and answers the chooser's replace question
# with Replace: a box refuses it (its text the headless run's) and a.png stays the sample.
# Usage: run_export.sh E2E_VIEWER ACTIONS OUTDIR SAMPLES
set -euo pipefail
program=$1
actions=$2
out=$3
samples=$4
here="$(cd "$(dirname "$0")" && pwd)"

pictures="$out.pictures"
rm -rf "$pictures"
mkdir -p "$pictures"
cp "$samples"/*.png "$samples"/*.psd "$pictures/"
"$here/run_viewer.sh" "$program" "$actions" "$out" 0 "$pictures/a.png"

for file in "$out/reference/out.jpg" "$pictures/out.jpg" "$out/reference/again.jpg" "$pictures/again.jpg"; do
  [ -f "$file" ] || { echo "e2e export: $file was not written" >&2; exit 1; }
  /usr/bin/python3 - "$file" <<'PY' || { echo "e2e export: $file is not a progressive greyscale JPEG of 1600 x 1000" >&2; exit 1; }
import sys
from PIL import Image
im = Image.open(sys.argv[1])
sys.exit(0 if im.format == "JPEG" and im.mode == "L" and im.size == (1600, 1000) and im.info.get("progressive") else 1)
PY
  software=$(exiftool -s3 -Software "$file")
  [ "$software" = "Marlox Pixolen 1.0" ] || { echo "e2e export: $file names '$software'" >&2; exit 1; }
done
for name in out.jpg again.jpg; do
  cmp -s "$out/reference/$name" "$pictures/$name" || { echo "e2e export: the two runs wrote different $name files" >&2; exit 1; }
done
cmp -s "$samples/a.png" "$pictures/a.png" || { echo "e2e export: a.png, the picture on screen, was written over" >&2; exit 1; }
# The second save typed "again.jpg" into the chooser: nothing else was written.
written=$(find "$pictures" -maxdepth 1 -name '*.jpg*' -printf '%f\n' | LC_ALL=C sort | tr '\n' ' ')
[ "$written" = "again.jpg out.jpg " ] || { echo "e2e export: the pictures' folder holds $written" >&2; exit 1; }
echo "e2e export: both runs saved the same progressive greyscale JPEGs naming the program, twice, and refused the picture on screen"
