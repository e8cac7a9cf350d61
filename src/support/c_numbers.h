// Support: number text in the "C" locale's form (a "." for the decimal point), whatever locale the
// host process has set, through the C library's own conversions: portable to every C++ library,
// unlike floating-point std::to_chars and std::from_chars.
#pragma once

#include <string>
#include <string_view>

namespace kestle {

// printf of one number with a precision: format is one of "%.*e", "%.*f", "%.*g" (or their
// upper-case forms).
std::string printNumber(const char* format, int precision, double v);

// Reads a whole unsigned decimal number: digits with an optional point and an optional exponent
// ("12", "1.5", ".5", "5.", "2e-3"), or "inf", "infinity", "nan" in any case. No sign, no spaces,
// no hexadecimal. Rounds to nearest; a number too small for a double reads as its nearest value
// (zero or a subnormal); one too large is Overflow.
enum class DecimalRead { Ok, Syntax, Overflow };
DecimalRead readUnsignedDecimal(std::string_view text, double& out);

// The same for single precision, rounding once, straight from the text.
DecimalRead readUnsignedDecimal(std::string_view text, float& out);

}  // namespace kestle
