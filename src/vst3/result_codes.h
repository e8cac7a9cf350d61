// The VST 3 result codes (tresult) that cross the module boundary, with this platform's values.
// The framework core answers them from its bridge entries without reaching for the SDK's enum.
#pragma once

#include <cstdint>

namespace kestle::vst3 {

inline constexpr int32_t kResultOk = 0;
inline constexpr int32_t kResultFalse = 1;
inline constexpr int32_t kInvalidArgument = 2;
inline constexpr int32_t kNotImplemented = 3;
inline constexpr int32_t kNoInterface = -1;
inline constexpr int32_t kOutOfMemory = 6;

}  // namespace kestle::vst3
