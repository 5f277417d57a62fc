#!/usr/bin/env bash
# Screenshots of the region list and the goods-category picker on a virtual
# display with a window manager: shots/masterdata/*.png.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build="${TALLYRA_BUILD_DIR:-$root/build}"
out="$root/shots/masterdata"
mkdir -p "$out"
display=":$((90 + RANDOM % 9))"
Xvfb "$display" -screen 0 1280x800x24 >/dev/null 2>&1 &
xvfb=$!
sleep 1
DISPLAY="$display" openbox >/dev/null 2>&1 &
wm=$!
trap 'kill $wm $xvfb 2>/dev/null || true' EXIT
sleep 1
DISPLAY="$display" QT_QPA_PLATFORM=xcb TALLYRA_TEST_ENGINE=sqlite TALLYRA_SHOTS="$out" \
  "$build/tests/masterdata_dbtest_pickers" screenshots
ls -l "$out"
