// Framework core: the framework's own settings, fixed when the module is built. A product that
// names its own vendor replaces them (product.h).
#pragma once

namespace kestle::core {

inline constexpr const char* kDefaultVendor = "Kestle";
inline constexpr const char* kDefaultURL = "https://kestle.example";
inline constexpr const char* kDefaultEmail = "support@kestle.example";

}  // namespace kestle::core
