#!/usr/bin/env bash
# Screenshots of the serial-number choice and the batch picker with a few rows,
# under Xvfb with openbox: <build>/shots/Tserialinputout.png and Txzpc.png.
# Needs a build (TALLYRA_BUILD_DIR, default build/).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build="${TALLYRA_BUILD_DIR:-$root/build}"
out="${1:-$build/shots}"
mkdir -p "$out"
display=":$((90 + RANDOM % 9))"
Xvfb "$display" -screen 0 1024x700x24 >/dev/null 2>&1 &
xvfb=$!
trap 'kill "$wm" "$xvfb" 2>/dev/null || true' EXIT
sleep 1
DISPLAY=$display openbox >/dev/null 2>&1 &
wm=$!
sleep 1
export DISPLAY=$display QT_QPA_PLATFORM=xcb TALLYRA_TEST_ENGINE=sqlite TALLYRA_SHOTS="$out"
"$build/tests/shell_dbtest_serials" screenshot
"$build/tests/shell_dbtest_txzpc" screenshot
echo "screenshots in $out"
