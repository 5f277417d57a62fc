#!/usr/bin/env bash
# Every file includes what it uses. The clang build gives most units a
# precompiled header of the Qt classes nearly all of them use, which hides a
# missing include; g++ builds without one and stops there. So each unit built
# on the precompiled header is compiled once more as the build compiles it,
# without the header, for its errors only (-fsyntax-only). The compiles go
# through the build's ccache: a unit unchanged since an earlier check is a
# cache hit, so only changed units cost a compile. A build without
# precompiled headers (g++) has nothing to check.
# Usage: check_includes.sh [build folder] (default build/ or
# TALLYRA_BUILD_DIR); needs a Ninja build folder that has been built.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build="${1:-${TALLYRA_BUILD_DIR:-$root/build}}"
if [ ! -f "$build/build.ninja" ]; then
  echo "check_includes: $build is no Ninja build folder; nothing checked"
  exit 0
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$build"
# One script per unit: its compile command without the precompiled header,
# the dependency file and the object.
{ ninja -t commands | grep -F -- '-Xclang -include-pch' || true; } |
  sed -E -e 's/ -Xclang -include-pch -Xclang [^ ]+ -Xclang -include -Xclang [^ ]+//' \
    -e 's/ -Winvalid-pch//' -e 's/ -MD -MT [^ ]+ -MF [^ ]+//' -e 's/ -o [^ ]+ -c / -fsyntax-only -c /' |
  awk -v dir="$work" '{ n++; f = dir "/" n ".sh"; print > f; close(f) }'
if grep -lF -- '-include-pch' "$work"/*.sh >/dev/null 2>&1; then
  echo "check_includes: a compile command keeps its precompiled header; the check needs mending"
  exit 1
fi
units=$(find "$work" -name '*.sh' | wc -l)
if [ "$units" -eq 0 ]; then
  echo "check_includes: no unit is built on a precompiled header; nothing checked"
  exit 0
fi
find "$work" -name '*.sh' -print0 |
  xargs -0 -P "$(nproc)" -n 1 sh -c 'sh "$1" >"${1%.sh}.log" 2>&1 || touch "${1%.sh}.failed"' check
failed=$(find "$work" -name '*.failed' | wc -l)
if [ "$failed" -gt 0 ]; then
  for f in "$work"/*.failed; do cat "${f%.failed}.log"; done
  echo "check_includes: $failed of $units units do not compile without the precompiled header:" \
    "each must include what it uses"
  exit 1
fi
echo "check_includes: $units units include what they use"
