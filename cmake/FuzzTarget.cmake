# kestle_add_fuzz_target(<name> SOURCES <files...> COVER <dirs...> LIBRARIES <targets...>)
#
# A libFuzzer program (clang only; never part of the test run). The .cpp files of every COVER
# directory (relative to the project root) are compiled into the program with the fuzzer's coverage
# instrumentation, so the fuzzer sees inside them; name there every library whose code the target
# means to explore, and list those libraries (or ones that depend on them) under LIBRARIES for
# their include paths and the rest of the link. Each COVER directory must hold exactly the sources
# of one library, so the program's own copies replace that library's archive members whole.
# Configure with -DKESTLE_SANITIZE=address,undefined to catch memory faults while fuzzing.
include_guard(GLOBAL)

# libFuzzer's runtime is built for the system's C++ library: off in a build with another one.
option(KESTLE_FUZZ_TARGETS "Build the libFuzzer targets (clang only)" ON)

function(kestle_add_fuzz_target name)
  if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang" OR NOT KESTLE_FUZZ_TARGETS)
    return()
  endif()
  cmake_parse_arguments(ARG "" "" "SOURCES;COVER;LIBRARIES" ${ARGN})
  set(covered "")
  foreach(dir IN LISTS ARG_COVER)
    file(GLOB found CONFIGURE_DEPENDS "${PROJECT_SOURCE_DIR}/${dir}/*.cpp")
    list(APPEND covered ${found})
  endforeach()
  add_executable(${name} ${ARG_SOURCES} ${covered})
  target_include_directories(${name} PRIVATE "${PROJECT_SOURCE_DIR}")
  target_compile_options(${name} PRIVATE -fsanitize=fuzzer)
  target_link_options(${name} PRIVATE -fsanitize=fuzzer)
  target_link_libraries(${name} PRIVATE ${ARG_LIBRARIES})
endfunction()
