// Host-facing error kinds: the stream error's text.
#include "vst3/errors.h"

#include "support/format.h"

namespace kestle::vst3 {

Error StreamError(std::string_view op, int32_t code) {
  return Error::Wrapping(
      format("vst3: stream %s failed with tresult 0x%08X", op, static_cast<uint32_t>(code)),
      {ErrStreamFailure});
}

}  // namespace kestle::vst3
