// kestle-host: parsing settings, automation points, values and times.
#include "tools/kestle-host/value_form.h"

#include <charconv>
#include <cmath>
#include <limits>

#include "support/c_numbers.h"
#include "support/format.h"
#include "tools/kestle-host/failure.h"

namespace kestle::host_tool {

namespace {

// Turns command-line text into settings, automation points, values and times. parseSetting and
// parseAutomation split at the separators, hand the pieces to parseValue and parseTime, and wrap
// their errors with the whole text. Those two try the plainest number form first, then the
// suffixed ones. Only spaces and tabs at the ends are trimmed.
std::string trim(const std::string& s) {
  const size_t first = s.find_first_not_of(" \t");
  if (first == std::string::npos) return "";
  const size_t last = s.find_last_not_of(" \t");
  return s.substr(first, last - first + 1);
}

// A whole text that reads as NaN or an infinity, in any case and sign ("nan", "-Inf"), or as a
// number too large for a double ("1e999").
bool isNonFiniteNumber(const std::string& text) {
  std::string_view digits = text;
  if (!digits.empty() && (digits.front() == '+' || digits.front() == '-')) digits.remove_prefix(1);
  double d = 0;
  switch (readUnsignedDecimal(digits, d)) {
    case DecimalRead::Ok:
      return !std::isfinite(d);
    case DecimalRead::Overflow:
      return true;
    case DecimalRead::Syntax:
      return false;
  }
  return false;
}

}  // namespace

// The sign is handled here because the reader takes unsigned numbers only. On failure out is left
// untouched, so parseValue can go on to try other forms.
bool parseDouble(const std::string& text, double& out) {
  std::string_view digits = text;
  const bool negative = !digits.empty() && digits.front() == '-';
  if (!digits.empty() && (digits.front() == '+' || digits.front() == '-')) digits.remove_prefix(1);
  double value = 0;
  if (readUnsignedDecimal(digits, value) != DecimalRead::Ok || !std::isfinite(value)) return false;
  out = negative ? -value : value;
  return true;
}

bool parseInt64(const std::string& text, int64_t& out) {
  // from_chars stops at the first character that does not fit, so the end pointer must be
  // compared: "1.5s" reads 1 and is then refused. out may already be overwritten by then.
  auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
  return ec == std::errc() && ptr == text.data() + text.size() && !text.empty() && out >= 0;
}

int64_t TimeForm::frameAt(double sampleRate) const {
  if (!seconds) return samples;
  // Beyond the last frame a 64-bit count can name is past the end of any input.
  const double frame = std::round(value * sampleRate);
  // Written as a negation so that NaN is caught as well; converting either NaN or a value of 2^63
  // or more to int64_t would be undefined.
  if (!(frame < 0x1p63)) return std::numeric_limits<int64_t>::max();
  return static_cast<int64_t>(frame);
}

Result<ValueForm> parseValue(const std::string& raw) {
  const std::string text = trim(raw);
  if (text.empty()) return usageError("missing value");
  ValueForm v;
  v.text = text;
  if (parseDouble(text, v.number)) return v;
  // A lone "n" has no number before it and stays text. "0.5n" becomes 0.5 normalized, while "2n"
  // is refused as out of range.
  const bool normalized = text.size() > 1 && text.back() == 'n';
  // Text goes to the plug-in's own parser, which may well take "nan" and clamp it to a value.
  if (isNonFiniteNumber(text) || (normalized && isNonFiniteNumber(text.substr(0, text.size() - 1)))) {
    return usageError(format("%q is not a finite number", text));
  }
  if (normalized && parseDouble(text.substr(0, text.size() - 1), v.number)) {
    if (v.number < 0 || v.number > 1) {
      return usageError(format("normalized value %q is outside 0..1", text));
    }
    v.kind = ValueForm::Kind::Normalized;
    return v;
  }
  v.kind = ValueForm::Kind::Text;
  return v;
}

Result<TimeForm> parseTime(const std::string& raw) {
  const std::string text = trim(raw);
  TimeForm t;
  if (parseInt64(text, t.samples)) return t;
  double scale = 0;
  std::string number;
  // "ms" is tested before "s", since "250ms" also ends in "s". It gives 250 * 0.001 = 0.25
  // seconds, which is frame 12000 at 48000 Hz.
  if (text.size() > 2 && text.ends_with("ms")) {
    scale = 0.001;
    number = text.substr(0, text.size() - 2);
  } else if (text.size() > 1 && text.back() == 's') {
    scale = 1;
    number = text.substr(0, text.size() - 1);
  }
  if (scale > 0 && parseDouble(number, t.value) && t.value >= 0) {
    t.seconds = true;
    t.value *= scale;
    return t;
  }
  return usageError(format("invalid time %q (samples like 48000, or seconds like 1.5s or 250ms)", text));
}

Result<Setting> parseSetting(const std::string& text) {
  // The first "=" splits the text, so a value may contain "=" but a name may not.
  const size_t eq = text.find('=');
  if (eq == std::string::npos || trim(text.substr(0, eq)).empty()) {
    return usageError(format("invalid setting %q (expected NAME=VALUE)", text));
  }
  Result<ValueForm> value = parseValue(text.substr(eq + 1));
  if (!value) return usageError(format("invalid setting %q: %s", text, value.error().message()));
  return Setting{trim(text.substr(0, eq)), *value};
}

Result<AutomationSpec> parseAutomation(const std::string& text) {
  const size_t eq = text.find('=');
  // The last "@" before the first "=" splits name from time, so "A@B@1s=5" targets "A@B" at 1
  // second, and an "@" in the value is ignored. Without "=" the whole text is searched, and the
  // check below refuses it.
  const size_t at = text.substr(0, eq).rfind('@');
  if (eq == std::string::npos || at == std::string::npos || trim(text.substr(0, at)).empty()) {
    return usageError(format("invalid automation point %q (expected NAME@TIME=VALUE)", text));
  }
  Result<TimeForm> time = parseTime(text.substr(at + 1, eq - at - 1));
  if (!time) return usageError(format("invalid automation point %q: %s", text, time.error().message()));
  Result<ValueForm> value = parseValue(text.substr(eq + 1));
  if (!value) return usageError(format("invalid automation point %q: %s", text, value.error().message()));
  return AutomationSpec{trim(text.substr(0, at)), *time, *value};
}

}  // namespace kestle::host_tool
