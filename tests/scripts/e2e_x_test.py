#!/usr/bin/python3
"""tests/tools/e2e_x.sh's screen comparisons: a grab that fails is a difference, even where an
earlier grab left a picture equal to the reference; a grab equal to it passes."""
import os
import subprocess
import tempfile
import unittest
from pathlib import Path

from PIL import Image

E2E_X = Path(__file__).resolve().parents[1] / "tools" / "e2e_x.sh"
DEADLINE = float(os.environ.get("PIXOLEN_TEST_DEADLINE") or 60)

# Stands in for ImageMagick's import: fails as without an X server, or writes the picture
# $GRABBED to its last argument.
FAKE_IMPORT = """#!/bin/sh
for last; do :; done
[ -n "$GRABBED" ] || { echo "import: unable to open X server" >&2; exit 1; }
cp "$GRABBED" "$last"
"""


class ScreenComparisons(unittest.TestCase):
    def test_a_failed_grab_never_compares_an_earlier_picture(self):
        for wait in ("grab_rect r 0 0 4 3", "compare_screen r"):
            for grab_fails in (True, False):
                with self.subTest(wait=wait, grab_fails=grab_fails), tempfile.TemporaryDirectory() as folder:
                    root = Path(folder)
                    for sub in ("bin", "reference", "screen"):
                        (root / sub).mkdir()
                    importer = root / "bin" / "import"
                    importer.write_text(FAKE_IMPORT)
                    importer.chmod(0o755)
                    # The reference, and an earlier grab equal to it.
                    Image.new("RGB", (4, 3), (200, 30, 10)).save(root / "reference" / "r.png")
                    Image.new("RGB", (4, 3), (200, 30, 10)).save(root / "screen" / "r.png")
                    env = dict(os.environ, PATH=f"{root / 'bin'}:{os.environ['PATH']}", PIXOLEN_TEST_DEADLINE="0.3",
                               GRABBED="" if grab_fails else str(root / "reference" / "r.png"))
                    script = f'out={folder}; e2e_name=selftest; . "{E2E_X}"; {wait}'
                    run = subprocess.run(["bash", "-c", script], capture_output=True, text=True, env=env,
                                         timeout=DEADLINE)
                    if grab_fails:
                        self.assertEqual(run.returncode, 1, run.stderr)
                        self.assertIn("selftest: timed out waiting for the screen to equal the headless rendering "
                                      "at r (0.3 s): the grab failed: import: unable to open X server", run.stderr)
                    else:
                        self.assertEqual((run.returncode, run.stderr), (0, ""))


if __name__ == "__main__":
    unittest.main()
