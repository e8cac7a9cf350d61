#!/usr/bin/env bash
# The main job, from a fresh Debian 12 machine: dependencies and the build.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${KESTLE_BUILD_DIR:-"$root/build"}
bash "$root/scripts/deps.sh"
bash "$root/scripts/build.sh" "$build"
echo "built into $build"
