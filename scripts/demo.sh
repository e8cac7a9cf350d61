#!/usr/bin/env bash
# The main job, from a fresh Debian 12 machine: dependencies, the build, and the Larkspan.vst3
# bundle installed into the per-user VST 3 folder (~/.vst3 on Linux, ~/Library/Audio/Plug-Ins/VST3
# on macOS) where hosts find it.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${KESTLE_BUILD_DIR:-"$root/build"}
bash "$root/scripts/deps.sh"
bash "$root/scripts/build.sh" "$build"
echo "built into $build"
cmake --install "$build" >/dev/null
bundle=$(sed -n 's|^\(.*/Larkspan\.vst3\)/.*|\1|p' "$build/install_manifest.txt" | head -n 1)
echo "installed ${bundle:?Larkspan.vst3 was not installed}"
