#!/bin/sh
# CTest's entry of one test of a GoogleTest program: prints what the test printed when its shard
# ran (tests/runner/run_shard.py) and ends as the test did: 0 passed, 77 skipped, 1 failed.
# Usage: report.sh RESULTS INDEX PROGRAM
results=$1
index=$2
program=$3
for status in passed skipped failed; do
  record="$results/$index.$status"
  [ -e "$record" ] || continue
  if [ "$program" -nt "$record" ]; then
    echo "The result was recorded before $program was built again: run the test's shard too."
    exit 1
  fi
  cat "$record"
  case $status in
    passed) exit 0 ;;
    skipped) exit 77 ;;
    *) exit 1 ;;
  esac
done
echo "No result is recorded: the test's shard did not run it (see the shard's entry)."
exit 1
