#!/usr/bin/env bash
# Installs what is missing, builds, and starts vendrik on the embedded engine.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build="${TALLYRA_BUILD_DIR:-$root/build}"
"$root/scripts/setup.sh"
"$root/scripts/build.sh"
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && [ -z "${QT_QPA_PLATFORM:-}" ]; then
  echo "No display found: starting on a virtual display (xvfb-run)."
  exec xvfb-run -a -s "-screen 0 1600x1000x24" "$build/bin/vendrik"
fi
exec "$build/bin/vendrik"
