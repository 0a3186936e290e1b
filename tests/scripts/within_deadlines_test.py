#!/usr/bin/python3
"""tests/runner/within_deadlines.sh: a command passes its status through, and one still running
after five deadlines (whole or with a fraction) is stopped with what it started, and fails naming
the limit; one that ignores the signal is killed ten seconds later and says so; a deadline is
taken only as a plain decimal number of seconds above 0."""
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

    def run_past_the_limit(self, deadline, command):
        """Runs COMMAND, which prints the id of a child it waits for, under DEADLINE; checks the child
        is gone and gives the run and the seconds it took."""
        env = dict(os.environ, PIXOLEN_TEST_DEADLINE=deadline)
        started = time.monotonic()
        run = subprocess.run([str(SCRIPT), "sh", "-c", command], capture_output=True, text=True, env=env,
                             timeout=DEADLINE + 30)
        took = time.monotonic() - started
        child = int(run.stdout)
        end = time.monotonic() + DEADLINE
        while alive(child) and time.monotonic() < end:
            time.sleep(0.05)
        self.assertFalse(alive(child), "the command's own child still runs")
        return run, took

    def test_a_command_past_five_deadlines_is_stopped_with_its_children(self):
        # Deadlines of one second and of half a second, written both ways: limits of 5 and 2.5 s.
        for deadline, limit in (("1", "5"), ("0.5", "2.5"), (".5", "2.5")):
            with self.subTest(deadline=deadline):
                run, took = self.run_past_the_limit(deadline, "sleep 600 & echo $!; wait")
                self.assertGreaterEqual(took, float(limit))
                self.assertEqual(run.returncode, 124, run.stderr)
                self.assertIn(f"sh: still running after {limit} s, five deadlines of {deadline} s: stopped",
                              run.stderr)

    def test_a_command_that_ignores_the_signal_is_killed_ten_seconds_later(self):
        run, took = self.run_past_the_limit("0.2", "trap '' TERM; sleep 600 & echo $!; wait")
        self.assertGreaterEqual(took, 11)
        self.assertEqual(run.returncode, 137, run.stderr)
        self.assertIn("sh: still running after 1 s, five deadlines of 0.2 s, and 10 s after being told to stop: killed",
                      run.stderr)

    def run_under(self, deadline):
        return subprocess.run([str(SCRIPT), "sh", "-c", "echo ran"], capture_output=True, text=True,
                              env=dict(os.environ, PIXOLEN_TEST_DEADLINE=deadline), timeout=DEADLINE)

    def test_a_plain_decimal_deadline_is_taken(self):
        for deadline in ("5", "0.5", ".5", "12.25", "007"):
            with self.subTest(deadline=deadline):
                run = self.run_under(deadline)
                self.assertEqual((run.returncode, run.stdout, run.stderr), (0, "ran\n", ""))

    def test_a_deadline_that_is_no_plain_decimal_above_0_is_refused(self):
        # Before, awk read a number's leading digits, hexadecimal, exponents and "inf" (no limit).
        for deadline in ("5abc", "0x10", "inf", "1e3", "-1", "0", "0.0", " 5", "5.", "soon"):
            with self.subTest(deadline=deadline):
                run = self.run_under(deadline)
                self.assertEqual((run.returncode, run.stdout), (2, ""))
                self.assertIn(f"PIXOLEN_TEST_DEADLINE={deadline} is not a plain decimal number of seconds above 0",
                              run.stderr)

if __name__ == "__main__":
    unittest.main()
