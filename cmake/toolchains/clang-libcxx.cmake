# Linux build with clang 14 and LLVM's libc++ instead of libstdc++, the C++ library macOS has:
# the whole suite runs against it. GoogleTest is built from Debian's sources (googletest) with the
# same library; benchmarks and fuzz targets stay out (Google Benchmark and libFuzzer's runtime are
# built for libstdc++).
set(CMAKE_C_COMPILER clang-14)
set(CMAKE_CXX_COMPILER clang++-14)
set(CMAKE_CXX_FLAGS_INIT "-stdlib=libc++")
foreach(kind EXE SHARED MODULE)
  set(CMAKE_${kind}_LINKER_FLAGS_INIT "-stdlib=libc++")
endforeach()
set(KESTLE_GTEST_SOURCES "/usr/src/googletest" CACHE PATH "GoogleTest sources to build instead of the installed one")
set(CMAKE_DISABLE_FIND_PACKAGE_benchmark ON)
set(KESTLE_FUZZ_TARGETS OFF CACHE BOOL "Build the libFuzzer targets (clang only)")
