// Interface layer: the null test the compiler may not see through.
#include "abi/host/table.h"

namespace kestle::abi {

bool missing(const void* address) {
  return address == nullptr;
}

}  // namespace kestle::abi
