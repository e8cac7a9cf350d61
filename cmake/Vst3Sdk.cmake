# The VST 3 interface definitions: only pluginterfaces/ of an SDK checkout is used.
set(VST3_SDK_DIR "/usr/share/juce/modules/juce_audio_processors/format_types/VST3_SDK"
    CACHE PATH "Root of a VST 3 SDK (the directory that holds pluginterfaces/)")
if(NOT EXISTS "${VST3_SDK_DIR}/pluginterfaces/base/funknown.h")
  message(FATAL_ERROR "VST 3 interface headers not found under VST3_SDK_DIR=${VST3_SDK_DIR}; "
                      "run scripts/deps.sh or point VST3_SDK_DIR at an SDK checkout")
endif()

# Headers only, as system headers so their warnings stay theirs.
add_library(vst3_headers INTERFACE)
target_include_directories(vst3_headers SYSTEM INTERFACE "${VST3_SDK_DIR}")
