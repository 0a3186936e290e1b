#!/usr/bin/env bash
# Builds the fuzz targets, then fuzzes every target (or those named) for SECONDS each on a copy
# of its seed corpus, FUZZ_PARALLEL of them at once (3 unless set), with the limits of the
# corpus replay, the dictionaries of its formats and the project's leak suppressions. Prints
#   target | executions | per second | coverage | findings
# keeps each finding's input under build/fuzz/findings/TARGET/ (counting this run's only) and
# exits non-zero on a finding.
#
#   fuzz/run.sh 60                 # every target, one minute each
#   fuzz/run.sh 600 jpeg psd_fuzz  # named with or without the _fuzz suffix
#
# A finding replays in this build (build/fuzz/fuzz/TARGET FILE), or under gcc's sanitizers in
# the test build, which makes no libFuzzer programs but a replay program per target that runs
# the same entry point over the files or folders it is given, with the same limits:
#   cmake --build build/test --target TARGET_replay
#   build/test/fuzz/TARGET_replay -rss_limit_mb=2048 -timeout=10 build/fuzz/findings/TARGET/FILE
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)

if [ $# -lt 1 ] || ! [[ $1 =~ ^[1-9][0-9]*$ ]]; then
  echo "usage: fuzz/run.sh SECONDS [TARGET...]" >&2
  exit 2
fi
seconds=$1
shift
parallel=${FUZZ_PARALLEL:-3}

fuzz/build.sh
build=$root/build/fuzz
manifests=$build/fuzz-targets

targets=()
if [ $# -eq 0 ]; then
  for m in "$manifests"/*; do targets+=("$(basename "$m")"); done
else
  for t in "$@"; do
    name=${t%_fuzz}_fuzz
    if [ ! -f "$manifests/$name" ]; then
      echo "no fuzz target $t (known: $(ls "$manifests" | tr '\n' ' '))" >&2
      exit 2
    fi
    targets+=("$name")
  done
fi

export LSAN_OPTIONS="suppressions=$root/tests/lsan.supp"

# One target: a fresh copy of its corpus, findings kept apart, the log beside them.
run_target() {
  local name=$1 program corpus dicts limits
  # shellcheck disable=SC1090
  source "$manifests/$name"
  local work=$build/runs/$name findings=$build/findings/$name
  rm -rf "$work"
  mkdir -p "$work/corpus" "$findings"
  touch "$work/started"
  cp -r "$corpus"/. "$work/corpus/"
  local args=(-max_total_time="$seconds" -print_final_stats=1 -artifact_prefix="$findings/")
  # shellcheck disable=SC2206
  args+=($limits)
  if [ -n "$dicts" ]; then
    # shellcheck disable=SC2086
    cat $dicts >"$work/dict"
    args+=(-dict="$work/dict")
  fi
  local status=0
  "$program" "${args[@]}" "$work/corpus" >"$work/log" 2>&1 || status=$?
  echo "$status" >"$work/status"
}

pids=()
for name in "${targets[@]}"; do
  while [ "$(jobs -rp | wc -l)" -ge "$parallel" ]; do wait -n || true; done
  echo "fuzzing $name for ${seconds}s"
  run_target "$name" &
  pids+=($!)
done
wait "${pids[@]}" || true

failed=0
printf '\n%-26s | %12s | %10s | %8s | %s\n' target executions "per second" coverage findings
printf '%s\n' "---------------------------+--------------+------------+----------+---------"
for name in "${targets[@]}"; do
  work=$build/runs/$name
  log=$work/log
  execs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)
  rate=$(sed -n 's/^stat::average_exec_per_sec: *//p' "$log" | tail -1)
  cov=$(grep -o 'cov: [0-9]*' "$log" | tail -1 | cut -d' ' -f2)
  found=$(find "$build/findings/$name" -type f -newer "$work/started" | wc -l)
  status=$(cat "$work/status")
  # A target that stopped without leaving an input (a crash in start-up) is a finding too.
  if [ "$status" != 0 ] && [ "$found" = 0 ]; then found="exit $status"; fi
  [ "$found" != 0 ] && failed=1
  printf '%-26s | %12s | %10s | %8s | %s\n' "$name" "${execs:--}" "${rate:--}" "${cov:--}" "$found"
done
if [ "$failed" = 1 ]; then
  echo
  echo "Findings are under build/fuzz/findings/; logs under build/fuzz/runs/TARGET/log."
  echo "Reproduce one with: build/fuzz/fuzz/TARGET build/fuzz/findings/TARGET/FILE"
  echo "or in the sanitized test build: cmake --build build/test --target TARGET_replay, then"
  echo "  build/test/fuzz/TARGET_replay -rss_limit_mb=2048 -timeout=10 build/fuzz/findings/TARGET/FILE"
fi
exit "$failed"
