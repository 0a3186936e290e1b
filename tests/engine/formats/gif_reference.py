#!/usr/bin/python3
"""Pillow's view of a GIF file, for the GIF reader's and writer's tests.

gif_reference.py FILE OUTDIR writes each frame as Pillow composes it on the logical screen into
OUTDIR/frameN.rgba (red, green, blue, alpha per pixel, rows top first) and prints:
  screen WIDTH HEIGHT FRAMES
  frame N MODE             (Pillow's mode of frame N before the conversion to RGBA)
  palette N HEX            (the colours of frame N's palette, red, green, blue each)
  transparency N INDEX     (when frame N has a transparent index)
  comment HEX              (when the file has a comment)
  interlace 0|1
"""
import os
import sys

from PIL import Image


def main():
    path, out = sys.argv[1], sys.argv[2]
    image = Image.open(path)
    print("screen", image.width, image.height, getattr(image, "n_frames", 1))
    print("interlace", 1 if image.info.get("interlace") else 0)
    if "comment" in image.info:
        print("comment", image.info["comment"].hex() or "-")
    for n in range(getattr(image, "n_frames", 1)):
        image.seek(n)
        print("frame", n, image.mode)
        if image.mode == "P":
            print("palette", n, bytes(image.getpalette() or []).hex() or "-")
        if "transparency" in image.info and isinstance(image.info["transparency"], int):
            print("transparency", n, image.info["transparency"])
        with open(os.path.join(out, "frame%d.rgba" % n), "wb") as f:
            f.write(image.convert("RGBA").tobytes())
    return 0


if __name__ == "__main__":
    sys.exit(main())
