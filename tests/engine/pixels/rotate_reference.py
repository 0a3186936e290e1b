# Plain reference of two rotations, written from their formulas pixel by pixel:
#   shear  W H angle antialias  in.raw out.raw   three shears of a BGR picture, background black
#   sample W H angle method     in.raw out.raw   bordered inverse mapping, bilinear or bicubic
# The output starts with the result's width and height as two 32-bit little-endian integers.
import math
import struct
import sys


def rnd(x):
    # halves to even, as Python's round does
    return int(round(x))


def trunc(x):
    return int(math.trunc(x))


def clamp(v):
    return max(0, min(255, v))


def blend(p, q, c):
    return [clamp((p[k] * c + q[k] * (4096 - c) + 2048) // 4096) for k in range(3)]


def shear(w, h, angle, aa, px):
    bg = [0, 0, 0]
    a = (trunc(angle * 1000) % 360000 if angle >= 0 else -((-trunc(angle * 1000)) % 360000)) / 1000
    img = [[px[(y * w + x) * 3:(y * w + x) * 3 + 3] for x in range(w)] for y in range(h)]
    while a > 45:
        a -= 90
        img = [[img[y][w - 1 - x2] for y in range(h)] for x2 in range(w)]  # ccw: row r = column w-1-r
        w, h = h, w
    while a < -45:
        a += 90
        img = [[img[h - 1 - y][x] for y in range(h)] for x in range(w)]
        w, h = h, w
    if a == 0:
        return w, h, img
    th = a * math.pi / 180
    t = abs(math.sin(th / 2) / math.cos(th / 2))
    s = abs(math.sin(th))
    W1 = rnd(h * t + w + 1)
    dy = rnd((W1 - w) * s)
    H2a = rnd(s * W1 + h + 1)
    dx = rnd(t * (H2a - h - dy))
    H2 = H2a - 2 * dy
    W3 = rnd(t * H2 + W1 + 1 - 2 * dx)
    b1 = [[bg] * W1 for _ in range(h)]
    for y in range(h):
        A = t * y if th > 0 else t * (h - y)
        n = rnd(A)
        c = trunc((A - n) * 4096)
        prev = bg
        for i in range(w):
            if 0 <= n + i < W1:
                b1[y][n + i] = blend(prev, img[y][i], c) if aa else img[y][i]
            prev = img[y][i]
        if aa and c > 0 and n + w < W1:
            b1[y][n + w] = blend(img[y][w - 1], bg, c)
    b2 = [[bg] * W1 for _ in range(H2)]
    for x in range(W1):
        A = s * (W1 - x) if th > 0 else s * x
        m = rnd(A)
        c = rnd((A - m) * 4096)
        B = m - dy
        prev = bg
        for y in range(h):
            if 0 <= y + B < H2:
                b2[y + B][x] = blend(prev, b1[y][x], c) if aa else b1[y][x]
                prev = b1[y][x]
        if aa and c > 0 and 0 <= B + h < H2:
            b2[B + h][x] = blend(prev, bg, c)
    out = [[bg] * W3 for _ in range(H2)]
    for y in range(H2):
        A = t * y if th > 0 else t * (H2 - y)
        n = rnd(A)
        c = rnd((A - n) * 4096)
        B = n - dx
        prev = bg
        for x in range(W1):
            if 0 <= x + B < W3:
                out[y][x + B] = blend(prev, b2[y][x], c) if aa else b2[y][x]
                prev = b2[y][x]
        if aa and c > 0 and 0 <= B + W1 < W3:
            out[y][B + W1] = blend(prev, bg, c)
    return W3, H2, out


def sample(w, h, angle, method, px):
    W, H = w + 6, h + 6
    src = [[[0, 0, 0] for _ in range(W)] for _ in range(H)]
    for y in range(h):
        for x in range(w):
            src[y + 3][x + 3] = px[(y * w + x) * 3:(y * w + x) * 3 + 3]
    th = angle * math.pi / 180
    co, si = math.cos(th), math.sin(th)
    RW = rnd(abs(co * (W - 1)) + abs(si * (H - 1)))
    RH = rnd(abs(si * (W - 1)) + abs(co * (H - 1)))
    cx, cy, ox, oy = (W - 1) / 2, (H - 1) / 2, (RW - 1) / 2, (RH - 1) / 2

    def at(x, y):
        return src[y][x] if 0 <= x < W and 0 <= y < H else [0, 0, 0]

    def weights(f):
        return [-f * (1 - f) ** 2, 1 - 2 * f * f + f ** 3, f * (1 + f - f * f), f * f * (f - 1)]

    out = [[[0, 0, 0] for _ in range(RW)] for _ in range(RH)]
    for j in range(RH):
        for i in range(RW):
            x = cx + (i - ox) * co - (j - oy) * si
            y = cy + (i - ox) * si + (j - oy) * co
            ix, iy = trunc(x), trunc(y)
            if method == 1:
                fx, fy = x - math.floor(x), y - math.floor(y)
                p00, p10, p01, p11 = at(ix, iy), at(ix + 1, iy), at(ix, iy + 1), at(ix + 1, iy + 1)
                v = []
                for k in range(3):
                    top = p00[k] + (p10[k] - p00[k]) * fx
                    bot = p01[k] + (p11[k] - p01[k]) * fx
                    v.append(trunc(top + (bot - top) * fy))
            else:
                wx, wy = weights(x - ix), weights(y - iy)
                v = []
                for k in range(3):
                    tot = 0.0
                    for r in range(4):
                        row = 0.0
                        for c in range(4):
                            row += wx[c] * at(ix - 1 + c, iy - 1 + r)[k]
                        tot += wy[r] * row
                    q = abs(trunc(tot))
                    v.append(min(q, 255))
            out[j][i] = v
    return RW - 6, RH - 6, [row[3:RW - 3] for row in out[3:RH - 3]]


def main():
    kind, w, h, angle, opt, src, dst = sys.argv[1:8]
    w, h, angle, opt = int(w), int(h), float(angle), int(opt)
    px = list(open(src, 'rb').read())
    if kind == 'shear':
        rw, rh, rows = shear(w, h, angle, opt != 0, px)
    else:
        rw, rh, rows = sample(w, h, angle, opt, px)
    data = bytearray(struct.pack('<ii', rw, rh))
    for row in rows:
        for p in row:
            data += bytes(p)
    open(dst, 'wb').write(data)


main()
