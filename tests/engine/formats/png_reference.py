#!/usr/bin/python3
"""Pillow's view of a PNG file, for the PNG writer's tests.

png_reference.py FILE OUT writes the pixels as Pillow decodes them into OUT (raw bytes in
Pillow's mode; 16-bit grey as big-endian samples) and prints one line per property:
  image MODE WIDTH HEIGHT BITDEPTH COLORTYPE INTERLACE
  palette HEX                 (red, green, blue of each entry)
  transparency VALUE-or-HEX
  dpi X Y                     (rounded)
  text KEYHEX VALUEHEX        (Pillow's texts of tEXt, zTXt and iTXt; values as UTF-8)
"""
import struct
import sys

from PIL import Image


def main():
    path, out = sys.argv[1], sys.argv[2]
    data = open(path, "rb").read()
    width, height, depth, colortype, _, _, interlace = struct.unpack(">IIBBBBB", data[16:29])
    image = Image.open(path)
    image.load()
    print("image", image.mode, image.width, image.height, depth, colortype, interlace)
    raw = image.tobytes("raw", "I;16B") if image.mode.startswith("I") else image.tobytes()
    with open(out, "wb") as f:
        f.write(raw)
    if image.mode == "P":
        print("palette", bytes(image.getpalette()[:3 * 256]).hex())
    transparency = image.info.get("transparency")
    if isinstance(transparency, bytes):
        print("transparency", transparency.hex())
    elif transparency is not None:
        print("transparency", transparency)
    if "dpi" in image.info:
        print("dpi", *(round(v) for v in image.info["dpi"]))
    for key, value in image.text.items():
        print("text", key.encode("latin-1").hex(), value.encode("utf-8").hex() or "-")
    return 0


if __name__ == "__main__":
    sys.exit(main())
