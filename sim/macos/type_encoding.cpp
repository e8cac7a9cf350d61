// The method type encoding reader. Layer: simulated platform.
#include "sim/macos/type_encoding.h"

#include <algorithm>
#include <cctype>

namespace kestle::sim {

namespace {

// Reads a method encoding from left to right and returns one plain string per type. methodTypes
// owns the loop: readType takes one type off the front of the text, calling itself for pointers,
// arrays and record fields, and skipDigits drops the frame offset behind it. "v24@0:8@16" thus
// becomes "v", "@", ":" and "@", which fitsSelector can hold against a selector's name. Both
// helpers shorten the caller's view in place, so after a failure neither the remaining text nor
// the partial output is of use.
constexpr std::string_view kQualifiers = "rnNoORVA";
// '@' is left out because a block mark or a quoted class name may follow it.
constexpr std::string_view kScalars = "cislqCISLQfdDBv*#:?";

bool digit(char ch) {
  // isdigit is undefined for a negative char, hence the cast.
  return std::isdigit(static_cast<unsigned char>(ch)) != 0;
}

void skipDigits(std::string_view& text) {
  while (!text.empty() && (digit(text.front()) || text.front() == '-')) text.remove_prefix(1);
}

// One type from the front of the text, appended to out in its plain form; false when malformed.
bool readType(std::string_view& text, std::string& out) {
  while (!text.empty() && kQualifiers.find(text.front()) != std::string_view::npos) {
    text.remove_prefix(1);
  }
  if (text.empty()) return false;
  const char ch = text.front();
  text.remove_prefix(1);
  if (kScalars.find(ch) != std::string_view::npos) {
    out += ch;
    return true;
  }
  switch (ch) {
    case '@':
      out += '@';
      if (!text.empty() && text.front() == '?') {
        out += '?';  // a block
        text.remove_prefix(1);
      } else if (!text.empty() && text.front() == '"') {
        size_t close = text.find('"', 1);  // the class name says nothing about the shape
        if (close == std::string_view::npos) return false;
        text.remove_prefix(close + 1);
      }
      return true;
    case '^':
      out += '^';
      return readType(text, out);
    case 'b':
      if (text.empty() || !digit(text.front())) return false;
      out += 'b';
      while (!text.empty() && digit(text.front())) {
        out += text.front();
        text.remove_prefix(1);
      }
      return true;
    case '[': {
      out += '[';
      if (text.empty() || !digit(text.front())) return false;
      while (!text.empty() && digit(text.front())) {
        out += text.front();
        text.remove_prefix(1);
      }
      if (!readType(text, out) || text.empty() || text.front() != ']') return false;
      text.remove_prefix(1);
      out += ']';
      return true;
    }
    case '{':
    case '(': {
      const char close = ch == '{' ? '}' : ')';
      size_t end = text.find_first_of(std::string{'=', close});
      if (end == std::string_view::npos || end == 0) return false;
      std::string_view name = text.substr(0, end);
      text.remove_prefix(end);
      std::string fields;
      if (text.front() == '=') {
        text.remove_prefix(1);
        // The fields of a named record are read too, though dropped below: reading them is what
        // finds the matching close among nested records. "{CGRect={CGPoint=dd}{CGSize=dd}}" gives
        // "{CGRect}".
        while (!text.empty() && text.front() != close) {
          if (!readType(text, fields)) return false;
        }
      }
      if (text.empty()) return false;
      text.remove_prefix(1);
      out += ch;
      // A named record is known by its name; an anonymous one by its fields.
      out += name == "?" ? "?=" + fields : std::string(name);
      out += close;
      return true;
    }
    default:
      return false;
  }
}

}  // namespace

std::optional<std::vector<std::string>> methodTypes(std::string_view encoding) {
  std::vector<std::string> types;
  while (!encoding.empty()) {
    std::string type;
    if (!readType(encoding, type)) return std::nullopt;
    skipDigits(encoding);  // the argument's offset in the frame
    types.push_back(std::move(type));
  }
  if (types.empty()) return std::nullopt;
  return types;
}

bool fitsSelector(const std::vector<std::string>& types, std::string_view selector) {
  const size_t arguments = size_t(std::count(selector.begin(), selector.end(), ':'));
  // The size is compared first, which makes indexes 1 and 2 valid. "setX:" has one colon and so
  // needs four types.
  return types.size() == arguments + 3 && types[1] == "@" && types[2] == ":";
}

}  // namespace kestle::sim
