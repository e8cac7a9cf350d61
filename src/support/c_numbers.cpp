#include "support/c_numbers.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <locale.h>
#if defined(__APPLE__)
#include <xlocale.h>
#endif

namespace kestle {
namespace {

// Switches this thread to the "C" locale while it lives. uselocale touches only the calling
// thread, so the host's own locale and other threads stay as they are.
class CLocaleScope {
 public:
  CLocaleScope() : previous_(cLocale() ? uselocale(cLocale()) : nullptr) {}
  ~CLocaleScope() {
    if (previous_) uselocale(previous_);
  }
  CLocaleScope(const CLocaleScope&) = delete;
  CLocaleScope& operator=(const CLocaleScope&) = delete;

 private:
  // Made once and never freed: conversions may still run while the host exits.
  static locale_t cLocale() {
    static const locale_t c = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    return c;
  }
  locale_t previous_;
};

bool isDigit(char c) { return c >= '0' && c <= '9'; }

bool equalsLower(std::string_view text, std::string_view lower) {
  if (text.size() != lower.size()) return false;
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i] >= 'A' && text[i] <= 'Z' ? static_cast<char>(text[i] + ('a' - 'A')) : text[i];
    if (c != lower[i]) return false;
  }
  return true;
}

// Whether text is a decimal number of the form readUnsignedDecimal takes.
bool wellFormed(std::string_view text) {
  if (equalsLower(text, "inf") || equalsLower(text, "infinity") || equalsLower(text, "nan")) {
    return true;
  }
  size_t i = 0, digits = 0;
  for (; i < text.size() && isDigit(text[i]); ++i) ++digits;
  if (i < text.size() && text[i] == '.') {
    for (++i; i < text.size() && isDigit(text[i]); ++i) ++digits;
  }
  if (digits == 0) return false;
  if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
    ++i;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
    size_t exponentDigits = 0;
    for (; i < text.size() && isDigit(text[i]); ++i) ++exponentDigits;
    if (exponentDigits == 0) return false;
  }
  return i == text.size();
}

template <class F>
F convert(const char* text) {
  if constexpr (sizeof(F) == sizeof(float)) {
    return std::strtof(text, nullptr);
  } else {
    return std::strtod(text, nullptr);
  }
}

template <class F>
DecimalRead readDecimal(std::string_view text, F& out) {
  if (!wellFormed(text)) return DecimalRead::Syntax;
  // strtod wants a terminated text; numbers of ordinary length need no allocation.
  char small[64];
  std::string large;
  const char* terminated = small;
  if (text.size() < sizeof small) {
    text.copy(small, text.size());
    small[text.size()] = '\0';
  } else {
    large.assign(text);
    terminated = large.c_str();
  }
  CLocaleScope c;
  const int savedErrno = errno;
  errno = 0;
  const F value = convert<F>(terminated);
  const bool outOfRange = errno == ERANGE;
  errno = savedErrno;
  // Out of range is either too large (infinite) or too small (the nearest value stands).
  if (outOfRange && std::isinf(value)) return DecimalRead::Overflow;
  out = value;
  return DecimalRead::Ok;
}

}  // namespace

std::string printNumber(const char* format, int precision, double v) {
  CLocaleScope c;
  char small[128];
  const int n = std::snprintf(small, sizeof small, format, precision, v);
  if (n < 0) return std::string();
  if (static_cast<size_t>(n) < sizeof small) return std::string(small, static_cast<size_t>(n));
  std::string large(static_cast<size_t>(n) + 1, '\0');
  std::snprintf(large.data(), large.size(), format, precision, v);
  large.resize(static_cast<size_t>(n));
  return large;
}

DecimalRead readUnsignedDecimal(std::string_view text, double& out) { return readDecimal(text, out); }
DecimalRead readUnsignedDecimal(std::string_view text, float& out) { return readDecimal(text, out); }

}  // namespace kestle
