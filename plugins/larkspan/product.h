// The product's fixed settings, decided when the module is built. Effect layer.
// The identifiers derived from the domain fix the class IDs that host projects store: they never
// change after release.
#pragma once

#include <string_view>

namespace larkspan {

inline constexpr std::string_view kProductName = "Larkspan";
inline constexpr std::string_view kVendor = "Pelmark Example";
// The vendor's reverse-domain identifier prefix and web address.
inline constexpr std::string_view kVendorDomain = "example.pelmark";
inline constexpr std::string_view kVendorURL = "https://pelmark.example";

}  // namespace larkspan
