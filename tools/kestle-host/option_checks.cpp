// kestle-host: the shared number rules.
#include "tools/kestle-host/option_checks.h"

#include <cmath>

#include "support/format.h"
#include "tools/kestle-host/commands.h"
#include "tools/kestle-host/failure.h"

namespace kestle::host_tool {

// Checks sample rates and block sizes, returning an empty Error for a good number and a usage
// error naming the range otherwise. A NaN rate fails the comparisons and is refused; 44100.5 is in
// range but fails the truncation test.
Error checkSampleRate(double rate) {
  if (rate >= kLowestRate && rate <= kHighestRate && std::trunc(rate) == rate) return {};
  return usageError(format("invalid sample rate %v (a whole number of Hz from %v to %v)", rate,
                           kLowestRate, kHighestRate));
}

Error checkBlockSize(int32_t block) {
  if (block > 0 && block <= kMaxBlock) return {};
  return usageError(format("invalid block size %d (1 to %d)", block, kMaxBlock));
}

}  // namespace kestle::host_tool
