#!/usr/bin/python3
"""Runs a shard of a GoogleTest program in as few processes as it can and records each test's
result for CTest's entry of that test (tests/runner/report.sh prints it).

Usage: run_shard.py LIST RESULTS PROGRAM

LIST names the shard's tests, one a line, in the program's order. The program runs them all at
once; its output (standard output and error together) is cut at GoogleTest's lines that start
and end a test, and each test's part goes to RESULTS/INDEX.passed, .failed or .skipped, INDEX
being the test's line in LIST (0 first).

- A test that ends the process (a crash, a sanitizer's report) is the one that was running: it
  fails with what it printed, and the program starts again on the tests after it.
- A test that runs longer than three times the suite's deadline (tests/runner/deadline.sh) is
  stopped with SIGABRT, which the sanitizers answer with its stack, and fails.
- A process that fails after its last test (LeakSanitizer's report at exit) runs each of its
  tests again alone: each that fails alone so fails with that output. When none does, the shard
  itself fails with the report.

The exit status is 0 when every test's result is recorded, whatever the results.
"""
import os
import re
import selectors
import signal
import subprocess
import sys
import time
from collections import Counter
from pathlib import Path

RUN = re.compile(r"^\[ RUN      \] (\S+)$")
END = re.compile(r"^\[ +(OK|FAILED|SKIPPED) +\] ([^\s,]+)")
STATUS = {"OK": "passed", "FAILED": "failed", "SKIPPED": "skipped"}
# A stopped test gets this long to print its stack before it is killed.
GRACE_SECONDS = 10
# The sanitizers end a process with their own status, which no test's result gives, and a stopped
# test's SIGABRT prints its stack.
SANITIZER_STATUS = 23


def with_options(variable, *options):
    return ":".join(filter(None, [os.environ.get(variable), *options]))


SANITIZER_OPTIONS = dict(ASAN_OPTIONS=with_options("ASAN_OPTIONS", f"exitcode={SANITIZER_STATUS}", "handle_abort=1"),
                         UBSAN_OPTIONS=with_options("UBSAN_OPTIONS", f"exitcode={SANITIZER_STATUS}"))


def suite_deadline():
    """The suite's deadline in seconds, measured once for the whole shard."""
    if not os.environ.get("PIXOLEN_TEST_DEADLINE"):
        rule = Path(__file__).with_name("deadline.sh")
        os.environ["PIXOLEN_TEST_DEADLINE"] = subprocess.run(
            ["/bin/sh", str(rule)], capture_output=True, text=True, check=True).stdout.strip()
    return float(os.environ["PIXOLEN_TEST_DEADLINE"])


def kill_session(process):
    """Kills what is left of the program's session. Called only while the program is not yet
    collected, so that its number, which names the session, is still its own."""
    try:
        os.killpg(process.pid, signal.SIGKILL)
    except ProcessLookupError:
        pass


def ended(process):
    """Whether the program has ended, leaving it to be collected."""
    return os.waitid(os.P_PID, process.pid, os.WEXITED | os.WNOHANG | os.WNOWAIT) is not None


class Run:
    """One process of the program over some tests: what each test printed and how it ended."""

    def __init__(self, program, tests, limit):
        self.ended = {}          # test -> (status, output)
        self.running = None      # the test that started last and has not ended
        self.running_output = []
        self.before = []         # what came before the first test
        self.after = []          # what came after the test that ended last
        self.stopped = False     # the running test was stopped at the limit
        self.status = self._run(program, tests, limit)

    def _line(self, line):
        text = line.rstrip("\n")
        if self.running is None:
            started = RUN.match(text)
            if started:
                self.running = started.group(1)
                self.running_output = [line]
                self.after = []
            else:
                (self.after if self.ended else self.before).append(line)
            return
        self.running_output.append(line)
        ended = END.match(text)
        if ended and ended.group(2) == self.running:
            self.ended[self.running] = (STATUS[ended.group(1)], "".join(self.running_output))
            self.running = None

    def _run(self, program, tests, limit):
        # A session of its own, so that what a stopped test started goes with it. The environment is
        # taken now: it holds the deadline measured for the shard.
        process = subprocess.Popen([program, "--gtest_filter=" + ":".join(tests)], stdout=subprocess.PIPE,
                                   stderr=subprocess.STDOUT, start_new_session=True,
                                   env=dict(os.environ, **SANITIZER_OPTIONS))
        selector = selectors.DefaultSelector()
        selector.register(process.stdout, selectors.EVENT_READ)
        pending = b""
        # The time since the last test started or ended is held to the limit.
        since, current = time.monotonic(), None
        killed_at = None
        reading = True
        while True:
            if self.running != current:
                since, current = time.monotonic(), self.running
            now = time.monotonic()
            if killed_at is None and now - since > limit:
                self.stopped = True
                self._note(f"\n*** {current or 'the program'} still ran after {limit:.0f} s: stopped\n")
                os.kill(process.pid, signal.SIGABRT)
                killed_at = now
            if killed_at is not None and now - killed_at > GRACE_SECONDS:
                kill_session(process)
            if reading and selector.select(timeout=0.5):
                chunk = os.read(process.stdout.fileno(), 65536)
                if chunk:
                    pending += chunk
                    *lines, pending = pending.split(b"\n")
                    for line in lines:
                        self._line(line.decode("utf-8", "replace") + "\n")
                else:
                    selector.unregister(process.stdout)
                    reading = False
                continue
            # Ended, though something it started may hold the pipe open.
            if ended(process):
                break
            if not reading:
                time.sleep(0.1)
        # What it started and left behind goes too, before the program is collected.
        kill_session(process)
        status = process.wait()
        self._drain(process, pending)
        process.stdout.close()
        return status

    def _drain(self, process, pending):
        os.set_blocking(process.stdout.fileno(), False)
        try:
            while chunk := os.read(process.stdout.fileno(), 65536):
                pending += chunk
        except BlockingIOError:
            pass
        for line in pending.decode("utf-8", "replace").splitlines(keepends=True):
            self._line(line if line.endswith("\n") else line + "\n")

    def _note(self, text):
        (self.running_output if self.running else self.after).append(text)

    def end_status(self):
        """How the process ended, in words."""
        if self.status < 0:
            return f"killed by signal {-self.status} ({signal.Signals(-self.status).name})"
        return f"exit status {self.status}"


def run_tests(program, tests, results, limit):
    """Runs tests, starting the program again after a test that ended it, and notes every result
    in results (test -> (status, output)). Returns the tests whose process ended inside a later
    test, so that no check at exit (LeakSanitizer's) covered them, and what no test could be
    blamed for."""
    remaining = list(tests)
    unchecked, unblamed = [], []
    while remaining:
        run = Run(program, remaining, limit)
        results.update(run.ended)
        done = set(run.ended)
        if run.running is not None:
            # The process ended inside a test: that test is to blame.
            what = "stopped" if run.stopped else "ended the program"
            results[run.running] = ("failed", "".join(run.running_output) +
                                    f"\n*** {run.running} {what}: {run.end_status()}\n")
            done.add(run.running)
            unchecked += list(run.ended)
        elif not run.ended:
            # Not one test started: the program cannot run these.
            for name in remaining:
                results[name] = ("failed", "".join(run.before + run.after) +
                                 f"\n*** the program ran no test ({run.end_status()})\n")
            return [], unblamed
        elif run.status != expected_status(run.ended):
            # Something after the last test failed the process: find the test that causes it.
            unblamed += blame_exit(program, list(run.ended), run, results, limit)
        remaining = [name for name in remaining if name not in done]
    return unchecked, unblamed


def expected_status(ended):
    """GoogleTest's exit status for these results."""
    return 1 if any(status == "failed" for status, _ in ended.values()) else 0


def blame_exit(program, names, whole, results, limit):
    """Runs each of names alone; those whose process fails alone fail with its output."""
    blamed = False
    for name in names:
        alone = Run(program, [name], limit)
        if alone.running is None and name in alone.ended and alone.status == expected_status(alone.ended):
            continue
        blamed = True
        output = alone.ended[name][1] if name in alone.ended else "".join(alone.running_output)
        results[name] = ("failed", output + "".join(alone.after) +
                         f"\n*** run alone, {name} failed the program after its end: {alone.end_status()}\n")
    if blamed:
        return []
    return ["".join(whole.after) + f"\n*** the program failed after its tests ({whole.end_status()}),"
            " and none of them does so alone\n"]


def run_shard(program, tests, limit):
    """Every test's status and output, and what no test could be blamed for, if anything."""
    results = {}
    unchecked, unblamed = run_tests(program, tests, results, limit)
    if unchecked:
        # Once more in one process, for the check at its exit. A test that failed the first time
        # keeps that failure; one that fails now fails.
        first = {name: results[name] for name in unchecked}
        unblamed += run_tests(program, unchecked, results, limit)[1]
        results.update((name, result) for name, result in first.items() if result[0] == "failed")
    for name in tests:
        results.setdefault(name, ("failed", f"*** {name} was not run by the program\n"))
    return results, unblamed


def main():
    if len(sys.argv) != 4:
        sys.exit(__doc__)
    tests = [line for line in Path(sys.argv[1]).read_text().splitlines() if line]
    results = Path(sys.argv[2])
    program = sys.argv[3]
    results.mkdir(parents=True, exist_ok=True)
    for old in results.iterdir():
        old.unlink()
    limit = 3 * suite_deadline()
    outcome, unblamed = run_shard(program, tests, limit)
    for index, name in enumerate(tests):
        status, output = outcome[name]
        (results / f"{index}.{status}").write_text(output)
    counts = Counter(outcome[name][0] for name in tests)
    print(f"{Path(program).name}: {len(tests)} tests, " + ", ".join(f"{counts[s]} {s}" for s in STATUS.values()))
    for text in unblamed:
        print(text, end="")
    sys.exit(1 if unblamed else 0)


if __name__ == "__main__":
    main()
