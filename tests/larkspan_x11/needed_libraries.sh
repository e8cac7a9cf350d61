#!/bin/sh
# The module names only the C and C++ runtimes as its libraries (libunwind is part of LLVM's, with
# libc++): X and cairo are bound at run time.
set -eu
module="$1"
needed=$(readelf -d "$module" | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p')
status=0
for lib in $needed; do
  case "$lib" in
    libc.so.* | libm.so.* | libstdc++.so.* | libc++.so.* | libc++abi.so.* | libunwind.so.* | \
      libgcc_s.so.* | ld-linux-*.so.* | libdl.so.* | libpthread.so.*) ;;
    *) echo "the module links $lib" >&2; status=1 ;;
  esac
done
[ -n "$needed" ] || { echo "no NEEDED entries read from $module" >&2; exit 1; }
exit $status
