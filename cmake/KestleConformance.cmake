# kestle_add_conformance_test(<target>)
#
# Adds the test <target>.Conformance: kestle-conformance run on the target's bundle (made by
# kestle_add_vst3_bundle), checking what every host expects of a module built on Kestle.
function(kestle_add_conformance_test target)
  add_test(NAME ${target}.Conformance
           COMMAND Kestle::conformance "$<TARGET_PROPERTY:${target},KESTLE_BUNDLE_DIR>")
endfunction()
