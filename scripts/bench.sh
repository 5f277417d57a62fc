#!/usr/bin/env bash
# Builds and runs every benchmark on SQLite and on a throwaway PostgreSQL.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build="${TALLYRA_BUILD_DIR:-$root/build}"
"$root/scripts/setup.sh"
"$root/scripts/build.sh"
source "$root/scripts/pg.sh"
# A bench over its limit or target says so and the others still run; the
# machine's load goes with the figures.
uptime
missed=()
for b in "$build"/bench/bench_*; do
  [ -f "$b" ] && [ -x "$b" ] || continue
  for engine in sqlite pg; do
    echo "== $(basename "$b") on $engine"
    TALLYRA_TEST_ENGINE=$engine QT_QPA_PLATFORM=offscreen "$b" || missed+=("$(basename "$b") on $engine")
  done
done
uptime
if [ ${#missed[@]} -gt 0 ]; then
  printf 'missed: %s\n' "${missed[@]}"
  exit 1
fi
