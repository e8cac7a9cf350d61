# kestle_add_bundle_test(<name> SOURCES <files...> [LIBRARIES <targets...>])
#
# A GoogleTest program that drives the built Larkspan.vst3 as a host does: it is rebuilt after the
# bundle, finds it through KESTLE_LARKSPAN_BUNDLE, and includes from the project root.
function(kestle_add_bundle_test name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBRARIES" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_include_directories(${name} PRIVATE "${PROJECT_SOURCE_DIR}" "${CMAKE_CURRENT_SOURCE_DIR}")
  target_link_libraries(${name} PRIVATE kestle_hosting kestle_support ${ARG_LIBRARIES}
                        GTest::gtest_main)
  target_compile_definitions(${name} PRIVATE
    KESTLE_LARKSPAN_BUNDLE="$<TARGET_PROPERTY:Larkspan,KESTLE_BUNDLE_DIR>")
  add_dependencies(${name} Larkspan)
  gtest_discover_tests(${name})
endfunction()
