// Number reading and name matching for parameter text (framework layer).
#include "framework/param/text.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <iterator>

#include "framework/param/errors.h"
#include "support/format.h"
#include "support/utf.h"

namespace kestle::param {
namespace {

Error syntaxError(std::string_view text) {
  return errorf("parse number %q: %w", text, ErrSyntax);
}

// Unicode White_Space.
bool isSpace(char32_t c) {
  static constexpr char32_t kSpaces[] = {'\t', '\n',   '\v',   '\f',   '\r',   ' ',    0x85,
                                         0xA0, 0x1680, 0x2028, 0x2029, 0x202F, 0x205F, 0x3000};
  return (c >= 0x2000 && c <= 0x200A) ||
         std::find(std::begin(kSpaces), std::end(kSpaces), c) != std::end(kSpaces);
}

char32_t foldASCII(char32_t c) {
  return (c >= 'A' && c <= 'Z') ? c + ('a' - 'A') : c;
}

// Whether a decimal number that from_chars found out of range is at least 1 in magnitude: then it
// overflowed, otherwise it underflowed. Decided from the text alone, the number being valid: the
// power of ten of its first non-zero digit plus its exponent.
bool atLeastOne(std::string_view number) {
  const size_t e = number.find_first_of("eE");
  const std::string_view mantissa = number.substr(0, e);
  const size_t point = std::min(mantissa.find('.'), mantissa.size());
  const size_t first = mantissa.find_first_of("123456789");
  if (first == std::string_view::npos) return false;
  int64_t power = first < point ? static_cast<int64_t>(point - first) - 1
                                : -static_cast<int64_t>(first - point);
  int64_t exponent = 0;
  if (e != std::string_view::npos) {
    std::string_view digits = number.substr(e + 1);
    const bool negative = !digits.empty() && digits.front() == '-';
    if (!digits.empty() && (digits.front() == '+' || digits.front() == '-')) digits.remove_prefix(1);
    // Saturates: any exponent beyond a billion decides the answer on its own.
    for (char c : digits) exponent = std::min<int64_t>(exponent * 10 + (c - '0'), 1000000000);
    if (negative) exponent = -exponent;
  }
  return power + exponent >= 0;
}

}  // namespace

Result<double> parseDecimal(std::string_view text) {
  std::string_view digits = text;
  bool negative = false;
  if (!digits.empty() && (digits.front() == '+' || digits.front() == '-')) {
    negative = digits.front() == '-';
    digits.remove_prefix(1);
  }
  // from_chars takes a sign of its own and "nan(...)" payloads; neither is a number here.
  if (digits.empty() || digits.front() == '+' || digits.front() == '-' ||
      digits.find('(') != std::string_view::npos) {
    return syntaxError(text);
  }
  double value = 0;
  const char* end = digits.data() + digits.size();
  auto [ptr, ec] = std::from_chars(digits.data(), end, value, std::chars_format::general);
  if (ptr != end || ec == std::errc::invalid_argument) return syntaxError(text);
  if (ec == std::errc::result_out_of_range) {
    // Out of range is either too large (an error) or too small (nearest value: zero).
    if (atLeastOne(digits)) return errorf("parse number %q: %w", text, ErrRange);
    value = 0;
  }
  return negative ? -value : value;
}

std::string_view trimSpace(std::string_view text) {
  size_t start = 0, stop = 0, pos = 0;
  bool seen = false;
  while (pos < text.size()) {
    auto [rune, size] = decodeRune(text.substr(pos));
    if (!isSpace(rune)) {
      if (!seen) start = pos;
      seen = true;
      stop = pos + size;
    }
    pos += size;
  }
  return seen ? text.substr(start, stop - start) : std::string_view();
}

bool equalFold(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (foldASCII(static_cast<unsigned char>(a[i])) !=
        foldASCII(static_cast<unsigned char>(b[i]))) {
      return false;
    }
  }
  return true;
}

}  // namespace kestle::param
