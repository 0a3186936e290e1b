#!/usr/bin/python3
"""Writes program.png: a 32 x 32 picture with alpha standing for the program's
own, as the info box shows it: a rounded tile with transparent corners, soft
half-transparent edges and a picture frame with a mountain on it."""
from PIL import Image, ImageDraw

S = 4  # drawn four times larger, then reduced for smooth edges
big = Image.new("RGBA", (32 * S, 32 * S), (0, 0, 0, 0))
d = ImageDraw.Draw(big)
for y in range(2 * S, 30 * S):
    t = (y - 2 * S) / (28 * S)
    colour = (int(40 + 20 * t), int(110 - 40 * t), int(200 - 60 * t), 255)
    d.line([(2 * S, y), (30 * S - 1, y)], fill=colour)
mask = Image.new("L", big.size, 0)
ImageDraw.Draw(mask).rounded_rectangle([2 * S, 2 * S, 30 * S - 1, 30 * S - 1], radius=6 * S, fill=255)
tile = Image.new("RGBA", big.size, (0, 0, 0, 0))
tile.paste(big, (0, 0), mask)
d = ImageDraw.Draw(tile)
d.rectangle([7 * S, 8 * S, 25 * S - 1, 23 * S - 1], outline=(255, 255, 255, 255), width=2 * S)
d.polygon([(9 * S, 21 * S), (14 * S, 13 * S), (18 * S, 18 * S), (20 * S, 15 * S), (23 * S, 21 * S)],
          fill=(255, 236, 160, 255))
d.ellipse([19 * S, 10 * S, 22 * S, 13 * S], fill=(255, 210, 80, 255))
tile.resize((32, 32), Image.LANCZOS).save("program.png")
