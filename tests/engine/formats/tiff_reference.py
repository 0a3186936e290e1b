#!/usr/bin/python3
"""Pillow's view of a TIFF file, for the TIFF reader's and writer's tests; and TIFF files Pillow
writes, for the reader's.

tiff_reference.py FILE PAGE OUT writes page PAGE's samples as Pillow decodes them, in its own
mode (tobytes()), into OUT and prints:
  image MODE WIDTH HEIGHT PAGES
  dpi X Y                  (rounded, when the page gives a resolution)
  palette HEX              (for mode P: red, green, blue of each entry)

tiff_reference.py make SOURCE MODE COMPRESSION OUT converts the picture SOURCE to Pillow's MODE
and saves it as a TIFF file with COMPRESSION ("raw", "tiff_lzw", "group4", ...).
"""
import sys

from PIL import Image


def make(source, mode, compression, out):
    image = Image.open(source).convert("RGBA" if mode == "RGBA" else "RGB")
    if mode == "P":
        image = image.quantize(37)
    elif mode == "I;16":
        image = image.convert("L").point(lambda v: v * 257, "I").convert("I;16")
    elif mode != image.mode:
        image = image.convert(mode)
    image.save(out, "TIFF", compression=compression)


def main():
    if sys.argv[1] == "make":
        make(*sys.argv[2:6])
        return 0
    path, page, out = sys.argv[1], int(sys.argv[2]), sys.argv[3]
    image = Image.open(path)
    pages = getattr(image, "n_frames", 1)
    image.seek(page)
    image.load()
    print("image", image.mode, image.width, image.height, pages)
    if "dpi" in image.info:
        print("dpi", *(round(float(v)) for v in image.info["dpi"]))
    if image.mode == "P":
        print("palette", bytes(image.getpalette()).hex())
    with open(out, "wb") as f:
        f.write(image.tobytes())
    return 0


if __name__ == "__main__":
    sys.exit(main())
