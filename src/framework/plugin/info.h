// The description record of a plug-in class (framework layer) and the class ID derived from its
// identifier.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "support/error.h"

namespace kestle::plugin {

inline const Error ErrEmptyPluginID = Error::New("plugin ID cannot be empty");

// 16 bytes, used byte for byte as the VST 3 class ID.
using ClassID = std::array<uint8_t, 16>;

struct Info {
  // Reverse-domain identifier; the class ID is derived from it.
  std::string ID;
  // Reported to the host as the class name.
  std::string Name;
  std::string Version;
  std::string Vendor;
  std::string Category;

  // Any thread. ErrEmptyPluginID when ID is empty.
  Error ValidateUID() const;
  // Any thread. The same identifier always gives the same class ID.
  ClassID UID() const;
};

// MD5 of the identifier's UTF-8 bytes with the version and variant bits of a name-based UUID.
ClassID generateDeterministicUID(const Info& info);

}  // namespace kestle::plugin
