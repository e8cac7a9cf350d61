// MD5 (RFC 1321): class IDs are derived from plug-in identifiers with it.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace kestle {

using Md5Digest = std::array<uint8_t, 16>;

Md5Digest md5(std::string_view data);

}  // namespace kestle
