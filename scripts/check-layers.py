#!/usr/bin/env python3
"""Fails when a source file includes a header of a folder above its own.

check-layers.py [ROOT]   (default: the repository this script is in)

Every `#include "a/b/c.h"` of the product's folders is read. At the first folder where the
paths of a file and of the header it includes part, LAYERS gives that folder's order: the
header's side must stand in a lower group than the file's. Names in one group are siblings and
may not include each other; FILES stands for the files directly in that folder. A folder (or a
file directly in a folder) missing from its folder's table is reported too, whether or not it
includes anything, so a new folder gets its place in the order when it is made. Tests,
benchmarks and fuzz targets may include anything and are not read.
"""
import os
import re
import sys

FILES = "FILES"

# Lowest group first.
LAYERS = {
    "": [["platform"], ["engine", "kits"], ["app"]],
    "platform": [["rtl"], ["dynload", "graphics", "tiff", "imaging", "gif", "backend", "xdg", "printdocs"], ["gdiplus", "controls", "avi", "richtext"], ["pictureloader", "data"]],
    "platform/graphics": [["text"], [FILES]],
    "platform/backend": [[FILES], ["gtk", "headless"]],
    "engine": [["base"], ["bitmap"], ["pixels"], ["render"], ["viewbase"], ["metadata"], ["formats"],
               ["io"], ["processing"], ["transitions"], ["view"], [FILES]],
    "engine/formats": [[FILES], ["jpeg", "png", "bmp", "raw", "tiff", "gif", "pcx", "tga", "pxm", "wbmp", "jpeg2000"], ["psd", "ico", "cameraraw", "pspdf"]],
    # The three kits stand side by side: none uses another, the engine or the program.
    "kits": [["framed", "png", "office"]],
    "kits/framed": [["common", "windowstate"], ["painting"], ["panel", "label", "combobox"]],
    "kits/png": [["graphic"], ["imagebutton"]],
    "kits/office": [["base"], ["pictures", "htmlpictures", "groupbox"], ["hintinfo", "html"],
                    ["buttons", "hints", "menus", "trackbar", "prolookbuttons", "reflection", "rtflabel"]],
}
SOURCES = [folder for group in LAYERS[""] for folder in group]
INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"')


def rank(table, name, is_file):
    key = FILES if is_file else name
    for i, group in enumerate(table):
        if key in group:
            return i
    return None


def judge(source, header):
    """None when `source` may include `header` (paths from the root), else the reason."""
    a, b = source.split("/"), header.split("/")
    depth = 0
    while depth < min(len(a), len(b)) - 1 and a[depth] == b[depth]:
        depth += 1
    folder = "/".join(a[:depth])
    table = LAYERS.get(folder)
    if table is None:
        return None
    mine, theirs = a[depth], b[depth]
    mine_is_file, theirs_is_file = depth == len(a) - 1, depth == len(b) - 1
    if mine_is_file and theirs_is_file:
        return None
    r_mine, r_theirs = rank(table, mine, mine_is_file), rank(table, theirs, theirs_is_file)
    where = folder + "/" if folder else "the repository root"
    for name, is_file, r in ((mine, mine_is_file, r_mine), (theirs, theirs_is_file, r_theirs)):
        if r is None:
            what = "files directly in" if is_file else f"folder '{name}' of"
            return f"{what} {where} has no place in the layer order"
    if r_theirs < r_mine:
        return None
    if r_theirs == r_mine:
        return f"'{theirs}' is a sibling of '{mine}' in {where}"
    return f"'{theirs}' stands above '{mine}' in {where}"


def unplaced(root, folder, subfolders, names):
    """What in `folder` (a path from the root) lacks a place in its table: sub-folders holding
    sources, and source files standing directly in it."""
    table = LAYERS.get(folder)
    if table is None:
        return []
    where = folder + "/" if folder else "the repository root"
    problems = []
    for sub in sorted(subfolders):
        holds_sources = any(n.endswith((".h", ".cpp"))
                            for _, _, files in os.walk(os.path.join(root, folder, sub)) for n in files)
        if holds_sources and rank(table, sub, False) is None:
            problems.append(f"{folder + '/' if folder else ''}{sub}/: folder '{sub}' of {where} has no place in the layer order")
    if any(n.endswith((".h", ".cpp")) for n in names) and rank(table, None, True) is None:
        problems.append(f"{folder}/: files directly in {where} have no place in the layer order")
    return problems


def check(root):
    problems = []
    for top in SOURCES:
        for folder, subfolders, names in os.walk(os.path.join(root, top)):
            subfolders.sort()
            problems += unplaced(root, os.path.relpath(folder, root), subfolders, names)
            for name in sorted(names):
                if not name.endswith((".h", ".cpp")):
                    continue
                path = os.path.join(folder, name)
                source = os.path.relpath(path, root)
                with open(path, encoding="utf-8", errors="replace") as f:
                    for number, line in enumerate(f, 1):
                        m = INCLUDE.match(line)
                        if not m or "/" not in m.group(1):
                            continue
                        reason = judge(source, m.group(1))
                        if reason:
                            problems.append(f"{source}:{number}: includes \"{m.group(1)}\": {reason}")
    return problems


def main():
    root = sys.argv[1] if len(sys.argv) > 1 else os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    problems = check(root)
    for p in problems:
        print(p)
    if problems:
        print(f"{len(problems)} problem(s) with the layer order (scripts/check-layers.py)", file=sys.stderr)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
