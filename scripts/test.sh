#!/usr/bin/env bash
# Installs what is missing, builds, checks that every file includes what it
# uses, starts a throwaway PostgreSQL cluster on 127.0.0.1 and runs every test
# on SQLite and on PostgreSQL.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build="${TALLYRA_BUILD_DIR:-$root/build}"
"$root/scripts/setup.sh"
"$root/scripts/build.sh"
# What the precompiled headers hide from this build stops a g++ build.
"$root/scripts/check_includes.sh" "$build"
source "$root/scripts/pg.sh"
cd "$build"
ctest --output-on-failure -j"$(nproc)" "$@"
