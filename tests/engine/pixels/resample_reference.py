#!/usr/bin/python3
"""A second, plain implementation of the engine's resampling formulas, for the tests to hold
the fast C++ routines against: the kernel resampler, rfFastLinear and the area interpolation.

Usage: resample_reference.py METHOD IN OUT W H C w h
METHOD is a filter number (1 to 8 kernel, 9 fast linear, 10 bilinear area, 11 bicubic area).
IN holds H rows of W pixels of C bytes (top row first, no padding); OUT receives h rows of w.
"""
import math
import sys


def trunc(x):
    return int(x)  # toward zero


def floor_to_int(x):
    t = trunc(x)
    return t - 1 if x - math.trunc(x) < 0 else t


def ceil_to_int(x):
    t = trunc(x)
    return t + 1 if x - math.trunc(x) > 0 else t


def clamp(v, lo, hi):
    return lo if v <= lo else v if v < hi else hi


def sinc(x):
    if x == 0:
        return 1.0
    px = x * math.pi
    return math.sin(px) / px


def triangle(x):
    a = abs(x)
    return 1 - a if a < 1 else 0.0


def hermite(x):
    a = abs(x)
    return (2 * a - 3) * a * a + 1 if a < 1 else 0.0


def bell(x):
    a = abs(x)
    if a < 0.5:
        return 0.75 - a * a
    if a < 1.5:
        return 0.5 * (a - 1.5) * (a - 1.5)
    return 0.0


def bspline(x):
    a = abs(x)
    if a < 1:
        return 0.5 * a * a * a - a * a + 2.0 / 3.0
    if a < 2:
        return (2 - a) * (2 - a) * (2 - a) / 6
    return 0.0


def lanczos3(x):
    return sinc(x) * sinc(x / 3) if abs(x) < 3 else 0.0


def mitchell(x):
    a = abs(x)
    if a < 1:
        return (7 * a * a * a - 12 * a * a + 16.0 / 3.0) / 6
    if a < 2:
        return (-7.0 / 3.0 * a * a * a + 12 * a * a - 20 * a + 32.0 / 3.0) / 6
    return 0.0


def box(x):
    return 1.0 if -0.5 < x <= 0.5 else 0.0


def linear(x):
    if -1 <= x < 0:
        return x + 1
    if 0 <= x < 1:
        return 1 - x
    return 0.0


KERNELS = {1: (triangle, 1.0), 2: (hermite, 1.0), 3: (bell, 1.5), 4: (bspline, 2.0),
           5: (lanczos3, 3.0), 6: (mitchell, 2.0), 7: (box, 1.0), 8: (linear, 1.0)}


def contributors(size, count, kernel, radius):
    scale = count / size if size == 1 or count == 1 else (count - 1) / (size - 1)
    width = radius if scale >= 1 else radius / scale
    lists = []
    for i in range(count):
        c = i / scale
        entries = []
        for j in range(floor_to_int(c - width), ceil_to_int(c + width) + 1):
            if scale >= 1:
                w = round(kernel(c - j) * 256)
            else:
                w = round(kernel((c - j) * scale) * 256 * scale)
            if w == 0:
                continue
            k = -j if j < 0 else 2 * size - 1 - j if j >= size else j
            entries.append((clamp(k, 0, size - 1), w))
        if sum(w for _, w in entries) == 0:
            # Every weight rounded away: the nearest pixel alone.
            entries = [(clamp(trunc(c + 0.5), 0, size - 1), 256)]
        lists.append(entries)
    return lists


def divide(total, s):
    q = abs(total) // abs(s)
    q = q if (total >= 0) == (s > 0) else -q
    return clamp(q, 0, 255)


def kernel_resample(src, W, H, C, w, h, method):
    kernel, radius = KERNELS[method]
    cols = contributors(W, w, kernel, radius)
    work = [[0] * (w * C) for _ in range(H)]
    for r in range(H):
        for i, entries in enumerate(cols):
            s = sum(wt for _, wt in entries)
            for c in range(C):
                total = sum(wt * src[r][k * C + c] for k, wt in entries)
                work[r][i * C + c] = divide(total, s)
    rows = contributors(H, h, kernel, radius)
    out = []
    for entries in rows:
        s = sum(wt for _, wt in entries)
        out.append([divide(sum(wt * work[k][x] for k, wt in entries), s) for x in range(w * C)])
    return out


def fast_linear(src, W, H, C, w, h):
    if w == W and h == H:
        return [row[:] for row in src]
    one = 131072
    dx = w / W
    left = [trunc(i / dx) for i in range(w)]
    frac = [trunc((i / dx - left[i]) * one) for i in range(w)]
    right = [trunc(min(i + 1, w - 1) / dx + 0.0000000001) for i in range(w)]
    work = []
    for r in range(H):
        row = []
        for i in range(w):
            for c in range(C):
                if dx > 1:
                    a = src[r][left[i] * C + c]
                    b = src[r][min(left[i] + 1, W - 1) * C + c]
                    p = (b - a) * frac[i]
                    row.append(a + (abs(p) // one) * (1 if p >= 0 else -1))
                else:
                    vals = [src[r][k * C + c] for k in range(left[i], right[i] + 1)]
                    row.append(sum(vals) // len(vals))
        work.append(row)
    dy = h / H
    out = []
    for j in range(h):
        q = j / dy
        t = trunc(q)
        if dy > 1:
            f = trunc((q - t) * one)
            a, b = work[t], work[min(t + 1, H - 1)]
            out.append([a[x] + (abs((b[x] - a[x]) * f) // one) * (1 if b[x] >= a[x] else -1) for x in range(w * C)])
        else:
            last = trunc(min(j + 1, h - 1) / dy)
            n = last - t + 1
            out.append([sum(work[k][x] for k in range(t, last + 1)) // n for x in range(w * C)])
    return out


def cubic4(s0, s1, s2, s3, x):
    def inner(t):
        return t * t * t - 2 * t * t + 1

    def outer(t):
        return -t * t * t + 5 * t * t - 8 * t + 4

    v = s0 * outer(abs(x + 1)) + s1 * inner(abs(x)) + s2 * inner(abs(x - 1)) + s3 * outer(abs(x - 2))
    return 0.0 if v < 0.0 else 255.0 if v > 255.0 else v


def sweep(size, count, step):
    segs, pos, sc, tc = [], 0.0, 0, 0
    while tc < count and sc < size:
        ns, nt = sc + 1, (tc + 1) * step
        if nt <= ns + 0.0001:
            segs.append((sc, tc, nt - pos, nt - sc))
            pos = nt
            tc += 1
            if nt >= ns:
                sc += 1
        else:
            segs.append((sc, tc, ns - pos, 1.0))
            pos = ns
            sc += 1
    return segs


def area(src, W, H, w, h, bicubic):
    gx, gy = W / w, H / h
    mode_x, mode_y = gx < 1, gy < 1
    across, down = sweep(W, w, gx), sweep(H, h, gy)

    def at(col, dx_, row, dy_, c):
        return src[clamp(row + dy_, 0, H - 1)][clamp(col + dx_, 0, W - 1) * 3 + c]

    def lerp(a, b, f):
        return (1 - f) * a + f * b

    def cub(col, row, dy_, c, fx):
        return cubic4(at(col, -1, row, dy_, c), at(col, 0, row, dy_, c), at(col, 1, row, dy_, c),
                      at(col, 2, row, dy_, c), fx)

    def value(col, row, c, fx, fy):
        if mode_x and mode_y:
            if not bicubic:
                return lerp(lerp(at(col, 0, row, 0, c), at(col, 1, row, 0, c), fx),
                            lerp(at(col, 0, row, 1, c), at(col, 1, row, 1, c), fx), fy)
            return cubic4(trunc(cub(col, row, -1, c, fx)), trunc(cub(col, row, 0, c, fx)),
                          trunc(cub(col, row, 1, c, fx)), trunc(cub(col, row, 2, c, fx)), fy)
        if mode_x:
            return cub(col, row, 0, c, fx) if bicubic else lerp(at(col, 0, row, 0, c), at(col, 1, row, 0, c), fx)
        if mode_y:
            if bicubic:
                return cubic4(at(col, 0, row, -1, c), at(col, 0, row, 0, c), at(col, 0, row, 1, c),
                              at(col, 0, row, 2, c), fy)
            return lerp(at(col, 0, row, 0, c), at(col, 0, row, 1, c), fy)
        return at(col, 0, row, 0, c)

    out = [[0] * (w * 3) for _ in range(h)]
    acc = [0.0] * (w * 3)
    for v, (sr, tr, sh, fy) in enumerate(down):
        vals = [value(sc, sr, c, fx, fy) * sw for (sc, tc, sw, fx) in across for c in range(3)]
        for k, (sc, tc, sw, fx) in enumerate(across):
            for c in range(3):
                acc[3 * tc + c] += vals[3 * k + c] * sh
        if v + 1 == len(down) or down[v + 1][1] != tr:
            out[tr] = [clamp(trunc(a / (gx * gy)), 0, 255) for a in acc]
            acc = [0.0] * (w * 3)
    return out


def main():
    method, src_name, out_name = int(sys.argv[1]), sys.argv[2], sys.argv[3]
    W, H, C, w, h = (int(v) for v in sys.argv[4:9])
    data = open(src_name, 'rb').read()
    src = [list(data[r * W * C:(r + 1) * W * C]) for r in range(H)]
    if method <= 8:
        out = kernel_resample(src, W, H, C, w, h, method)
    elif method == 9:
        out = fast_linear(src, W, H, C, w, h)
    else:
        out = area(src, W, H, w, h, method == 11)
    with open(out_name, 'wb') as f:
        for row in out:
            f.write(bytes(row))


if __name__ == '__main__':
    main()
