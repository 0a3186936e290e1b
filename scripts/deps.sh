#!/usr/bin/env bash
# Installs the missing Debian packages of the lists named: `scripts/deps.sh build` what the
# release build and the viewer need (deps/build-packages.txt), `scripts/deps.sh build test` also
# what the tests, benchmarks and fuzzers add (deps/test-packages.txt).
# Run by every build script; apt-get update runs only when something is missing, through sudo
# when not root.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"

if [ $# -eq 0 ]; then
  echo "usage: scripts/deps.sh build [test]" >&2
  exit 2
fi
wanted=()
for name in "$@"; do
  list="$here/deps/$name-packages.txt"
  if [ ! -f "$list" ]; then
    echo "scripts/deps.sh: there is no package list $list" >&2
    exit 2
  fi
  mapfile -t -O "${#wanted[@]}" wanted < <(sed -e 's/#.*//' -e 's/[[:space:]]//g' "$list" | grep -v '^$')
done
missing=()
for p in "${wanted[@]}"; do
  status=$(dpkg-query -W -f='${db:Status-Status}' "$p" 2>/dev/null || true)
  [ "$status" = "installed" ] || missing+=("$p")
done
if [ "${#missing[@]}" -gt 0 ]; then
  echo "Installing missing packages: ${missing[*]}"
  sudo=""
  [ "$(id -u)" -eq 0 ] || sudo="sudo"
  export DEBIAN_FRONTEND=noninteractive
  $sudo apt-get update -q
  $sudo apt-get install -y -q --no-install-recommends "${missing[@]}"
fi
