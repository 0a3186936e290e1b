#!/usr/bin/env bash
# Installs what the tests need, builds with AddressSanitizer and UBSan and runs every test, then
# the IO component's worker threads under ThreadSanitizer, also when tests failed before. Says how
# long each stage took; exits non-zero when anything failed.
set -euo pipefail
cd "$(dirname "$0")"

took=()
failed=0
# The stage running now and when it began, for a run that ends inside it.
running=
running_since=0
# stage NAME COMMAND...: runs a stage and notes its time and whether it failed.
stage() {
  local name=$1 start=$SECONDS status=0
  shift
  running=$name running_since=$start
  echo "=== $name"
  "$@" || status=$?
  running=
  local line
  line=$(printf '%-20s %5d s' "$name" $((SECONDS - start)))
  [ "$status" -eq 0 ] || { line+="  failed ($status)"; failed=1; }
  took+=("$line")
  echo "=== $line"
  return "$status"
}
# The last lines of every run, also one that a failed stage or a signal ends: each stage's time,
# the stage the run ended in, and the whole run's time.
summary() {
  [ -z "$running" ] || took+=("$(printf '%-20s %5d s  stopped' "$running" $((SECONDS - running_since)))")
  echo "=== Stages"
  printf '%s\n' "${took[@]}"
  printf '%-20s %5d s\n' "all" "$SECONDS"
}
trap summary EXIT

# Without these nothing else can run.
stage "deps" scripts/deps.sh build test
# Includes must run downward before anything is compiled.
stage "layering" scripts/check-layers.py
# Every path the README and docs/ name must be in the tree; a stale page stops no build.
stage "doc paths" scripts/check-doc-paths.py || true
build=build/test
stage "configure" cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DPIXOLEN_SANITIZE=ON \
  -DPIXOLEN_TESTS=ON -DPIXOLEN_BENCHMARKS=ON
stage "build" cmake --build "$build"
# The benchmarks are only compiled here (bench/run.sh measures them in a release build).
stage "bench compile" cmake --build "$build" --target bench

# From here on a failure is noted and the next stage still runs. Every wait of the run has one
# deadline, measured now (tests/runner/deadline.sh).
. tests/runner/deadline.sh
echo "Deadline of every wait in the tests: $PIXOLEN_TEST_DEADLINE s"
stage "ctest" ctest --test-dir "$build" --output-on-failure --no-tests=error -j "$(nproc)" || true
# The IO component's worker threads once more under ThreadSanitizer: a second, small build of
# the engine and its IO tests only.
tsan=build/tsan
if stage "tsan configure" cmake -S . -B "$tsan" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DPIXOLEN_TSAN=ON &&
  stage "tsan build" cmake --build "$tsan" --target engine_io_tests; then
  TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1" stage "tsan run" "$tsan/tests/engine/engine_io_tests" || true
fi
exit "$failed"
