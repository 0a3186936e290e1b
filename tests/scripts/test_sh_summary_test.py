#!/usr/bin/python3
"""./test.sh ends with how long each stage took, also when CTest fails and when a signal ends the
run inside a stage: run on a copy of it whose stages are stand-ins that pass, fail or hang."""
import os
import shutil
import signal
import subprocess
import tempfile
import time
import unittest
from pathlib import Path

ROOT = Path(__file__).resolve().parents[2]
DEADLINE = float(os.environ.get("PIXOLEN_TEST_DEADLINE") or 60)
STAGES = ["deps", "layering", "doc paths", "configure", "build", "bench compile", "ctest", "tsan configure",
          "tsan build", "tsan run"]


def write_program(path, text):
    path.parent.mkdir(parents=True, exist_ok=True)
    path.write_text("#!/bin/sh\n" + text)
    path.chmod(0o755)


class TestShSummary(unittest.TestCase):
    def setUp(self):
        self.dir = Path(tempfile.mkdtemp(prefix="pixolen-test-sh-"))
        shutil.copy(ROOT / "test.sh", self.dir / "test.sh")
        for script in ["scripts/deps.sh", "scripts/check-layers.py", "scripts/check-doc-paths.py",
                       "build/tsan/tests/engine/engine_io_tests"]:
            write_program(self.dir / script, "exit 0\n")
        write_program(self.dir / "tests/runner/deadline.sh", "PIXOLEN_TEST_DEADLINE=60\n")
        write_program(self.dir / "bin/cmake", "exit 0\n")
        self.env = dict(os.environ, PATH=f"{self.dir / 'bin'}:{os.environ['PATH']}")

    def tearDown(self):
        shutil.rmtree(self.dir)

    def start(self, ctest):
        write_program(self.dir / "bin/ctest", ctest)
        return subprocess.Popen([str(self.dir / "test.sh")], stdout=subprocess.PIPE, stderr=subprocess.STDOUT,
                                text=True, env=self.env, start_new_session=True)

    def summary(self, output):
        lines = output.splitlines()
        self.assertIn("=== Stages", lines, output)
        return lines[lines.index("=== Stages") + 1:]

    def test_a_failed_ctest_ends_with_every_stage_and_the_whole_time(self):
        run = self.start("exit 8\n")
        output, _ = run.communicate(timeout=DEADLINE)
        self.assertEqual(run.returncode, 1, output)
        lines = self.summary(output)
        self.assertEqual([line[:20].strip() for line in lines], STAGES + ["all"], output)
        for line in lines:
            self.assertRegex(line[20:], r"^ +\d+ s", line)
        self.assertTrue(lines[STAGES.index("ctest")].endswith("failed (8)"), output)

    def test_a_run_ended_inside_a_stage_names_it(self):
        started = self.dir / "ctest.started"
        run = self.start(f"touch {started}\nexec sleep {int(DEADLINE) * 2}\n")
        end = time.monotonic() + DEADLINE
        while not started.exists() and time.monotonic() < end and run.poll() is None:
            time.sleep(0.05)
        self.assertTrue(started.exists(), "the ctest stage did not start")
        # As a terminal's Ctrl+C or a CI job's limit does: the signal goes to the run's whole group.
        os.killpg(run.pid, signal.SIGTERM)
        output, _ = run.communicate(timeout=DEADLINE)
        lines = self.summary(output)
        self.assertEqual([line[:20].strip() for line in lines], STAGES[:STAGES.index("ctest") + 1] + ["all"], output)
        self.assertRegex(lines[-2], r"^ctest +\d+ s  stopped$", output)


if __name__ == "__main__":
    unittest.main()
