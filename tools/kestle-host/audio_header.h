// kestle-host: the number of frames a WAV or AIFF header promises. libsndfile counts only the
// frames a file holds, so a file cut short would otherwise pass unnoticed.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace kestle::host_tool {

// The frames the header of a RIFF WAV (its data chunk) or an AIFF/AIFC (its COMM chunk) promises;
// nothing for other files or a header that does not say.
std::optional<int64_t> promisedFramesInHeader(const std::string& path);

}  // namespace kestle::host_tool
