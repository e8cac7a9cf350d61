// kestle-host: the rules for the numbers several commands take, so that each command refuses the
// same values with the same words.
#pragma once

#include <cstdint>

#include "support/error.h"

namespace kestle::host_tool {

// Audio files store whole rates, so a rate told to a plug-in must be one too.
inline constexpr double kLowestRate = 1000, kHighestRate = 384000;
// The most audio one command renders or measures in one go.
inline constexpr double kLongestSeconds = 3600;

// A usage error unless rate is a whole number of Hz from kLowestRate to kHighestRate.
Error checkSampleRate(double rate);
// A usage error unless block is 1 to kMaxBlock frames.
Error checkBlockSize(int32_t block);

}  // namespace kestle::host_tool
