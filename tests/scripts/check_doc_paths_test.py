#!/usr/bin/env python3
"""Tests of scripts/check-doc-paths.py: what counts as a path, and the script on a tiny tree."""
import os
import subprocess
import sys
import tempfile
import types
import unittest

SCRIPT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "scripts", "check-doc-paths.py")
# The script's name has hyphens, so it is loaded by hand rather than imported.
paths = types.ModuleType("check_doc_paths")
paths.__file__ = SCRIPT
with open(SCRIPT) as f:
    exec(compile(f.read(), SCRIPT, "exec"), paths.__dict__)


class WhatIsAPath(unittest.TestCase):
    def test_cases(self):
        root_names = {"engine", "bench", "run.sh", ".ci", "samples"}
        # (code span, the path it names or None)
        cases = [
            ("engine/io/", "engine/io/"),
            ("engine/bitmap/Bitmap.h", "engine/bitmap/Bitmap.h"),
            ("./run.sh [IMAGE]", "run.sh"),
            ("bench/run.sh graphics_bench", "bench/run.sh"),
            (".ci/run", ".ci/run"),
            ("Stretch.h", "Stretch.h"),
            ("jpeg/JpegExif.h", "jpeg/JpegExif.h"),
            ("engine/render/Render*.cpp", "engine/render/Render*.cpp"),
            ("image/png", None),
            ("text/uri-list", None),
            ("ExtTextOutA/W", None),
            ("TMXORVBitmap", None),
            ("Suite.Test", None),
            (".bmp", None),
            ("$XDG_CONFIG_HOME/pixolen/registry/", None),
            ("$PREFIX/share/applications/pixolen.desktop", None),
            ("~/.cache/ccache", None),
            ("/usr/bin/python3", None),
            ("../shared/testdata", None),
            ("build/test/tests/tools/", None),
            ("fuzz/corpus/<name>/", None),
            ("engine/formats/<name>/Reader.h", None),
            ("RES://NAME", None),
            ("convert FILE null:", None),
            ("Round(255 / h x (h - y))", None),
        ]
        for span, expected in cases:
            with self.subTest(span=span):
                self.assertEqual(paths.named_path(span, root_names), expected)


class OnATree(unittest.TestCase):
    def write(self, root, path, text=""):
        full = os.path.join(root, path)
        os.makedirs(os.path.dirname(full), exist_ok=True)
        with open(full, "w") as f:
            f.write(text)

    def run_on(self, root):
        return subprocess.run([sys.executable, SCRIPT, root], capture_output=True, text=True)

    def tree(self, root):
        self.write(root, "engine/bitmap/Bitmap.h")
        self.write(root, "engine/render/RenderKernels.cpp")
        self.write(root, "engine/processing/ProcessingUndo.h")
        self.write(root, "bench/html_bench.cpp")
        self.write(root, "run.sh")

    def test_pages_that_name_what_is_there_pass(self):
        with tempfile.TemporaryDirectory() as root:
            self.tree(root)
            self.write(root, "build/test/Made.h")
            self.write(root, "README.md", "\n".join([
                "# Pixolen",
                "Run `./run.sh [IMAGE]`; see [the engine](docs/engine.md#files-folders-and-layers),",
                "[notes](docs/engine.md#notes-1), [the top](#pixolen) and [home](https://example.org/).",
                "`engine/bitmap/`, `engine/render/Render*.cpp`, `engine/processing/Processing*.{h,cpp}`,",
                "`Bitmap.h` (in `engine/bitmap`), `bench/html_bench`, `image/png`, `$PREFIX/bin/pixolen`,",
                "`fuzz/corpus/<name>/`, `build/test/`.",
                "```",
                "`engine/not/Here.h` in a fenced block is a command or code, not a reference",
                "```",
            ]) + "\n")
            self.write(root, "docs/engine.md", "## Files, folders and `layers`\n## Notes\n## Notes\n"
                       "Back to [the README](../README.md#pixolen); `engine/bitmap/Bitmap.h`.\n")
            result = self.run_on(root)
            self.assertEqual(result.returncode, 0, result.stdout + result.stderr)

    def test_every_missing_path_and_broken_link_is_named(self):
        with tempfile.TemporaryDirectory() as root:
            self.tree(root)
            self.write(root, "build/Made.h")
            self.write(root, "README.md", "\n".join([
                "`engine/bitmap/Bitmap.h` and `engine/bitmap/Gone.h`",
                "`engine/bitmap/Bitmap.h/` asks for a folder; `run.sh/` too",
                "`engine/render/Filter*.cpp`, `Missing.cpp`, `Made.h`, `bench/nothing_bench`",
                "`jpeg/JpegExif.h` is relative to a section, not to the root",
                "[the engine](docs/engin.md), [the view](engine.md)",
                "[a heading](docs/engine.md#the-view), [another](#nowhere), [notes](docs/engine.md#notes-1)",
            ]) + "\n")
            self.write(root, "docs/engine.md", "[README](README.md) is one folder up.\n")
            result = self.run_on(root)
            self.assertEqual(result.returncode, 1)
            self.assertEqual(sorted(result.stdout.splitlines()), sorted([
                "README.md:1: `engine/bitmap/Gone.h` names engine/bitmap/Gone.h, which the tree does not hold",
                "README.md:2: `engine/bitmap/Bitmap.h/` names engine/bitmap/Bitmap.h/, which the tree does not hold",
                "README.md:2: `run.sh/` names run.sh/, which the tree does not hold",
                "README.md:3: `engine/render/Filter*.cpp` names engine/render/Filter*.cpp, which the tree does not hold",
                "README.md:3: `Missing.cpp` names Missing.cpp, which the tree does not hold",
                "README.md:3: `Made.h` names Made.h, which the tree does not hold",
                "README.md:3: `bench/nothing_bench` names bench/nothing_bench, which the tree does not hold",
                "README.md:4: `jpeg/JpegExif.h` names jpeg/JpegExif.h, which the tree does not hold",
                "README.md:5: the link to docs/engin.md leads nowhere",
                "README.md:5: the link to engine.md leads nowhere",
                "README.md:6: the link to docs/engine.md#the-view names no heading there",
                "README.md:6: the link to #nowhere names no heading there",
                "README.md:6: the link to docs/engine.md#notes-1 names no heading there",
                "docs/engine.md:1: the link to README.md leads nowhere",
            ]))


if __name__ == "__main__":
    unittest.main()
