// Test support: the class IDs of Larkspan's two classes, derived from their identifiers by the
// class ID rule written out here independently of the module, so a test that finds the classes
// by these IDs also checks the module's derivation.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "support/md5.h"

namespace kestle::testing {

using ClassIDBytes = std::array<uint8_t, 16>;

// MD5 of the identifier with the version and variant bits set.
inline ClassIDBytes classIDOf(std::string_view identifier) {
  ClassIDBytes id = md5(identifier);
  id[6] = static_cast<uint8_t>((id[6] & 0x0F) | 0x40);
  id[8] = static_cast<uint8_t>((id[8] & 0x3F) | 0x80);
  return id;
}

inline const ClassIDBytes kQuillonClassID = classIDOf("example.pelmark.larkspan");
inline const ClassIDBytes kQuillonHeadlessClassID = classIDOf("example.pelmark.larkspan.headless");

// The ID as createInstance takes it.
inline const char* cidArgument(const ClassIDBytes& id) {
  return reinterpret_cast<const char*>(id.data());
}

}  // namespace kestle::testing
