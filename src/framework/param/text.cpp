// Number reading and name matching for parameter text (framework layer).
#include "framework/param/text.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <iterator>
#include <string>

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
    // Overflow is an error; underflow is a tiny value. strtod tells the two apart.
    std::string copy(digits);
    value = std::strtod(copy.c_str(), nullptr);
    if (std::isinf(value)) return errorf("parse number %q: %w", text, ErrRange);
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
