#!/usr/bin/env bash
# Everything the tests need, from a fresh Debian 12 machine: dependencies, build, ctest.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${KESTLE_BUILD_DIR:-"$root/build"}
bash "$root/scripts/deps.sh"
bash "$root/scripts/build.sh" "$build" "$@"
ctest --test-dir "$build" --output-on-failure -j "$(nproc)"
