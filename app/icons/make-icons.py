#!/usr/bin/python3
"""Draws the program's icon (a framed landscape: sky, sun, two green hills, in the flat colours of
the file-type pictures in app/res) at every size of the hicolor theme, into
app/icons/hicolor/NxN/apps/pixolen.png. Each size is drawn on its own at eight times its size
and averaged down (no ringing past the edges), so small sizes keep whole-pixel edges. Run it again after changing the drawing;
the pictures are kept in the repository."""
import os
from PIL import Image, ImageDraw

SIZES = (16, 22, 24, 32, 48, 64, 128, 256)
OVERSAMPLE = 8

FRAME = (69, 69, 69, 255)        # the dark grey of the window's bars
FRAME_EDGE = (40, 40, 40, 255)
SKY = (168, 204, 234, 255)
SUN = (250, 204, 40, 255)
HILL_BACK = (92, 160, 92, 255)
HILL_FRONT = (64, 138, 72, 255)
GLASS = (255, 255, 255, 70)


def draw(size):
    s = size * OVERSAMPLE
    u = s / 16.0  # one unit is a pixel of the 16-pixel icon
    im = Image.new("RGBA", (s, s), (0, 0, 0, 0))
    d = ImageDraw.Draw(im)
    # The frame: a rounded square, one unit from the edge, two units wide.
    d.rounded_rectangle((0.5 * u, 1.5 * u, 15.5 * u, 14.5 * u), radius=2 * u, fill=FRAME, outline=FRAME_EDGE,
                        width=max(1, round(0.5 * u)))
    inner = (2 * u, 3 * u, 14 * u, 13 * u)
    picture = Image.new("RGBA", (s, s), (0, 0, 0, 0))
    p = ImageDraw.Draw(picture)
    p.rectangle(inner, fill=SKY)
    p.ellipse((9.5 * u, 4 * u, 12.5 * u, 7 * u), fill=SUN)
    p.polygon([(2 * u, 13 * u), (2 * u, 10 * u), (7.5 * u, 6.5 * u), (12 * u, 13 * u)], fill=HILL_BACK)
    p.polygon([(5 * u, 13 * u), (10.5 * u, 8.5 * u), (14 * u, 11 * u), (14 * u, 13 * u)], fill=HILL_FRONT)
    # Only what lies inside the picture's opening shows.
    mask = Image.new("L", (s, s), 0)
    ImageDraw.Draw(mask).rectangle(inner, fill=255)
    im.paste(picture, (0, 0), mask)
    # A sheen across the upper left of the picture, as on glass.
    sheen = Image.new("RGBA", (s, s), (0, 0, 0, 0))
    ImageDraw.Draw(sheen).polygon([(2 * u, 3 * u), (9 * u, 3 * u), (2 * u, 8 * u)], fill=GLASS)
    im = Image.alpha_composite(im, Image.composite(sheen, Image.new("RGBA", (s, s)), mask))
    return im.resize((size, size), Image.BOX)


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    for size in SIZES:
        folder = os.path.join(here, "hicolor", f"{size}x{size}", "apps")
        os.makedirs(folder, exist_ok=True)
        draw(size).save(os.path.join(folder, "pixolen.png"), optimize=True)


if __name__ == "__main__":
    main()
