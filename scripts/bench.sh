#!/usr/bin/env bash
# Builds and runs every benchmark on SQLite and on a throwaway PostgreSQL.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build="${TALLYRA_BUILD_DIR:-$root/build}"
"$root/scripts/setup.sh"
"$root/scripts/build.sh"
source "$root/scripts/pg.sh"
for b in "$build"/bench/bench_*; do
  [ -f "$b" ] && [ -x "$b" ] || continue
  for engine in sqlite pg; do
    echo "== $(basename "$b") on $engine"
    TALLYRA_TEST_ENGINE=$engine QT_QPA_PLATFORM=offscreen "$b"
  done
done
