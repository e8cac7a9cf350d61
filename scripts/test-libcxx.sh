#!/usr/bin/env bash
# The whole suite again, built with clang 14 and libc++ (the C++ library macOS has) instead of
# libstdc++, into build-libcxx/. Usage: scripts/test-libcxx.sh [extra cmake arguments...]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${KESTLE_LIBCXX_BUILD_DIR:-"$root/build-libcxx"}
bash "$root/scripts/deps.sh"
bash "$root/scripts/build.sh" "$build" \
  -DCMAKE_TOOLCHAIN_FILE="$root/cmake/toolchains/clang-libcxx.cmake" "$@"
ctest --test-dir "$build" --output-on-failure -j "$(nproc)"
