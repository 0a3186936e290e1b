#!/usr/bin/python3
"""Draws the program's artwork into this folder with Pillow: the main window's image buttons
(NAME.png normal, NAME_OVER.png for the pointer over it and pressed), the slideshow button's
picture, the menu glyphs and the info box's header picture. Shapes are drawn
eight times larger and scaled down, so edges are smoothed; the files carry no time stamps, so
running it again gives the same bytes.

    app/res/make.py
"""
import math
import os

from PIL import Image, ImageDraw, ImageFilter, ImageFont

HERE = os.path.dirname(os.path.abspath(__file__))
S = 8  # supersampling factor
BOLD = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf"

# The bars behind the buttons run from mid grey to black: light glyphs with a dark rim.
NORMAL = {"ink": (236, 236, 236, 255), "accent": (92, 176, 255, 255), "glow": None}
OVER = {"ink": (255, 255, 255, 255), "accent": (255, 208, 64, 255), "glow": (255, 236, 160)}


def canvas(w, h):
    img = Image.new("RGBA", (w * S, h * S), (0, 0, 0, 0))
    return img, ImageDraw.Draw(img)


def box(*v):
    return [round(x * S) for x in v]


def font(size):
    return ImageFont.truetype(BOLD, round(size * S))


def finish(glyph, w, h, look):
    """Scales the glyph down and puts a dark rim (and, pointed at, a soft glow) under it."""
    small = glyph.resize((w, h), Image.LANCZOS)
    alpha = small.getchannel("A")
    out = Image.new("RGBA", (w, h), (0, 0, 0, 0))
    if look["glow"]:
        halo = Image.new("RGBA", (w, h), look["glow"] + (0,))
        halo.putalpha(alpha.filter(ImageFilter.MaxFilter(3)).filter(ImageFilter.GaussianBlur(1.6)).point(
            lambda a: a * 3 // 4))
        out.alpha_composite(halo)
    rim = Image.new("RGBA", (w, h), (16, 16, 16, 0))
    rim.putalpha(alpha.filter(ImageFilter.MaxFilter(3)).point(lambda a: a * 2 // 3))
    out.alpha_composite(rim)
    out.alpha_composite(small)
    return out


def text_centered(d, cx, cy, text, size, fill):
    f = font(size)
    left, top, right, bottom = d.textbbox((0, 0), text, font=f)
    d.text((cx * S - (left + right) / 2, cy * S - (top + bottom) / 2), text, font=f, fill=fill)


def arrow_head(d, tip, direction, size, fill):
    """A filled triangle whose tip points along direction (radians)."""
    x, y = tip
    back = direction + math.pi
    pts = [(x, y)]
    for side in (-0.55, 0.55):
        pts.append((x + size * math.cos(back + side), y + size * math.sin(back + side)))
    d.polygon([(px * S, py * S) for px, py in pts], fill=fill)


# --- The image buttons, each drawn into its button's size.

def open_image(d, w, h, look):
    ink, accent = look["ink"], look["accent"]
    # The folder's back with its tab, a picture sticking out, the folder's front.
    d.polygon([(p[0] * S, p[1] * S) for p in [(6, 10), (13, 10), (15, 12.5), (28, 12.5), (28, 29), (6, 29)]],
              fill=(150, 150, 150, 255))
    d.rectangle(box(10, 6, 25, 19), fill=(250, 250, 250, 255))
    d.rectangle(box(11.5, 7.5, 23.5, 17.5), fill=(70, 70, 70, 255))
    d.ellipse(box(19, 8.5, 22, 11.5), fill=(255, 255, 255, 255))
    d.polygon([(p[0] * S, p[1] * S) for p in [(11.5, 17.5), (15.5, 11), (19, 15), (21, 13), (23.5, 17.5)]],
              fill=accent)
    d.polygon([(p[0] * S, p[1] * S) for p in [(5, 18), (29, 18), (27.5, 29), (6.5, 29)]], fill=ink)


def save_jpg(d, w, h, look):
    ink, accent = look["ink"], look["accent"]
    d.rounded_rectangle(box(6, 7, 28, 30), radius=2 * S, fill=ink)
    d.rectangle(box(10, 7, 24, 14), fill=(110, 110, 110, 255))
    d.rectangle(box(19, 8.5, 22, 12.5), fill=ink)
    d.rectangle(box(9, 18, 25, 28), fill=accent)
    text_centered(d, 17, 23.2, "JPG", 6.2, (255, 255, 255, 255))


def options(d, w, h, look):
    ink, accent = look["ink"], look["accent"]
    cx, cy = w / 2, h / 2
    teeth = []
    for i in range(16):
        a = i * math.pi / 8 + math.pi / 16
        r = 11.5 if i % 2 == 0 else 8.5
        for da in (-0.17, 0.17):
            teeth.append(((cx + r * math.cos(a + da)) * S, (cy + r * math.sin(a + da)) * S))
    d.polygon(teeth, fill=ink)
    d.ellipse(box(cx - 4.2, cy - 4.2, cx + 4.2, cy + 4.2), fill=accent)
    d.ellipse(box(cx - 2.2, cy - 2.2, cx + 2.2, cy + 2.2), fill=(0, 0, 0, 0))


def info(d, w, h, look):
    ink, accent = look["ink"], look["accent"]
    cx, cy = w / 2, h / 2
    d.ellipse(box(cx - 11, cy - 11, cx + 11, cy + 11), fill=ink)
    d.ellipse(box(cx - 2.1, cy - 7.8, cx + 2.1, cy - 3.6), fill=accent)
    d.rounded_rectangle(box(cx - 2, cy - 1.6, cx + 2, cy + 7.6), radius=S, fill=accent)


def actual_size(d, w, h, look):
    ink, accent = look["ink"], look["accent"]
    d.rounded_rectangle(box(5, 9, w - 5, h - 9), radius=3 * S, outline=ink, width=round(2.2 * S))
    text_centered(d, w / 2, h / 2, "1:1", 9, accent)


def fit_viewer(d, w, h, look):
    ink, accent = look["ink"], look["accent"]
    d.rounded_rectangle(box(5, 9, w - 5, h - 9), radius=3 * S, outline=ink, width=round(2.2 * S))
    cx, cy = w / 2, h / 2
    for sx, sy in ((-1, -1), (1, -1), (-1, 1), (1, 1)):
        # Outwards to the frame's corners.
        tip = (cx + sx * 10, cy + sy * 6.5)
        direction = math.atan2(sy * 6.5, sx * 10)
        base = (tip[0] - 3.6 * math.cos(direction), tip[1] - 3.6 * math.sin(direction))
        d.line([((cx + sx * 2) * S, (cy + sy * 1.3) * S), (base[0] * S, base[1] * S)], fill=accent,
               width=round(1.6 * S))
        arrow_head(d, tip, direction, 4.6, accent)


def zoom(d, w, h, look):
    ink, accent = look["ink"], look["accent"]
    cx, cy = 21, 16
    d.line([((cx + 6) * S, (cy + 6) * S), ((cx + 13) * S, (cy + 13) * S)], fill=ink, width=round(4.2 * S))
    d.ellipse(box(cx - 9.5, cy - 9.5, cx + 9.5, cy + 9.5), fill=ink)
    d.ellipse(box(cx - 6.8, cy - 6.8, cx + 6.8, cy + 6.8), fill=(70, 70, 70, 255))
    d.rectangle(box(cx - 4.5, cy - 1.2, cx + 4.5, cy + 1.2), fill=accent)
    d.rectangle(box(cx - 1.2, cy - 4.5, cx + 1.2, cy + 4.5), fill=accent)
    # It opens the zoom slider below the pointer.
    d.polygon([(p[0] * S, p[1] * S) for p in [(40, 16), (48, 16), (44, 21)]], fill=ink)


def rotate(clockwise):
    def draw(d, w, h, look):
        ink, accent = look["ink"], look["accent"]
        cx, cy, r = w / 2, h / 2 + 1, 9
        # A circle open at the top; the arrow ends at one side of the gap, pointing into it.
        d.arc(box(cx - r, cy - r, cx + r, cy + r), 320, 220 + 360, fill=ink, width=round(2.8 * S))
        end = math.radians(220 if clockwise else 320)
        tangent = end + (math.pi / 2 if clockwise else -math.pi / 2)
        base = (cx + r * math.cos(end), cy + r * math.sin(end))
        length, half = 6, 4.2
        tip = (base[0] + length * math.cos(tangent), base[1] + length * math.sin(tangent))
        across = tangent + math.pi / 2
        d.polygon([(tip[0] * S, tip[1] * S),
                   ((base[0] + half * math.cos(across)) * S, (base[1] + half * math.sin(across)) * S),
                   ((base[0] - half * math.cos(across)) * S, (base[1] - half * math.sin(across)) * S)], fill=ink)
        d.ellipse(box(cx - 2.4, cy - 2.4, cx + 2.4, cy + 2.4), fill=accent)
    return draw


def homepage(d, w, h, look):
    ink, accent = look["ink"], look["accent"]
    cx, cy, r = 11, h / 2, 7
    d.ellipse(box(cx - r, cy - r, cx + r, cy + r), fill=accent)
    width = round(1.1 * S)
    d.ellipse(box(cx - r, cy - r, cx + r, cy + r), outline=ink, width=width)
    d.ellipse(box(cx - 3, cy - r, cx + 3, cy + r), outline=ink, width=width)
    d.line([((cx - r) * S, cy * S), ((cx + r) * S, cy * S)], fill=ink, width=width)
    d.line([(cx * S, (cy - r) * S), (cx * S, (cy + r) * S)], fill=ink, width=width)
    d.line([(21 * S, cy * S), (27 * S, cy * S)], fill=ink, width=round(2.4 * S))
    arrow_head(d, (31, cy), 0, 5.5, ink)


BUTTONS = [
    ("BTNEW", 34, 37, open_image),
    ("BTJPG", 34, 37, save_jpg),
    ("BTOPT", 34, 37, options),
    ("BTINFO", 34, 37, info),
    ("BTACZS", 35, 37, actual_size),
    ("BTFITZS", 35, 37, fit_viewer),
    ("BTZOOM", 53, 37, zoom),
    ("BTROTLEFT", 32, 37, rotate(False)),
    ("BTROTRIGHT", 32, 37, rotate(True)),
    ("GOBTTN", 34, 19, homepage),
]


def slideshow(w, h):
    """The slideshow button's picture, drawn on black glass: slides behind a play mark."""
    img, d = canvas(w, h)
    d.rounded_rectangle(box(5, 2, 23, 15), radius=2 * S, outline=(150, 150, 150, 255), width=round(1.4 * S))
    d.rounded_rectangle(box(1, 6, 19, 21), radius=2 * S, fill=(40, 40, 40, 255), outline=(235, 235, 235, 255),
                        width=round(1.6 * S))
    d.polygon([(p[0] * S, p[1] * S) for p in [(7.5, 9.5), (14.5, 13.5), (7.5, 17.5)]], fill=(255, 214, 72, 255))
    return img.resize((w, h), Image.LANCZOS)


def program_picture(size):
    """The program's picture: a photograph over a second layer on a dark tile."""
    img, d = canvas(48, 48)
    d.rounded_rectangle(box(2, 2, 46, 46), radius=9 * S, fill=(58, 58, 58, 255))
    shade = Image.new("RGBA", img.size, (0, 0, 0, 0))
    ImageDraw.Draw(shade).rounded_rectangle(box(2, 24, 46, 46), radius=9 * S, fill=(0, 0, 0, 110))
    img.alpha_composite(shade)
    d.rounded_rectangle(box(2, 2, 46, 46), radius=9 * S, outline=(140, 140, 140, 255), width=round(1.5 * S))
    # The layer behind, then the picture in front with its white border.
    d.rectangle(box(15, 8, 41, 29), fill=(120, 86, 190, 255), outline=(235, 235, 235, 255), width=round(1.5 * S))
    d.rectangle(box(7, 15, 35, 39), fill=(250, 250, 250, 255))
    d.rectangle(box(9.5, 17.5, 32.5, 36.5), fill=(96, 170, 235, 255))
    d.ellipse(box(24, 20, 29, 25), fill=(255, 210, 60, 255))
    d.polygon([(p[0] * S, p[1] * S) for p in [(9.5, 36.5), (9.5, 31), (16, 24), (22, 31), (25, 28.5), (32.5, 34),
                                             (32.5, 36.5)]], fill=(70, 150, 70, 255))
    return img.resize((size, size), Image.LANCZOS)


def glyph(name, rows):
    """A one-bit picture: '#' draws in the menu's colour, '.' not at all (white, as its corner)."""
    img = Image.new("1", (len(rows[0]), len(rows)), 1)
    for y, row in enumerate(rows):
        for x, c in enumerate(row):
            if c == "#":
                img.putpixel((x, y), 0)
    img.save(os.path.join(HERE, name + ".png"))


def main():
    for name, w, h, draw in BUTTONS:
        for suffix, look in (("", NORMAL), ("_OVER", OVER)):
            img, d = canvas(w, h)
            draw(d, w, h, look)
            finish(img, w, h, look).save(os.path.join(HERE, name + suffix + ".png"))
    slideshow(24, 24).save(os.path.join(HERE, "BTFULL.png"))
    program_picture(32).save(os.path.join(HERE, "INFOPICTURE.png"))
    glyph("MENUSUBMENU", ["#...", "##..", "###.", "####", "###.", "##..", "#..."])
    glyph("MENUCHECK", ["................",
                        "................",
                        "................",
                        "................",
                        "..........#.....",
                        ".........##.....",
                        "....#...###.....",
                        "....##.###......",
                        "....#####.......",
                        ".....###........",
                        "......#.........",
                        "................",
                        "................",
                        "................",
                        "................",
                        "................"])
    glyph("MENURADIO", ["................",
                        "................",
                        "................",
                        "................",
                        "................",
                        "......###.......",
                        ".....#####......",
                        ".....#####......",
                        ".....#####......",
                        "......###.......",
                        "................",
                        "................",
                        "................",
                        "................",
                        "................",
                        "................"])


if __name__ == "__main__":
    main()
