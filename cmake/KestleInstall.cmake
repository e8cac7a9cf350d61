# Installing the framework for plug-ins built outside this tree: the libraries a module links,
# their headers, kestle_add_vst3_bundle, kestle_add_conformance_test with its program, and the
# CMake package that find_package(Kestle) reads. All of it is the install component "kestle":
#   cmake --install build --component kestle --prefix PREFIX
include(CMakePackageConfigHelpers)

set(_kestle_package_dir "${CMAKE_INSTALL_LIBDIR}/cmake/Kestle")
# Everything Kestle::module reaches, and the macOS host view container an editor opens.
set(_kestle_libraries
  vst3_headers kestle_vst3_iids kestle_support kestle_platform kestle_uitimer kestle_cocoa
  kestle_vst3 kestle_abi_host kestle_abi_view kestle_abi_component kestle_abi_factory
  kestle_param kestle_bus kestle_midi kestle_process kestle_state kestle_plugin kestle_editor
  kestle_core_boundary kestle_core_notes kestle_core_component kestle_core_view
  kestle_core_registration kestle_core_bridge kestle_module)

foreach(lib IN LISTS _kestle_libraries)
  # Kestle::support rather than Kestle::kestle_support.
  string(REGEX REPLACE "^kestle_" "" exported "${lib}")
  set_target_properties(${lib} PROPERTIES EXPORT_NAME "${exported}")
  # In the tree the headers are read where they lie; installed, from include/kestle.
  get_target_property(dirs ${lib} INTERFACE_INCLUDE_DIRECTORIES)
  if(dirs STREQUAL "${PROJECT_SOURCE_DIR}/src")
    set_target_properties(${lib} PROPERTIES
      INTERFACE_INCLUDE_DIRECTORIES "$<BUILD_INTERFACE:${PROJECT_SOURCE_DIR}/src>")
  endif()
endforeach()
set_target_properties(kestle_conformance PROPERTIES EXPORT_NAME conformance)

install(TARGETS ${_kestle_libraries} kestle_conformance EXPORT KestleTargets COMPONENT kestle
        ARCHIVE DESTINATION "${CMAKE_INSTALL_LIBDIR}"
        RUNTIME DESTINATION "${CMAKE_INSTALL_BINDIR}"
        INCLUDES DESTINATION "${CMAKE_INSTALL_INCLUDEDIR}/kestle")
install(DIRECTORY "${PROJECT_SOURCE_DIR}/src/" DESTINATION "${CMAKE_INSTALL_INCLUDEDIR}/kestle"
        COMPONENT kestle FILES_MATCHING PATTERN "*.h")
install(EXPORT KestleTargets NAMESPACE Kestle:: DESTINATION "${_kestle_package_dir}" COMPONENT kestle)

configure_package_config_file("${PROJECT_SOURCE_DIR}/cmake/KestleConfig.cmake.in"
  "${CMAKE_BINARY_DIR}/KestleConfig.cmake" INSTALL_DESTINATION "${_kestle_package_dir}")
write_basic_package_version_file("${CMAKE_BINARY_DIR}/KestleConfigVersion.cmake"
  VERSION "${PROJECT_VERSION}" COMPATIBILITY SameMinorVersion)
install(FILES "${CMAKE_BINARY_DIR}/KestleConfig.cmake" "${CMAKE_BINARY_DIR}/KestleConfigVersion.cmake"
              "${PROJECT_SOURCE_DIR}/cmake/Vst3Bundle.cmake" "${PROJECT_SOURCE_DIR}/cmake/Info.plist.in"
              "${PROJECT_SOURCE_DIR}/cmake/KestleConformance.cmake"
              "${PROJECT_SOURCE_DIR}/src/module/exports.map"
        DESTINATION "${_kestle_package_dir}" COMPONENT kestle)
