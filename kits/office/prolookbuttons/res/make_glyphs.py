#!/usr/bin/python3
"""Draws the check box's and radio button's twelve glyphs (24-bit BMP files).

make_glyphs.py [FOLDER]   (default: the folder this script is in)

The check box's are 13 x 13: a one-pixel outer frame whose colour is also the
bottom-left pixel (so the platform's automatic transparency hides it and the
box shows 11 x 11), a light inner frame and a fill from grey to white (light
blue when hot or pressed); checked ones carry a dark blue mark. The radio
button's are 12 x 12 and round, white outside the ring (white is their
bottom-left pixel); checked ones carry a dark blue dot with a lighter centre.
No pixel inside a glyph has its transparent colour.
"""
import os
import sys

from PIL import Image

# Outer frame, inner frame, fill at the top-left and at the bottom-right.
CHECK_LOOKS = {
    "": ((0x8E, 0x8F, 0x8F), (0xF6, 0xF6, 0xF6), (0xC6, 0xC8, 0xCC), (0xFE, 0xFE, 0xFE)),
    "H": ((0x55, 0x86, 0xA3), (0xE9, 0xF5, 0xFC), (0xA9, 0xD2, 0xEC), (0xF3, 0xFA, 0xFE)),
    "D": ((0x2C, 0x62, 0x8B), (0xC9, 0xE5, 0xF6), (0x7C, 0xB4, 0xDA), (0xD6, 0xEC, 0xF8)),
}
MARK = (0x1F, 0x3E, 0x72)
# The mark's pixels: a short stroke down to the right, then a long one up.
MARK_PIXELS = [(3, 6), (4, 7), (5, 8), (6, 7), (7, 6), (8, 5), (9, 4)]

RADIO_LOOKS = {
    "": ((0x8E, 0x8F, 0x8F), (0xC6, 0xC8, 0xCC), (0xFE, 0xFE, 0xFE)),
    "H": ((0x55, 0x86, 0xA3), (0xA9, 0xD2, 0xEC), (0xF3, 0xFA, 0xFE)),
    "D": ((0x2C, 0x62, 0x8B), (0x7C, 0xB4, 0xDA), (0xD6, 0xEC, 0xF8)),
}
DOT = (0x1F, 0x3E, 0x72)
DOT_CENTRE = (0x5C, 0x8C, 0xC8)
WHITE = (0xFF, 0xFF, 0xFF)


def mix(a, b, t):
    return tuple(round(x + (y - x) * t) for x, y in zip(a, b))


def check_glyph(look, checked):
    frame, inner, top, bottom = CHECK_LOOKS[look]
    img = Image.new("RGB", (13, 13), frame)
    for y in range(1, 12):
        for x in range(1, 12):
            edge = x in (1, 11) or y in (1, 11)
            img.putpixel((x, y), inner if edge else mix(top, bottom, (x + y - 4) / 16))
    if checked:
        for x, y in MARK_PIXELS:
            img.putpixel((x, y), MARK)
            img.putpixel((x, y - 1), MARK)
    return img


def radio_glyph(look, checked):
    ring, top, bottom = RADIO_LOOKS[look]
    img = Image.new("RGB", (12, 12), WHITE)
    for y in range(12):
        for x in range(12):
            d = ((x - 5.5) ** 2 + (y - 5.5) ** 2) ** 0.5
            if d <= 4.9:
                img.putpixel((x, y), mix(top, bottom, (x + y) / 22))
            elif d <= 6.1:
                img.putpixel((x, y), ring)
            if checked and d <= 3.0:
                img.putpixel((x, y), DOT_CENTRE if d <= 1.0 else DOT)
    return img


def main():
    folder = sys.argv[1] if len(sys.argv) > 1 else os.path.dirname(os.path.abspath(__file__))
    for look in ("", "H", "D"):
        for checked, state in ((True, "C"), (False, "U")):
            check_glyph(look, checked).save(os.path.join(folder, f"check{state}{look}.bmp"))
            radio_glyph(look, checked).save(os.path.join(folder, f"radio{state}{look}.bmp"))


if __name__ == "__main__":
    main()
