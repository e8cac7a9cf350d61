// Interface layer: the one check every host-object accessor makes before calling into the host.
// Hosts written in C build their interface tables by hand and may leave slots empty, so an object
// is usable only when the pointer, its table and the needed slot are all present.
#pragma once

#include <cstddef>

namespace kestle::abi {

// True when obj has an interface table whose entry at `slot` is set. Slot numbers count from
// queryInterface (0), as the interface tables of the VST 3 API do. Inline: the block path checks
// a slot before every host call it makes, points and events included.
inline bool usable(const void* obj, size_t slot) {
  if (obj == nullptr) return false;
  const void* const* table = *static_cast<const void* const* const*>(obj);
  return table != nullptr && table[slot] != nullptr;
}

}  // namespace kestle::abi

// Marks a function that calls into host objects. Their tables may be laid out by a C host and then
// carry none of the C++ type information that UndefinedBehaviorSanitizer's dynamic-type check
// reads, so that check does not apply to these calls.
#define KESTLE_HOST_CALL __attribute__((no_sanitize("vptr")))

namespace kestle::abi {

// True for a null address. The SDK's interface classes take some host records by reference, yet
// at the binary interface they are pointers that a host may leave null; the test lives out of
// line so that the compiler cannot assume a reference's address is never null and drop it.
bool missing(const void* address);

}  // namespace kestle::abi
