// Interface layer: reading an object's interface table as the host laid it out.
#include "abi/host/table.h"

namespace kestle::abi {

bool usable(const void* obj, size_t slot) {
  if (obj == nullptr) return false;
  const void* const* table = *static_cast<const void* const* const*>(obj);
  return table != nullptr && table[slot] != nullptr;
}

}  // namespace kestle::abi

namespace kestle::abi {

bool missing(const void* address) {
  return address == nullptr;
}

}  // namespace kestle::abi
