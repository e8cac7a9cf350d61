# Link rules of the macOS cross build (see macos-x86_64.cmake): Debian's clang drives ld64.lld.
# libc++ is linked statically: its symbols stay hidden inside the bundle, and the only dylib the
# bundle names is libSystem.
set(_link "${KESTLE_MACOS_LINK_DRIVER} -target x86_64-apple-macos${KESTLE_MACOS_MIN} -nostdlib -fuse-ld=lld")
set(_runtime_libs "\"${KESTLE_MACOS_RUNTIME}/lib/libc++.a\" \"${KESTLE_MACOS_RUNTIME}/lib/libc++abi.a\" \"${KESTLE_MACOS_RUNTIME}/lib/libSystem.tbd\"")
set(CMAKE_CXX_CREATE_SHARED_MODULE
    "${_link} <CMAKE_SHARED_MODULE_CREATE_CXX_FLAGS> <LINK_FLAGS> <OBJECTS> -o <TARGET> <LINK_LIBRARIES> ${_runtime_libs}")
