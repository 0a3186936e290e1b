#!/usr/bin/python3
"""Decodes every NAME.psd of a folder with pxdecode and compares the picture with NAME.expected.png
through Pillow: same size, every channel (alpha included, opaque where a picture has none) within 1 (CMYK files within 2),
and no aborting flag. Files listed in OPAQUE carry a channel after their colours that nothing in the file marks as
transparency (no negative layer count, alpha identifier 0 or merged-transparency block); their expected pictures take
it for alpha, as psd-tools does, but the viewer shows them opaque, as ImageMagick does: their colours are compared and
their alpha must be 255 everywhere."""
import os
import subprocess
import sys
import tempfile

from PIL import Image


OPAQUE = {"pt-rgba"}


def compare(expected, actual, tolerance, opaque):
    if expected.size != actual.size:
        return f"size {actual.size} instead of {expected.size}"
    if opaque:
        expected = expected.convert("RGB").convert("RGBA")
    # A picture without alpha is compared as fully opaque: an alpha channel of 255 shows the same.
    mode = "RGBA"
    e, a = expected.convert(mode).tobytes(), actual.convert(mode).tobytes()
    worst = max((abs(x - y) for x, y in zip(e, a)), default=0)
    if worst > tolerance:
        i = next(i for i, (x, y) in enumerate(zip(e, a)) if abs(x - y) == worst)
        pixel = i // len(mode)
        return f"channel off by {worst} at ({pixel % expected.size[0]}, {pixel // expected.size[0]})"
    return None


def main():
    pxdecode, folder = sys.argv[1], sys.argv[2]
    names = sorted(n[:-4] for n in os.listdir(folder) if n.endswith(".psd"))
    failures = []
    with tempfile.TemporaryDirectory() as tmp:
        for name in names:
            out = os.path.join(tmp, name + ".png")
            run = subprocess.run([pxdecode, os.path.join(folder, name + ".psd"), out], capture_output=True, text=True)
            if run.returncode != 0 or "aborting=0" not in run.stdout:
                failures.append(f"{name}: {run.stdout.strip()} {run.stderr.strip()}")
                continue
            tolerance = 2 if "cmyk" in name else 1
            problem = compare(Image.open(os.path.join(folder, name + ".expected.png")), Image.open(out), tolerance,
                              name in OPAQUE)
            if problem:
                failures.append(f"{name}: {problem}")
    for f in failures:
        print(f)
    print(f"{len(names) - len(failures)} of {len(names)} files show their expected picture")
    return 1 if failures or not names else 0


if __name__ == "__main__":
    sys.exit(main())
