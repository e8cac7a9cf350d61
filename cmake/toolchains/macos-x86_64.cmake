# Cross build of the module for macOS x86-64 on Linux. zig 0.11 compiles (its clang, libc++ and the
# macOS 11 libc headers); Debian's clang drives LLVM's ld64.lld for the link, against zig's libc++
# archives and its libSystem stub. scripts/macos.sh installs the toolchain into KESTLE_ZIG_HOME.
set(CMAKE_SYSTEM_NAME Darwin)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(CMAKE_SYSTEM_VERSION 20.0)  # Darwin 20 is macOS 11

# The lowest deployment target zig 0.11 knows.
set(KESTLE_MACOS_MIN "11.0")

if(NOT KESTLE_ZIG_HOME)
  include("${CMAKE_CURRENT_LIST_DIR}/zig_home.cmake")
  set(KESTLE_ZIG_HOME "${KESTLE_ZIG_HOME_DEFAULT}")
endif()
# try_compile projects read this file again; they see the same toolchain through the environment.
set(ENV{KESTLE_ZIG_HOME} "${KESTLE_ZIG_HOME}")

set(_runtime "${KESTLE_ZIG_HOME}/macos-x86_64")
foreach(needed "${_runtime}/bin/cc" "${_runtime}/bin/c++" "${_runtime}/lib/libc++.a"
               "${_runtime}/lib/libc++abi.a" "${_runtime}/lib/libSystem.tbd")
  if(NOT EXISTS "${needed}")
    message(FATAL_ERROR "macOS toolchain incomplete: ${needed} is missing; run scripts/macos.sh, "
                        "which installs it into ${KESTLE_ZIG_HOME}")
  endif()
endforeach()
find_program(KESTLE_MACOS_LINK_DRIVER NAMES clang++-14 clang++ REQUIRED)
# The link driver runs lld-14's ld64.lld; found here to fail early when it is missing.
find_program(KESTLE_MACOS_LD NAMES ld64.lld-14 ld64.lld REQUIRED)
find_program(KESTLE_MACOS_AR NAMES llvm-ar-14 llvm-ar REQUIRED)
find_program(KESTLE_MACOS_RANLIB NAMES llvm-ranlib-14 llvm-ranlib REQUIRED)

set(CMAKE_C_COMPILER "${_runtime}/bin/cc")
set(CMAKE_CXX_COMPILER "${_runtime}/bin/c++")
set(CMAKE_ASM_COMPILER "${_runtime}/bin/cc")
set(CMAKE_AR "${KESTLE_MACOS_AR}")
set(CMAKE_RANLIB "${KESTLE_MACOS_RANLIB}")

# zig's own Mach-O linker knows neither -bundle nor an export list; ld64.lld does. CMake's Darwin
# platform sets the link rules after this file, so they are set again in a rules override.
set(KESTLE_MACOS_RUNTIME "${_runtime}")
set(CMAKE_USER_MAKE_RULES_OVERRIDE "${CMAKE_CURRENT_LIST_DIR}/macos-x86_64-link.cmake")

# Only the module: the tests, tools and the simulated platform run on the build machine.
set(KESTLE_MODULE_ONLY ON CACHE BOOL "Build only the module, without tests, tools and benchmarks" FORCE)

set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
