// Host side: names of VST 3 result codes, for messages that tell a user what a plug-in answered.
#pragma once

#include <string>

#include "pluginterfaces/base/funknown.h"

namespace kestle::hosting {

// "kResultOk", "kResultFalse", "kInvalidArgument", "kNotImplemented", "kInternalError",
// "kNotInitialized", "kOutOfMemory", "kNoInterface", else the number.
std::string resultName(Steinberg::tresult result);

}  // namespace kestle::hosting
