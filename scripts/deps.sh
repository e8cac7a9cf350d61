#!/usr/bin/env bash
# Installs the Debian packages that the build, the tests and the tools use, when they are missing.
# Idempotent: runs apt-get (and its update) only when something must be installed.
set -euo pipefail

packages=(
  build-essential cmake pkg-config            # build
  juce-modules-source-data                    # VST 3 interface headers (pluginterfaces/ only)
  libgtest-dev libgmock-dev                   # tests
  libbenchmark-dev                            # bench/
  libsndfile1-dev libcli11-dev libpng-dev     # kestle-host and the simulated platform
  clang libclang-rt-14-dev                    # sanitizer builds and fuzz targets
  locales                                     # locale sources: the German-locale tests generate one
  libc++-14-dev libc++abi-14-dev googletest   # the second suite, with clang and libc++
  lld-14 llvm-14 python3 file                 # the macOS cross build and its check
  libxcb1-dev libcairo2-dev                   # the X11 editor's headers (bound at run time, never linked)
  xvfb libxcb-xtest0-dev fonts-dejavu-core    # the X11 editor's tests: a display, XTest input, the font
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done
if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

if [ "$(id -u)" -eq 0 ]; then
  as_root=()
elif command -v sudo >/dev/null 2>&1; then
  # sudo resets the environment; env carries DEBIAN_FRONTEND through to apt-get.
  as_root=(sudo)
else
  echo "deps: these packages are missing and neither root nor sudo is available: ${missing[*]}" >&2
  exit 1
fi

echo "deps: installing ${missing[*]}" >&2
"${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update -qq
"${as_root[@]}" env DEBIAN_FRONTEND=noninteractive \
  apt-get install -y -qq --no-install-recommends "${missing[@]}"
