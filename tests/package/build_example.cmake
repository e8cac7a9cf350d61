# Runs the steps of the example's README as written (its sh block), from the top of the source
# tree with WORK as the home folder: install the framework from the build tree, copy the example
# out of the tree, rename it, build it against the installed package and run its conformance test.
# A build tree other than the README's build/ is named in the install command instead.
file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}")

file(READ "${SOURCE_TREE}/examples/gain_pan/README.md" readme)
string(REGEX MATCH "```sh\n(.*)\n```" block "${readme}")
if(NOT block)
  message(FATAL_ERROR "no sh block in examples/gain_pan/README.md")
endif()
set(steps "${CMAKE_MATCH_1}")
string(REPLACE "cmake --install build " "cmake --install '${BUILD_TREE}' " steps "${steps}")
file(WRITE "${WORK}/steps.sh"
     "set -euxo pipefail\nexport CXX='${CXX}' CXXFLAGS='${CXXFLAGS}' LDFLAGS='${LDFLAGS}'\n${steps}\n")
execute_process(COMMAND "${CMAKE_COMMAND}" -E env "HOME=${WORK}" bash "${WORK}/steps.sh"
                WORKING_DIRECTORY "${SOURCE_TREE}" RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "the example's steps failed (${result}); see ${WORK}/steps.sh")
endif()
if(NOT EXISTS "${WORK}/my_delay/build/MyDelay.vst3")
  message(FATAL_ERROR "the example's steps made no MyDelay.vst3")
endif()
