// The module's two log forms on standard error: for what cannot be returned to a caller.
#pragma once

#include <string_view>

namespace kestle {

// The text as it is (callers put the newline in).
void logPlain(std::string_view text);
// The text after the local date and time, "YYYY/MM/DD HH:MM:SS ", ending with a newline.
void logWithTime(std::string_view text);

}  // namespace kestle
