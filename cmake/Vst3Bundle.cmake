# kestle_add_vst3_bundle(<target> BUNDLE_NAME <name> [IDENTIFIER <reverse.domain>] [VERSION <x.y.z>])
#
# Turns a MODULE library target into a VST 3 bundle in the build tree:
#   Linux:  <name>.vst3/Contents/x86_64-linux/<name>.so
#   macOS:  <name>.vst3/Contents/MacOS/<name> + Info.plist + PkgInfo
# and installs it to the per-user VST 3 folder (~/.vst3 or ~/Library/Audio/Plug-Ins/VST3), or to
# KESTLE_VST3_INSTALL_DIR when that is set, as the install component <name>, so that one bundle
# can be installed without the rest of the tree (cmake --install BUILD --component <name>).
set(_kestle_vst3_bundle_files "${CMAKE_CURRENT_LIST_DIR}")

function(kestle_add_vst3_bundle target)
  cmake_parse_arguments(ARG "" "BUNDLE_NAME;IDENTIFIER;VERSION" "" ${ARGN})
  if(NOT ARG_BUNDLE_NAME)
    set(ARG_BUNDLE_NAME "${target}")
  endif()
  if(NOT ARG_VERSION)
    set(ARG_VERSION "${PROJECT_VERSION}")
  endif()
  set(bundle_dir "${CMAKE_BINARY_DIR}/${ARG_BUNDLE_NAME}.vst3")

  if(APPLE)
    set(binary_dir "${bundle_dir}/Contents/MacOS")
    set(KESTLE_BUNDLE_NAME "${ARG_BUNDLE_NAME}")
    set(KESTLE_BUNDLE_IDENTIFIER "${ARG_IDENTIFIER}")
    set(KESTLE_BUNDLE_VERSION "${ARG_VERSION}")
    configure_file("${_kestle_vst3_bundle_files}/Info.plist.in" "${bundle_dir}/Contents/Info.plist" @ONLY)
    file(WRITE "${bundle_dir}/Contents/PkgInfo" "BNDL????")
    set_target_properties(${target} PROPERTIES PREFIX "" SUFFIX "")
  else()
    if(CMAKE_SYSTEM_PROCESSOR MATCHES "x86_64|AMD64|amd64")
      set(arch "x86_64-linux")
    else()
      set(arch "${CMAKE_SYSTEM_PROCESSOR}-linux")
    endif()
    set(binary_dir "${bundle_dir}/Contents/${arch}")
    set_target_properties(${target} PROPERTIES PREFIX "" SUFFIX ".so")
  endif()

  set_target_properties(${target} PROPERTIES
    OUTPUT_NAME "${ARG_BUNDLE_NAME}"
    LIBRARY_OUTPUT_DIRECTORY "${binary_dir}")
  set_property(TARGET ${target} PROPERTY KESTLE_BUNDLE_DIR "${bundle_dir}")

  if(DEFINED KESTLE_VST3_INSTALL_DIR)
    set(dest "${KESTLE_VST3_INSTALL_DIR}")
  elseif(APPLE)
    set(dest "$ENV{HOME}/Library/Audio/Plug-Ins/VST3")
  else()
    set(dest "$ENV{HOME}/.vst3")
  endif()
  install(DIRECTORY "${bundle_dir}" DESTINATION "${dest}" USE_SOURCE_PERMISSIONS
          COMPONENT "${ARG_BUNDLE_NAME}")
endfunction()
