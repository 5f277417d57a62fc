#!/usr/bin/env bash
# Configures and builds everything into build/ (or TALLYRA_BUILD_DIR).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build="${TALLYRA_BUILD_DIR:-$root/build}"
args=(-DCMAKE_BUILD_TYPE=RelWithDebInfo)
# A new build folder gets Ninja and clang when they are installed: together
# they build the suite in well under half the time of make and g++. A folder
# configured before keeps what it has.
if [ ! -f "$build/CMakeCache.txt" ]; then
  if command -v ninja >/dev/null; then args+=(-G Ninja); fi
  if command -v clang++ >/dev/null; then args+=(-DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++); fi
fi
cmake -S "$root" -B "$build" "${args[@]}" >/dev/null
cmake --build "$build" -j"$(nproc)"
