#!/usr/bin/python3
"""tests/runner/within_deadlines.sh: a command passes its status through, and one still running
after five deadlines is stopped with what it started, and fails naming the limit."""
import os
import subprocess
import time
import unittest
from pathlib import Path

SCRIPT = Path(__file__).resolve().parents[1] / "runner" / "within_deadlines.sh"
DEADLINE = float(os.environ.get("PIXOLEN_TEST_DEADLINE") or 60)


def alive(pid):
    try:
        with open(f"/proc/{pid}/stat") as stat:
            return stat.read().rsplit(")", 1)[1].split()[0] != "Z"
    except FileNotFoundError:
        return False


class WithinDeadlines(unittest.TestCase):
    def test_a_command_in_time_keeps_its_status(self):
        run = subprocess.run([str(SCRIPT), "sh", "-c", "echo out; exit 3"], capture_output=True, text=True,
                             timeout=DEADLINE)
        self.assertEqual((run.returncode, run.stdout, run.stderr), (3, "out\n", ""))

    def test_a_command_past_five_deadlines_is_stopped_with_its_children(self):
        # A deadline of one second: the limit is five.
        env = dict(os.environ, PIXOLEN_TEST_DEADLINE="1")
        started = time.monotonic()
        run = subprocess.run([str(SCRIPT), "sh", "-c", "sleep 600 & echo $!; wait"], capture_output=True,
                             text=True, env=env, timeout=DEADLINE + 20)
        self.assertGreaterEqual(time.monotonic() - started, 5)
        self.assertEqual(run.returncode, 124, run.stderr)
        self.assertIn("sh: still running after 5 s, five deadlines of 1 s: stopped", run.stderr)
        child = int(run.stdout)
        end = time.monotonic() + DEADLINE
        while alive(child) and time.monotonic() < end:
            time.sleep(0.05)
        self.assertFalse(alive(child), "the command's own child still runs")


if __name__ == "__main__":
    unittest.main()
