#!/usr/bin/python3
"""Pillow's view of a picture file, for the readers' and writers' tests.

image_reference.py FILE OUT [WIDTH HEIGHT] writes the pixels as Pillow decodes them into OUT
(red, green, blue, alpha per pixel, rows top first; for an icon the image of that size; FILE[N]
the picture of page or frame N) and prints one line per property:
  image MODE WIDTH HEIGHT      (Pillow's mode before the conversion to RGBA)
  dpi X Y                      (rounded, when the file gives one)
  sizes WxH WxH ...            (the sizes of an icon's images, sorted)

image_reference.py FILE OUT damaged takes a damaged or cut file: Pillow keeps what it decodes
before the damage, the rest of the picture 0.
"""
import sys

from PIL import Image, ImageFile


def main():
    path, out = sys.argv[1], sys.argv[2]
    page = 0
    if path.endswith("]") and "[" in path:
        path, number = path[:-1].rsplit("[", 1)
        page = int(number)
    if sys.argv[3:] == ["damaged"]:
        ImageFile.LOAD_TRUNCATED_IMAGES = True
    image = Image.open(path)
    if page:
        image.seek(page)
    if len(sys.argv) > 4:
        image.size = (int(sys.argv[3]), int(sys.argv[4]))
    image.load()
    print("image", image.mode, image.width, image.height)
    if "dpi" in image.info:
        print("dpi", *(round(v) for v in image.info["dpi"]))
    if "sizes" in image.info:
        print("sizes", *("%dx%d" % s for s in sorted(image.info["sizes"])))
    with open(out, "wb") as f:
        f.write(image.convert("RGBA").tobytes())
    return 0


if __name__ == "__main__":
    sys.exit(main())
