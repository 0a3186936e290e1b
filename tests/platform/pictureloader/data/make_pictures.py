#!/usr/bin/python3
"""Writes the picture fixtures of the picture loader's and the mini-HTML tests
with Pillow, from pictures whose pixels follow the formulas below (the tests
compute them again), and reads each back with Pillow to check them:

  three.gif   16 x 12, three frames, each with a graphic control extension;
              frame 1 a checker of palette 0/1 (black/red), frame 2 adds the
              block x 4..11, y 3..8 in colour 2 + (3x + y + 2) % 3, frame 3
              changes x 0..3, y 0..1 to colour 4. Pillow stores each later
              frame cut to its change: frame 2 as 8 x 6 at (4, 3), frame 3 as
              4 x 2 at (0, 0), each with a local colour table.
  plain.gif   20 x 18, two frames without control extensions; frame 1
              colour (x * 12, (y % 8) * 30, 200), frame 2 black.
  interlaced.gif  frame 1 of plain.gif alone, interlaced.
  keyed.gif   8 x 4, one frame, index 0 transparent; colour 0 where x < 4,
              else colour 1 (red).
  icon.ico    32 x 32 and 16 x 16, 32-bit bitmaps with masks; the 32 x 32
              image is (x * 8, y * 8, 128) with alpha 255, except alpha 0
              where x + y < 8 and alpha 128 where x >= 28.
  photo.jpg   16 x 8, two flat halves: (0, 128, 255) where x < 8, else
              (250, 250, 0); quality 95.
  tiny.bmp    3 x 2, 24 bits: (10 * x, 100 + y, 200 - x).

Run: /usr/bin/python3 make_pictures.py (in this folder).
"""
from PIL import Image

PALETTE = [0, 0, 0, 255, 0, 0, 0, 160, 0, 0, 0, 255, 255, 255, 0, 255, 255, 255] + [0] * (3 * 250)


def rgb(im):
    return im.convert("RGBA").load()


def three_frames():
    frames = []
    for k in (1, 2, 3):
        im = Image.new("P", (16, 12), 0)
        im.putpalette(PALETTE)
        px = im.load()
        for y in range(12):
            for x in range(16):
                px[x, y] = (x + y) % 2
        if k >= 2:
            for y in range(3, 9):
                for x in range(4, 12):
                    px[x, y] = 2 + (3 * x + y + 2) % 3
        if k == 3:
            for y in range(0, 2):
                for x in range(0, 4):
                    px[x, y] = 4
        frames.append(im)
    frames[0].save("three.gif", save_all=True, append_images=frames[1:], duration=100, loop=0, optimize=False)
    back = Image.open("three.gif")
    back.seek(1)
    assert back.tile[0][1] == (4, 3, 12, 9), back.tile


def plain_colour(x, y):
    return (x * 12, (y % 8) * 30, 200)


def plain():
    first = Image.new("RGB", (20, 18))
    px = first.load()
    for y in range(18):
        for x in range(20):
            px[x, y] = plain_colour(x, y)
    second = Image.new("RGB", (20, 18))
    first.save("plain.gif", save_all=True, append_images=[second], optimize=False)
    first.save("interlaced.gif", interlace=True, optimize=False)
    for name in ("plain.gif", "interlaced.gif"):
        back = rgb(Image.open(name))
        assert all(back[x, y][:3] == plain_colour(x, y) for y in range(18) for x in range(20)), name


def keyed():
    im = Image.new("P", (8, 4), 0)
    im.putpalette(PALETTE)
    px = im.load()
    for y in range(4):
        for x in range(4, 8):
            px[x, y] = 1
    im.save("keyed.gif", transparency=0, optimize=False)


def icon_colour(x, y):
    return (x * 8, y * 8, 128, 0 if x + y < 8 else 128 if x >= 28 else 255)


def icon():
    im = Image.new("RGBA", (32, 32))
    px = im.load()
    for y in range(32):
        for x in range(32):
            px[x, y] = icon_colour(x, y)
    im.save("icon.ico", sizes=[(16, 16), (32, 32)], bitmap_format="bmp")
    back = Image.open("icon.ico")
    back.size = (32, 32)
    px = rgb(back)
    assert all(px[x, y] == icon_colour(x, y) for y in range(32) for x in range(32))


def photo():
    im = Image.new("RGB", (16, 8))
    px = im.load()
    for y in range(8):
        for x in range(16):
            px[x, y] = (0, 128, 255) if x < 8 else (250, 250, 0)
    im.save("photo.jpg", quality=95)


def tiny():
    im = Image.new("RGB", (3, 2))
    px = im.load()
    for y in range(2):
        for x in range(3):
            px[x, y] = (10 * x, 100 + y, 200 - x)
    im.save("tiny.bmp")


three_frames()
plain()
keyed()
icon()
photo()
tiny()
