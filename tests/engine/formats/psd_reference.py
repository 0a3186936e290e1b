#!/usr/bin/python3
"""psd-tools' and Pillow's views of a PSD file, for the PSD reader's and writer's tests.

psd_reference.py FILE FOLDER [composite] writes the pictures psd-tools and Pillow make
of FILE into FOLDER as raw bytes and prints one line per part:
  document MODE DEPTH CHANNELS WIDTH HEIGHT
  transparent INDEX                       (the transparency index resource 1047, when present)
  merged PILMODE FILE                     (psd-tools' topil(): the merged image, un-blended)
  composite PILMODE FILE                  (psd-tools' own composite of the layers; when asked)
  layer INDEX NAMEHEX LEFT TOP WIDTH HEIGHT VISIBLE OPACITY BLEND PILMODE FILE  (- - without a
                                           picture; BLEND psd-tools' name of the blend mode)
  mask INDEX LEFT TOP WIDTH HEIGHT FILE   (the user mask of layer INDEX, 8-bit)
  pillow PILMODE FILE                     (Pillow's picture of the file, when it reads it)
  pillowlayer INDEX NAMEHEX               (Pillow's name of each layer: the Pascal string as Latin-1)
Pictures keep the libraries' own modes (RGB, RGBA, L, LA, CMYK with their inversion, LAB as
stored), except that palette pictures become RGB and 1-bit ones L (0 or 255). Names are UTF-8 in
hex (- for an empty one); psd-tools keeps a name's UTF-16 units, so a surrogate pair becomes its
one character."""
import os
import sys

from PIL import Image
from psd_tools import PSDImage
from psd_tools.constants import Resource


def save(image, folder, name):
    if image.mode == "P":
        image = image.convert("RGB")
    elif image.mode == "1":
        image = image.convert("L")
    path = os.path.join(folder, name)
    with open(path, "wb") as f:
        f.write(image.tobytes())
    return image.mode, path


def main():
    path, folder = sys.argv[1], sys.argv[2]
    psd = PSDImage.open(path)
    print("document", int(psd.color_mode), psd.depth, psd.channels, psd.width, psd.height)
    transparent = psd.image_resources.get_data(Resource.TRANSPARENCY_INDEX)
    if transparent is not None:
        print("transparent", transparent)
    merged = psd.topil()
    if merged is not None:
        print("merged", *save(merged, folder, "merged.raw"))
    if sys.argv[3:4] == ["composite"]:
        print("composite", *save(psd.composite(force=True), folder, "composite.raw"))
    for i, layer in enumerate(psd):
        try:
            image = layer.topil()
        except ValueError:  # psd-tools cannot merge the channels of indexed layers
            image = None
        mode, file = save(image, folder, "layer%d.raw" % i) if image is not None else ("-", "-")
        name = layer.name.encode("utf-16-le", "surrogatepass").decode("utf-16-le", "replace")
        print("layer", i, name.encode("utf-8").hex() or "-", layer.left, layer.top, layer.width,
              layer.height, int(layer.visible), layer.opacity, layer.blend_mode.name, mode, file)
        if layer.mask is not None and layer.mask.width > 0:
            mask = layer.mask.topil()
            if mask is not None:
                print("mask", i, layer.mask.left, layer.mask.top, layer.mask.width, layer.mask.height,
                      save(mask, folder, "mask%d.raw" % i)[1])
    try:
        image = Image.open(path)
        image.load()
    except (OSError, ValueError):
        return 0
    print("pillow", *save(image, folder, "pillow.raw"))
    for i, layer in enumerate(image.layers):
        print("pillowlayer", i, layer[0].encode("utf-8").hex() or "-")
    return 0


if __name__ == "__main__":
    sys.exit(main())
