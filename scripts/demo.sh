#!/usr/bin/env bash
# The main job, from a fresh Debian 12 machine: dependencies, the build, the Larkspan.vst3
# bundle installed into the per-user VST 3 folder (~/.vst3 on Linux, ~/Library/Audio/Plug-Ins/VST3
# on macOS) where hosts find it, kestle-host installed into ~/.local/bin, and a demo rendered
# through Quillon with kestle-host.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${KESTLE_BUILD_DIR:-"$root/build"}
bash "$root/scripts/deps.sh"
bash "$root/scripts/build.sh" "$build"
echo "built into $build"
# Only the bundle: the build tree also installs the example's bundle and the framework's package
# (into /usr/local, which a user without root cannot write).
cmake --install "$build" --component Larkspan >/dev/null
bundle=$(sed -n 's|^\(.*/Larkspan\.vst3\)/.*|\1|p' "$build/install_manifest_Larkspan.txt" | head -n 1)
echo "installed ${bundle:?Larkspan.vst3 was not installed}"

# The command-line host, per user like the bundle: ~/.local/bin, which Debian's login profile puts
# on PATH once the folder exists.
bin="$HOME/.local/bin"
mkdir -p "$bin"
host="$bin/kestle-host"
install -m 755 "$build/tools/kestle-host/kestle-host" "$host"
echo "installed $host"

# A short demo through Quillon: clicks and a sine burst, delayed by the longest delay, wet at
# half level over the full dry signal.
demo="$build/demo"
mkdir -p "$demo"
"$host" signal "$demo/input.wav"
"$host" render "$bundle" --class Quillon -i "$demo/input.wav" -o "$demo/quillon.wav" \
  --set "Delay Length=1000" --set "Wet Mix=50" --set "Dry Mix=100"
"$host" snapshot "$bundle" --class Quillon -o "$demo/editor.png" \
  --set "Delay Length=1000" --set "Wet Mix=50" --set "Dry Mix=100" --focus 0
echo
"$host" info "$bundle"
echo
echo "demo input:  $demo/input.wav"
echo "demo output: $demo/quillon.wav (Quillon: 100 ms echoes at half level over the dry signal)"
echo "editor:      $demo/editor.png (Quillon's editor with those settings)"
