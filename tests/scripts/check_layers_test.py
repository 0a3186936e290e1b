#!/usr/bin/env python3
"""Tests of scripts/check-layers.py: the include rules, and the script on a tiny tree."""
import os
import subprocess
import sys
import tempfile
import types
import unittest

SCRIPT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "scripts", "check-layers.py")
# The script's name has a hyphen, so it is loaded by hand rather than imported.
layers = types.ModuleType("check_layers")
layers.__file__ = SCRIPT
with open(SCRIPT) as f:
    exec(compile(f.read(), SCRIPT, "exec"), layers.__dict__)


class Rules(unittest.TestCase):
    def test_cases(self):
        # (file, included header, None when allowed or a piece of the reason)
        cases = [
            ("engine/view/View.cpp", "engine/bitmap/Bitmap.h", None),
            ("engine/view/View.cpp", "engine/view/ViewTypes.h", None),
            ("engine/EngineStartup.cpp", "engine/view/ViewModule.h", None),
            ("engine/io/CorePsd.cpp", "engine/view/View.h", "'view' stands above 'io' in engine/"),
            ("engine/bitmap/Bitmap.h", "engine/EngineStartup.h", "'EngineStartup.h' stands above 'bitmap'"),
            ("engine/formats/psd/PsdReader.cpp", "engine/formats/jpeg/JpegReader.h", None),
            ("engine/formats/jpeg/JpegReader.cpp", "platform/graphics/ReaderLimits.h", None),
            ("engine/formats/jpeg/JpegReader.cpp", "engine/formats/png/PngReader.h", "sibling"),
            ("engine/formats/StreamWrite.cpp", "engine/formats/psd/PsdReader.h", "stands above"),
            ("engine/pixels/Resample.cpp", "platform/rtl/Arith.h", None),
            ("platform/rtl/Streams.cpp", "engine/base/Memory.h", "'engine' stands above 'platform'"),
            ("kits/framed/panel/Panel.cpp", "engine/bitmap/Bitmap.h", "sibling"),
            ("kits/png/imagebutton/ImageButton.cpp", "kits/framed/common/ColorHelpers.h", "sibling"),
            ("kits/office/menus/PopupMenu.cpp", "kits/png/graphic/PngGraphic.h", "sibling"),
            ("kits/framed/panel/Panel.cpp", "kits/framed/painting/Gradient.h", None),
            ("kits/framed/painting/Gradient.cpp", "kits/framed/label/Label.h", "'label' stands above 'painting' in kits/framed/"),
            ("kits/png/imagebutton/ImageButton.cpp", "kits/png/graphic/PngGraphic.h", None),
            ("kits/png/graphic/PngGraphic.cpp", "kits/png/imagebutton/ImageButton.h", "stands above"),
            ("kits/office/base/RoundRect.cpp", "kits/office/buttons/GlassButton.h", "stands above"),
            ("kits/office/html/HtmlText.cpp", "platform/rtl/Strings.h", None),
            ("kits/framed/label/Label.cpp", "app/MainWindow.h", "'app' stands above 'kits'"),
            ("app/MainWindow.cpp", "kits/office/menus/PopupMenu.h", None),
            ("app/Main.cpp", "engine/view/View.h", None),
            ("platform/controls/Forms.cpp", "platform/backend/Backend.h", None),
            ("platform/backend/Backend.cpp", "platform/controls/Forms.h", "stands above"),
            ("platform/graphics/text/FontEngine.cpp", "platform/graphics/Canvas.h", "'Canvas.h' stands above 'text'"),
            ("engine/view/View.cpp", "tests/support/TestSupport.h", "folder 'tests' of the repository root has no place"),
            ("engine/newfolder/Thing.cpp", "engine/base/Memory.h", "folder 'newfolder' of engine/ has no place"),
        ]
        for source, header, expected in cases:
            with self.subTest(source=source, header=header):
                reason = layers.judge(source, header)
                if expected is None:
                    self.assertIsNone(reason)
                else:
                    self.assertIsNotNone(reason)
                    self.assertIn(expected, reason)


class OnATree(unittest.TestCase):
    def write(self, root, path, text):
        full = os.path.join(root, path)
        os.makedirs(os.path.dirname(full), exist_ok=True)
        with open(full, "w") as f:
            f.write(text)

    def run_on(self, root):
        return subprocess.run([sys.executable, SCRIPT, root], capture_output=True, text=True)

    def test_a_planted_upward_include_fails_and_is_named(self):
        with tempfile.TemporaryDirectory() as root:
            self.write(root, "engine/base/Memory.h", '#pragma once\n#include "platform/rtl/Types.h"\n')
            self.write(root, "engine/view/View.h", '#pragma once\n#include "engine/base/Memory.h"\n')
            result = self.run_on(root)
            self.assertEqual(result.returncode, 0, result.stdout + result.stderr)
            self.write(root, "engine/bitmap/Bitmap.cpp",
                       '#include <vector>\n\n#include "engine/base/Memory.h"\n#include "engine/view/View.h"\n')
            result = self.run_on(root)
            self.assertEqual(result.returncode, 1)
            self.assertEqual(result.stdout.splitlines(),
                             ['engine/bitmap/Bitmap.cpp:4: includes "engine/view/View.h": '
                              "'view' stands above 'bitmap' in engine/"])

    def test_a_planted_upward_include_in_a_kit_fails(self):
        with tempfile.TemporaryDirectory() as root:
            self.write(root, "kits/framed/common/FrameTypes.h", '#pragma once\n')
            self.write(root, "kits/framed/panel/Panel.h", '#pragma once\n#include "kits/framed/common/FrameTypes.h"\n')
            self.assertEqual(self.run_on(root).returncode, 0)
            self.write(root, "kits/framed/common/FramePainters.cpp", '#include "kits/framed/panel/Panel.h"\n')
            result = self.run_on(root)
            self.assertEqual(result.returncode, 1)
            self.assertEqual(result.stdout.splitlines(),
                             ['kits/framed/common/FramePainters.cpp:1: includes "kits/framed/panel/Panel.h": '
                              "'panel' stands above 'common' in kits/framed/"])

    def test_a_folder_without_a_place_fails_even_when_it_includes_nothing(self):
        cases = [
            ("kits/framed/toolbar/Toolbar.cpp", "kits/framed/toolbar/: folder 'toolbar' of kits/framed/ has no place"),
            ("kits/widgets/Widget.h", "kits/widgets/: folder 'widgets' of kits/ has no place"),
            ("engine/newfolder/deeper/Thing.h", "engine/newfolder/: folder 'newfolder' of engine/ has no place"),
            ("kits/Loose.cpp", "kits/: files directly in kits/ have no place"),
        ]
        for path, expected in cases:
            with self.subTest(path=path), tempfile.TemporaryDirectory() as root:
                self.write(root, "kits/office/base/RoundRect.h", '#pragma once\n')
                self.write(root, path, "int x;\n")
                result = self.run_on(root)
                self.assertEqual(result.returncode, 1)
                self.assertEqual(len(result.stdout.splitlines()), 1, result.stdout)
                self.assertIn(expected, result.stdout)

    def test_folders_without_sources_need_no_place(self):
        with tempfile.TemporaryDirectory() as root:
            self.write(root, "kits/office/menus/res/check.bmp", "BM")
            self.write(root, "kits/office/menus/PopupMenu.cpp", '#include "kits/office/base/RoundRect.h"\n')
            self.assertEqual(self.run_on(root).returncode, 0, self.run_on(root).stdout)

    def test_tests_may_include_anything(self):
        with tempfile.TemporaryDirectory() as root:
            self.write(root, "tests/engine/ViewTest.cpp", '#include "engine/view/View.h"\n#include "app/Main.h"\n')
            self.assertEqual(self.run_on(root).returncode, 0)


if __name__ == "__main__":
    unittest.main()
