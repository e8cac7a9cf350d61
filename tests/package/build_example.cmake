# Installs the framework from BUILD_TREE into WORK/prefix, builds EXAMPLE there out of tree with
# find_package(Kestle), and runs the example's own tests. Fails at the first step that fails.
file(REMOVE_RECURSE "${WORK}")

function(step)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE result)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "failed (${result}): ${ARGN}")
  endif()
endfunction()

step("${CMAKE_COMMAND}" --install "${BUILD_TREE}" --component kestle --prefix "${WORK}/prefix")
step("${CMAKE_COMMAND}" -S "${EXAMPLE}" -B "${WORK}/build" -DCMAKE_CXX_COMPILER=${CXX}
     -DCMAKE_PREFIX_PATH=${WORK}/prefix -DKESTLE_VST3_INSTALL_DIR=${WORK}/vst3)
step("${CMAKE_COMMAND}" --build "${WORK}/build" -j 2)
step("${CMAKE_CTEST_COMMAND}" --test-dir "${WORK}/build" --output-on-failure)
