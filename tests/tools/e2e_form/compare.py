#!/usr/bin/python3
"""Compares a grabbed picture with its reference pixel by pixel (RGB).

Usage: compare.py REFERENCE GRABBED DIFF [MASK]
Exits 0 when every pixel is equal; otherwise writes DIFF (differing pixels in
red over a faded reference) and exits 1. With MASK, only the pixels that are
white there count (a shaped window's own pixels: beside them a compositing
window manager may draw its shadow).
"""
import sys

from PIL import Image, ImageChops


def main():
    reference_name, grabbed_name, diff_name = sys.argv[1:4]
    mask = Image.open(sys.argv[4]).convert("L") if len(sys.argv) > 4 else None
    reference = Image.open(reference_name).convert("RGB")
    grabbed = Image.open(grabbed_name).convert("RGB")
    if reference.size != grabbed.size:
        print(f"{grabbed_name}: size {grabbed.size}, expected {reference.size}")
        return 1
    delta = ImageChops.difference(reference, grabbed).convert("L").point(lambda v: 255 if v else 0)
    if mask is not None:
        delta = ImageChops.multiply(delta, mask.point(lambda v: 255 if v else 0))
    differing = sum(1 for v in delta.getdata() if v)
    if differing == 0:
        return 0
    faded = Image.blend(reference, Image.new("RGB", reference.size, "white"), 0.7)
    faded.paste(Image.new("RGB", reference.size, "red"), mask=delta)
    faded.save(diff_name)
    print(f"{grabbed_name}: {differing} pixels differ from {reference_name} (see {diff_name})")
    return 1


if __name__ == "__main__":
    sys.exit(main())
