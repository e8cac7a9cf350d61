// Host side: result code names.
#include "hosting/results.h"

namespace kestle::hosting {

using namespace Steinberg;

// Maps a result code to its constant's spelling through a switch; a code without a case, such as
// 1234, comes back as its decimal value behind a prefix, "tresult 1234", so the answer is never
// empty.
std::string resultName(tresult result) {
  switch (result) {
    case kResultOk: return "kResultOk";
    case kResultFalse: return "kResultFalse";
    case kInvalidArgument: return "kInvalidArgument";
    case kNotImplemented: return "kNotImplemented";
    case kInternalError: return "kInternalError";
    case kNotInitialized: return "kNotInitialized";
    case kOutOfMemory: return "kOutOfMemory";
    case kNoInterface: return "kNoInterface";
    default: return "tresult " + std::to_string(result);
  }
}

}  // namespace kestle::hosting
