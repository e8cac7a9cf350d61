// Framework core: componentImpl's state calls. Saving and loading are not offered yet and answer
// ErrNotImplemented (kResultFalse for the host).
#include "core/component/component_impl.h"

#include "vst3/errors.h"

namespace kestle::core {

Result<std::vector<uint8_t>> componentImpl::GetState() {
  return vst3::ErrNotImplemented;
}

Error componentImpl::SetState(std::span<const uint8_t> /*bytes*/) {
  return vst3::ErrNotImplemented;
}

}  // namespace kestle::core
