#!/usr/bin/env bash
# Makes the sample pictures run.sh opens, with ImageMagick: flat blocks of
# colour whose centres differ, so a glance (or a test) tells which is shown.
#   a.png  1600 x 1000, opaque
#   b.psd   800 x  600, two layers: a full background and a block above its centre
#   c.png   320 x  200, with transparent rounded corners
set -euo pipefail
cd "$(dirname "$0")"
# No time stamps in the files, so making them again gives the same bytes.
png=(-define png:exclude-chunks=date,time,tIME -strip)

convert -size 1600x1000 xc:'#2F5F8F' \
  -fill '#D8D0B0' -draw 'rectangle 100,100 699,449' \
  -fill '#4E8F3A' -draw 'rectangle 900,550 1499,899' \
  -fill '#E07020' -draw 'rectangle 600,350 999,649' \
  "${png[@]}" PNG24:a.png

# The first picture of a PSD file is its merged image; the others are its layers.
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
convert -size 800x600 xc:'#6A3D9A' -fill '#F0E68C' -draw 'rectangle 40,40 359,259' "$tmp/ground.png"
convert -size 300x200 xc:'#1FA0A0' "$tmp/block.png"
convert "$tmp/ground.png" "$tmp/block.png" -geometry +250+200 -composite "$tmp/merged.png"
convert \( "$tmp/merged.png" -repage 800x600+0+0 \) \( "$tmp/ground.png" -repage 800x600+0+0 \) \
  \( "$tmp/block.png" -repage 800x600+250+200 \) -type TrueColor b.psd

convert -size 320x200 xc:none -fill '#C03050' -draw 'roundrectangle 0,0 319,199 40,40' \
  -fill '#FFD700' -draw 'rectangle 110,60 209,139' \
  "${png[@]}" PNG32:c.png
