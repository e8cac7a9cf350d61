#!/bin/sh
# install.sh BUNDLE HOME: installs a Larkspan.vst3 into HOME/.vst3 for headless Ardour 7, which
# reads only the scanner's cache, and only when the cache is newer than the module.
set -e
H=$2
rm -rf "$H/.vst3/Larkspan.vst3" "$H/.cache/ardour7/vst"
mkdir -p "$H/.vst3"
cp -r "$1" "$H/.vst3/"
find "$H/.vst3/Larkspan.vst3" -exec touch -d '-2 min' {} +
HOME=$H LD_LIBRARY_PATH=/usr/lib/ardour7 /usr/lib/ardour7/ardour-vst3-scanner \
  -f "$H/.vst3/Larkspan.vst3" >/dev/null 2>&1
find "$H/.cache/ardour7/vst" -type f -exec touch {} +
