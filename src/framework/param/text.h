// Reading parameter text (framework layer): the decimal number reader used when a parameter has
// no parser of its own, and the name matching of list parameters.
#pragma once

#include <string_view>

#include "support/result.h"

namespace kestle::param {

// A decimal floating-point number: optional sign, digits with an optional fraction and exponent,
// or "inf", "infinity", "nan" in any case. The whole text must be the number, no blanks around it.
// Overflow answers ErrRange; underflow reads as the nearest representable value.
Result<double> parseDecimal(std::string_view text);

// The text without leading and trailing Unicode white space.
std::string_view trimSpace(std::string_view text);

// Equal when the texts differ only in the case of ASCII letters.
bool equalFold(std::string_view a, std::string_view b);

}  // namespace kestle::param
