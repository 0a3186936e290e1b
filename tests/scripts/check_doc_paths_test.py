#!/usr/bin/env python3
"""Tests of scripts/check-doc-paths.py: what counts as a path and as a declaration, and the
script on tiny trees: paths, links, class tables, names of the code, names beside headers,
commands and the layering table."""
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


class WhatIsADeclaration(unittest.TestCase):
    def test_cases(self):
        # (header text, name, whether the header declares it)
        cases = [
            ("class TMxPanel : public TMxCustomPanel {", "TMxPanel", True),
            ("class TMxPanel final {", "TMxPanel", True),
            ("struct TRGB {", "TRGB", True),
            ("enum class TAntiAlias : Byte { aaNone, aaClearType };", "TAntiAlias", True),
            ("enum TBandKind { bkSolid, bkGradient };", "bkGradient", True),
            ("class IMxOrvkViewLink::TObserverRegistration {", "TObserverRegistration", True),
            ("namespace MxVorGroupBox {", "MxVorGroupBox", True),
            ("#define PIXOLEN_HOMEPAGE_DEFAULT 1", "PIXOLEN_HOMEPAGE_DEFAULT", True),
            ("using TRenderMap = TRenderTable;", "TRenderMap", True),
            ("typedef unsigned long Cardinal;", "Cardinal", True),
            ("std::string AppText(const std::string& name);", "AppText", True),
            ("TIconImage AppIconImage(const std::string& name);", "AppIconImage", True),
            ("TCanvas* Canvas();", "Canvas", True),
            ("std::unique_ptr<TBitmap> Copy();", "Copy", True),
            ("constexpr Integer MaxInt = 2147483647;", "MaxInt", True),
            ("  void RenderToBitmapEx(TMXORVBitmap& Dest);", "TMXORVBitmap::RenderToBitmapEx", True),
            # Used, not declared.
            ("class TMXORVBitmap;", "TMXORVBitmap", False),
            ("void FlattenLayers(TMXORVBitmap& Dest);", "TMXORVBitmap", False),
            ("class TDecompressionStream : public TStream {", "TStream", False),
            ("int GetDIBits(const class TBitmap* bitmap);", "TBitmap", False),
            ("void Convolve(const Integer (&Weights)[9]);", "Integer", False),
            ("int Size() const { return count_ * Integer(width_); }", "Integer", False),
            ("inline int Twice(int x) { return Half(x) * 2; }", "Half", False),
            ("// AppResource finds a picture\nvoid LoadAppPicture();", "AppResource", False),
            ('const char* Name = "AppResource";', "AppResource", False),
            ("void LoadAppPicture(TMXPNGObj& picture);", "AppResource", False),
        ]
        for code, name, expected in cases:
            with self.subTest(code=code, name=name):
                self.assertEqual(paths.declares(paths.without_comments(code), name), expected)


class OnATree(unittest.TestCase):
    def write(self, root, path, text=""):
        full = os.path.join(root, path)
        os.makedirs(os.path.dirname(full), exist_ok=True)
        with open(full, "w") as f:
            f.write(text)

    def run_on(self, root):
        return subprocess.run([sys.executable, SCRIPT, root], capture_output=True, text=True)

    def assert_problems(self, root, expected):
        """The script fails on the tree and names exactly the problems expected, in any order."""
        result = self.run_on(root)
        self.assertEqual(result.returncode, 1, result.stdout + result.stderr)
        self.assertEqual(sorted(result.stdout.splitlines()), sorted(expected))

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
            self.write(root, "engine/render/RenderKernels.cpp", "int layers;\n")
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
            self.assert_problems(root, [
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
            ])

    def test_a_bare_file_name_names_one_file(self):
        with tempfile.TemporaryDirectory() as root:
            self.tree(root)
            self.write(root, "platform/graphics/Stretch.h")
            self.write(root, "engine/pixels/Stretch.h")
            self.write(root, "bench/run.sh")
            self.write(root, "README.md", "`Bitmap.h` is one file; `Stretch.h` is two; `run.sh` is the root's.\n")
            self.assert_problems(root, ["README.md:1: `Stretch.h` names 2 files; write it from the root"])

    def test_every_name_of_a_class_table_is_declared_in_its_rows_header(self):
        with tempfile.TemporaryDirectory() as root:
            self.tree(root)
            self.write(root, "app/AppResources.h", "\n".join([
                "// Finds the program's artwork (AppResource of old).",
                "class TMXPNGObj;",
                "void LoadAppPicture(TMXPNGObj& picture, const std::string& name);",
                "std::string AppText(const std::string& name);",
            ]) + "\n")
            self.write(root, "engine/bitmap/Bitmap.h", "class TMXORVBitmap {\n public:\n"
                       "  void RenderToBitmapEx(TMXORVBitmap& Dest);\n};\nclass TNotInATableOfClasses;\n")
            self.write(root, "engine/render/LayerFlatten.h",
                       "class TMXORVBitmap;\nvoid FlattenLayers(TMXORVBitmap& Dest);\n")
            self.write(root, "docs/viewer.md", "\n".join([
                "| class or routine | header | what it is |",
                "|---|---|---|",
                "| `LoadAppPicture`, `AppText` | `app/AppResources.h` | the artwork |",
                "| `AppResource` | `app/AppResources.h` | the artwork |",
                "| `TMXORVBitmap` (rendering in `engine/render/`) | `engine/bitmap/Bitmap.h` | the bitmap |",
                "| `RenderToBitmapEx` and `FlattenLayers` | `engine/render/LayerFlatten.h` | drawing |",
                "| `TMXORVBitmap` | `engine/render/LayerFlatten.h` | used there, not declared |",
                "| the settings tables | `app/AppResources.h` | no name to check |",
                "| `TMxLabel` | `kits/framed/label/` | a folder, no header |",
                "",
                "| folder | headers |",
                "|---|---|",
                "| `engine/bitmap/` | `engine/bitmap/Bitmap.h` (`TNotInATableOfClasses`) |",
            ]) + "\n")
            self.assert_problems(root, [
                "docs/viewer.md:4: `AppResource` is declared in none of app/AppResources.h",
                "docs/viewer.md:6: `RenderToBitmapEx` is declared in none of engine/render/LayerFlatten.h",
                "docs/viewer.md:7: `TMXORVBitmap` is declared in none of engine/render/LayerFlatten.h",
                "docs/viewer.md:9: the row names TMxLabel but no header of the tree",
            ])


    def test_every_name_the_code_does_not_hold_is_named(self):
        with tempfile.TemporaryDirectory() as root:
            self.tree(root)
            self.write(root, "engine/bitmap/Bitmap.h", "\n".join([
                "// TGone was its name once.",
                "class TMXORVBitmap {",
                "  void RenderToBitmapEx(int Dest);",
                "};",
                'const char* kIcon = "MAINICON";',
            ]) + "\n")
            self.write(root, "tests/tools/e2e_x.py", "def wait_until(condition):\n    pass\n")
            self.write(root, "README.md", "\n".join([
                "`TMXORVBitmap::RenderToBitmapEx`, `RenderToBitmapEx(dest, rect)`, `wait_until`, `MAINICON256`;",
                "`TGone`, `TMXORVBitmap::Missing`, `MAINICONS`;",
                "a property `Foo` is `Foo()` and `SetFoo(v)`; `image/png`, `Suite.Test`, `ie 24` are no names.",
                "",
                "| records | played |",
                "|---|---|",
                "| shapes | `AngleArc`, `ArcTo` |",
                "",
                "| what | how |",
                "|---|---|",
                "| shapes | `PolyDraw` |",
                "```cpp",
                "TNowhere shown;",
                "```",
            ]) + "\n")
            self.assert_problems(root, [
                "README.md:2: `TGone` names TGone, which the code does not hold",
                "README.md:2: `TMXORVBitmap::Missing` names Missing, which the code does not hold",
                "README.md:2: `MAINICONS` names MAINICONS, which the code does not hold",
                "README.md:11: `PolyDraw` names PolyDraw, which the code does not hold",
            ])

    def test_a_name_beside_a_header_that_does_not_declare_it_is_named(self):
        with tempfile.TemporaryDirectory() as root:
            self.tree(root)
            self.write(root, "engine/bitmap/Bitmap.h", "class TMXORVBitmap {};\n")
            self.write(root, "engine/render/LayerFlatten.h",
                       "class TMXORVBitmap;\nvoid FlattenLayers(TMXORVBitmap& Dest);\n")
            self.write(root, "README.md", "\n".join([
                "`FlattenLayers` (`engine/render/LayerFlatten.h`) and `TMXORVBitmap` of `engine/bitmap/Bitmap.h`;",
                "`TMXORVBitmap` (`engine/render/LayerFlatten.h`, which only uses it);",
                "`FlattenLayers(dest)` in",
                "`engine/bitmap/Bitmap.h`, across a line break;",
                "(`engine/bitmap/Bitmap.h`: `TMXORVBitmap`, `FlattenLayers`) lists one too many;",
                "(`engine/render/LayerFlatten.h`: `FlattenLayers` draws onto a `TMXORVBitmap`) is no list.",
            ]) + "\n")
            self.assert_problems(root, [
                "README.md:2: `TMXORVBitmap` is paired with engine/render/LayerFlatten.h, which does not declare it",
                "README.md:3: `FlattenLayers` is paired with engine/bitmap/Bitmap.h, which does not declare it",
                "README.md:5: `FlattenLayers` is paired with engine/bitmap/Bitmap.h, which does not declare it",
            ])

    def test_every_program_and_test_a_command_names_is_one_the_build_defines(self):
        with tempfile.TemporaryDirectory() as root:
            self.tree(root)
            self.write(root, "cmake/Pixolen.cmake", "\n".join([
                "function(px_test name)",
                "  add_executable(${name} ${ARGN})",
                '  file(WRITE x.cmake "add_test(${name}_NOT_BUILT ${name}_NOT_BUILT)")',
                "endfunction()",
                "function(px_benchmark name)",
                "  add_executable(${name} EXCLUDE_FROM_ALL ${ARGN})",
                "endfunction()",
            ]) + "\n")
            self.write(root, "tests/engine/CMakeLists.txt", "\n".join([
                "px_test(engine_formats_tests PsdReaderTest.cpp)",
                "# add_test(NAME commented_out COMMAND x)",
            ]) + "\n")
            self.write(root, "tests/engine/PsdReaderTest.cpp", "\n".join([
                "TEST(PsdReader, ReadsLayers) {}",
                "TEST_P(TZoomTest, Steps) {}",
                "INSTANTIATE_TEST_SUITE_P(Zooms, TZoomTest, ::testing::Values(1, 2));",
            ]) + "\n")
            self.write(root, "tests/CMakeLists.txt", "\n".join([
                "add_test(NAME doc_paths COMMAND x)",
                "foreach(wm metacity openbox)",
                "  add_test(NAME e2e.wm_${wm} COMMAND y)",
                "endforeach()",
            ]) + "\n")
            self.write(root, "tests/tools/CMakeLists.txt", "add_executable(pxdecode pxdecode.cpp)\n")
            self.write(root, "bench/CMakeLists.txt", "px_benchmark(graphics_bench graphics_bench.cpp)\n")
            self.write(root, "README.md", "\n".join([
                "`build/test/tests/tools/pxdecode FILE` is built; `build/test/tests/tools/pxencode IN` is not.",
                "```",
                "ctest --test-dir build/test -R '^PsdReader\\.'   # no `ctest -R nothing` in a comment",
                "ctest -R 'e2e\\.wm_openbox|doc_paths' --output-on-failure",
                "ctest -R Zooms/TZoomTest",
                "ctest -R '^shard\\.engine_formats_tests\\.'",
                "build/test/tests/engine/engine_formats_tests --gtest_filter='PsdReader.*:-PsdReader.Slow'",
                "bench/run.sh graphics_bench",
                "cmake --build build/test --target engine_formats_tests pxdecode -j4",
                "build/fuzz/fuzz/TARGET FILE",
                "```",
                "```",
                "ctest -R '^PsdWriter\\.'",
                "ctest -R commented_out",
                "ctest -R engine_formats_tests_NOT_BUILT",
                "build/test/tests/tools/engine_formats_tests --gtest_filter='PsdWriter.*'",
                "bench/run.sh graphics_bench menus_bench",
                "cmake --build build/test --target pxencode",
                "```",
                "```cpp",
                "ctest -R nothing",
                "```",
            ]) + "\n")
            self.assert_problems(root, [
                "README.md:1: `build/test/tests/tools/pxencode IN`: build/test/tests/tools/pxencode names a program "
                "that tests/tools/ does not build",
                "README.md:13: ctest -R ^PsdWriter\\. matches no test the build defines",
                "README.md:14: ctest -R commented_out matches no test the build defines",
                "README.md:15: ctest -R engine_formats_tests_NOT_BUILT matches no test the build defines",
                "README.md:16: build/test/tests/tools/engine_formats_tests names a program that tests/tools/ does not build",
                "README.md:16: --gtest_filter pattern PsdWriter.* matches no test of the sources",
                "README.md:17: bench/run.sh menus_bench: no benchmark of that name",
                "README.md:18: --target pxencode is no target of the build",
            ])

    def test_every_folder_of_the_layering_table_is_there(self):
        with tempfile.TemporaryDirectory() as root:
            self.tree(root)
            self.write(root, "platform/rtl/Arith.h")
            self.write(root, "platform/graphics/text/FontEngine.h")
            self.write(root, "docs/architecture.md", "\n".join([
                "| folder | order, lowest first |",
                "|---|---|",
                "| the root | `platform/` < `engine/` |",
                "| `platform/` | `rtl/` < `graphics/`, `gone/` |",
                "| `platform/graphics/` | `text/` < the folder's own files |",
                "| `engine/` | `base/` < `bitmap/` < the folder's own files (`engine/bitmap/Bitmap.h`) |",
                "",
                "| folder | what it holds |",
                "|---|---|",
                "| `platform/` | `nothing/` in a table that gives no order |",
            ]) + "\n")
            self.assert_problems(root, [
                "docs/architecture.md:4: `gone/` is no folder of platform/",
                "docs/architecture.md:6: `base/` is no folder of engine/",
            ])


if __name__ == "__main__":
    unittest.main()
