// Number reading and name matching for parameter text (framework layer).
#include "framework/param/text.h"

#include <algorithm>
#include <iterator>

#include "framework/param/errors.h"
#include "support/c_numbers.h"
#include "support/format.h"
#include "support/utf.h"

namespace kestle::param {
namespace {

// Reads signed decimals, and trims or compares parameter text without copying it. parseDecimal
// takes off the sign, leaves the rest to readUnsignedDecimal and turns its outcome into a value,
// ErrRange or ErrSyntax. trimSpace decodes whole runes, while equalFold works byte by byte. The
// helpers share no state, and parseDecimal does not trim, so blanks must be removed before it is
// called.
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
    // One sign at most is consumed here: for "+-5" the reader is handed "-5".
    digits.remove_prefix(1);
  }
  double value = 0;
  switch (readUnsignedDecimal(digits, value)) {
    // The sign is applied after reading, so "-0" gives negative zero.
    case DecimalRead::Ok: return negative ? -value : value;
    case DecimalRead::Overflow: return errorf("parse number %q: %w", text, ErrRange);
    case DecimalRead::Syntax: break;
  }
  return syntaxError(text);
}

std::string_view trimSpace(std::string_view text) {
  size_t start = 0, stop = 0, pos = 0;
  bool seen = false;
  while (pos < text.size()) {
    auto [rune, size] = decodeRune(text.substr(pos));
    if (!isSpace(rune)) {
      if (!seen) start = pos;
      seen = true;
      // Moves past each non-space rune, so inner blanks survive: " a b " ends with start 1 and
      // stop 4, giving "a b".
      stop = pos + size;
    }
    pos += size;
  }
  return seen ? text.substr(start, stop - start) : std::string_view();
}

bool equalFold(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    // Bytes of multi-byte UTF-8 characters are all 0x80 or above, so folding leaves them alone and
    // they must match exactly.
    if (foldASCII(static_cast<unsigned char>(a[i])) !=
        foldASCII(static_cast<unsigned char>(b[i]))) {
      return false;
    }
  }
  return true;
}

}  // namespace kestle::param
