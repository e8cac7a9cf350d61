/*
 * Turns a format string and a list of tagged arguments into text. One left-to-right pass reads
 * each directive into a small struct, renders the next argument by the kind it carries, then
 * applies zero padding and width to the result. Under %v and %g without a precision, floats go
 * through a search for the shortest digits that parse back to the same value. A directive cut
 * short, a missing argument or a surplus one leaves a %! marker in the text instead of failing.
 * The same pass gathers %w errors when given a vector for them.
 */
#include "support/format.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <vector>

#include "support/c_numbers.h"
#include "support/utf.h"

namespace kestle {
namespace {

// A width or precision of -1 means none was written, which differs from 0: %.0f prints no
// decimals, while %f falls back to 6.
struct Directive {
  bool minus = false, plus = false, space = false, sharp = false, zero = false;
  int width = -1;
  int precision = -1;
  char verb = 0;
};

// Width counts runes, not bytes. Without a width, -1 makes fill negative and the body goes out
// unchanged; a body longer than the width is never cut.
void pad(std::string& out, std::string_view body, const Directive& directive) {
  int fill = directive.width - static_cast<int>(countRunes(body));
  if (fill <= 0) {
    out += body;
    return;
  }
  if (directive.minus) {
    out += body;
    out.append(static_cast<size_t>(fill), ' ');
  } else {
    out.append(static_cast<size_t>(fill), ' ');
    out += body;
  }
}

// Rewrites the exponent of a printf form ("1e+06", "1e-5") to at least two digits.
std::string normaliseExponent(std::string s) {
  size_t e = s.find_first_of("eE");
  if (e == std::string::npos) return s;
  size_t digits = e + 1;
  // scientificText writes a positive exponent without a sign, so this default supplies it: 1e6
  // becomes 1e+06.
  char sign = '+';
  if (digits < s.size() && (s[digits] == '+' || s[digits] == '-')) {
    sign = s[digits];
    ++digits;
  }
  std::string exp = s.substr(digits);
  while (exp.size() > 2 && exp.front() == '0') exp.erase(exp.begin());
  while (exp.size() < 2) exp.insert(exp.begin(), '0');
  return s.substr(0, e + 1) + sign + exp;
}

// Digits d.ddd times ten to the exponent.
struct decimal {
  std::string digits;
  int exponent = 0;
};

// The text must contain an 'e', since the loop reads up to it; %e output of a finite number does.
// 1.25e-07 gives digits 125 and exponent -7.
decimal parseScientific(const std::string& text) {  // "d.ddde±XX"
  decimal d;
  const size_t e = text.find('e');
  for (size_t i = 0; i < e; ++i) {
    if (text[i] != '.') d.digits += text[i];
  }
  d.exponent = std::atoi(text.c_str() + e + 1);
  return d;
}

std::string scientificText(const decimal& d) {
  std::string s(1, d.digits.front());
  if (d.digits.size() > 1) s += "." + d.digits.substr(1);
  return s + "e" + std::to_string(d.exponent);
}

// The candidate one unit of the last digit further up or down.
decimal step(decimal d, bool up) {
  std::string& digits = d.digits;
  size_t i = digits.size();
  if (up) {
    while (i > 0 && digits[i - 1] == '9') digits[--i] = '0';
    // Every digit was a nine: 99 became 00, then 100, and dropping the last zero leaves 10 with
    // the exponent one higher.
    if (i == 0) {
      digits.insert(digits.begin(), '1');
      digits.pop_back();
      ++d.exponent;
    } else {
      ++digits[i - 1];
    }
  } else {
    while (i > 0 && digits[i - 1] == '0') digits[--i] = '9';
    if (i > 0) --digits[i - 1];
    // Borrowing from a leading 1 leaves a zero in front: 100 becomes 099, then 99 with the
    // exponent one lower. A lone 1 ends with no digits, which readsBack turns down.
    if (digits.front() == '0') {
      digits.erase(digits.begin());
      --d.exponent;
    }
  }
  return d;
}

// Parses as F itself, so a float is held to float rounding only. The empty check must come first
// because scientificText takes the front digit.
template <class F>
bool readsBack(const decimal& d, F v) {
  F back = 0;
  return !d.digits.empty() &&
         readUnsignedDecimal(scientificText(d), back) == DecimalRead::Ok && back == v;
}

// The fewest significant digits that read back as v (finite, above zero), and of those the
// nearest to v. printf rounds correctly, so at each length it gives the nearest candidate; next to
// a power of two that one may miss while its neighbour on the other side of v, in the wider half of
// v's rounding interval, reads back.
template <class F>
decimal shortestDigits(F v) {
  // This many significant digits (17 for double, 9 for float) tell any two values apart, so the
  // last round succeeds. precision counts digits after the point, hence the strict bound.
  constexpr int kMostDigits = std::numeric_limits<F>::max_digits10;
  decimal nearest;
  for (int precision = 0; precision < kMostDigits; ++precision) {
    nearest = parseScientific(printNumber("%.*e", precision, static_cast<double>(v)));
    if (readsBack(nearest, v)) break;
    // For the double 2^-44, about 5.6843418860808015e-14, the nearest 16-digit candidate ends in
    // 801 and lies too far below to read back. Being smaller than v, it is stepped up to
    // 5.684341886080802e-14, which does read back and saves a seventeenth digit.
    F value = 0;
    readUnsignedDecimal(scientificText(nearest), value);
    decimal neighbour = step(nearest, value < v);
    if (readsBack(neighbour, v)) return neighbour;
  }
  return nearest;
}

// The order matters: NaN goes before the sign test because it may carry a sign bit, and the sign
// test before the zero test so that negative zero prints -0. What remains is finite and positive,
// as shortestDigits requires.
template <class F>
std::string shortest(F v) {
  if (std::isnan(v)) return "NaN";
  if (std::isinf(v)) return v > 0 ? "+Inf" : "-Inf";
  if (std::signbit(v)) return "-" + shortest(-v);
  if (v == 0) return "0";
  decimal d = shortestDigits(v);
  while (d.digits.size() > 1 && d.digits.back() == '0') d.digits.pop_back();
  if (d.exponent < -4 || d.exponent >= 6) return normaliseExponent(scientificText(d));
  // 0.00015 has digits 15 and exponent -4, so three zeros follow the point.
  if (d.exponent < 0) return "0." + std::string(static_cast<size_t>(-d.exponent - 1), '0') + d.digits;
  const size_t whole = static_cast<size_t>(d.exponent) + 1;
  // 1500 has digits 15 and exponent 3, so whole is 4 and two zeros are appended; 12.5 has digits
  // 125 and whole 2, so the point goes after 12.
  if (d.digits.size() <= whole) return d.digits + std::string(whole - d.digits.size(), '0');
  return d.digits.substr(0, whole) + "." + d.digits.substr(whole);
}

// A negative value, negative zero included, already has its minus in the body. NaN counts as
// unsigned whatever its sign bit, and plus wins over space.
std::string withSign(std::string body, double v, const Directive& directive) {
  if (!std::signbit(v) || std::isnan(v)) {
    if (directive.plus && body.front() != '+') return "+" + body;
    if (directive.space && body.front() != '+') return " " + body;
  }
  return body;
}

// printf's fixed, exponent and general forms with a precision, in the "C" locale.
std::string withPrecision(double v, char verb, int precision) {
  const char lower = static_cast<char>(verb | 0x20);
  const char* form = lower == 'f'   ? (verb == lower ? "%.*f" : "%.*F")
                     : lower == 'e' ? (verb == lower ? "%.*e" : "%.*E")
                                    : (verb == lower ? "%.*g" : "%.*G");
  return printNumber(form, precision, v);
}

std::string formatFloat(double v, bool isFloat, const Directive& directive) {
  char verb = directive.verb == 'v' ? 'g' : directive.verb;
  if (std::isnan(v)) return withSign("NaN", v, directive);
  if (std::isinf(v)) return v > 0 ? (directive.plus || !directive.space ? "+Inf" : " Inf") : "-Inf";
  if ((verb == 'g' || verb == 'G') && directive.precision < 0) {
    // With isFloat set, v was widened from a float, so casting back is exact and 0.1f prints 0.1
    // rather than 0.10000000149011612.
    std::string s = isFloat ? shortest(static_cast<float>(v)) : shortest(v);
    return withSign(std::move(s), v, directive);
  }
  const int precision = directive.precision < 0 ? 6 : directive.precision;
  return withSign(normaliseExponent(withPrecision(v, verb, precision)), v, directive);
}

// Width and the minus and zero flags stay out of the printf form, because formatImpl applies them
// to the finished text.
std::string formatInteger(const FormatArg& a, const Directive& directive) {
  std::string f = "%";
  if (directive.plus) f += '+';
  if (directive.space) f += ' ';
  if (directive.sharp) f += '#';
  if (directive.precision >= 0) f += "." + std::to_string(directive.precision);
  char verb = directive.verb;
  if (verb == 'v') verb = 'd';
  char buf[128];
  if (verb == 'c') {
    uint32_t cp = a.kind() == FormatArg::Kind::Signed ? static_cast<uint32_t>(a.asSigned())
                                                      : static_cast<uint32_t>(a.asUnsigned());
    return encodeRune(cp);
  }
  if (a.kind() == FormatArg::Kind::Signed) {
    int64_t v = a.asSigned();
    // Adding 1 before negating avoids overflow at the smallest value: -2^63 becomes 2^63 - 1, and
    // the unsigned 1 brings it to 2^63. For -255, %x formats 255 and gives -ff.
    if (verb == 'x' || verb == 'X' || verb == 'o' || verb == 'b') {
      // Hexadecimal of a negative number keeps its sign, as the default form of numbers does.
      std::string body = formatInteger(FormatArg(static_cast<uint64_t>(v < 0 ? -(v + 1) + 1ULL : v)), directive);
      return v < 0 ? "-" + body : body;
    }
    f += "lld";
    std::snprintf(buf, sizeof buf, f.c_str(), static_cast<long long>(v));
    return buf;
  }
  uint64_t v = a.asUnsigned();
  if (verb == 'b') {
    std::string bits;
    // The test comes last so that zero still yields one digit.
    do {
      bits.insert(bits.begin(), static_cast<char>('0' + (v & 1)));
      v >>= 1;
    } while (v);
    return bits;
  }
  f += "ll";
  f += (verb == 'x' || verb == 'X' || verb == 'o') ? verb : 'u';
  std::snprintf(buf, sizeof buf, f.c_str(), static_cast<unsigned long long>(v));
  return buf;
}

// The kind decides first and the verb only picks among that kind's forms, so a bool prints true or
// false under any verb.
std::string formatOne(const FormatArg& a, const Directive& directive, std::vector<Error>* causes) {
  using K = FormatArg::Kind;
  switch (a.kind()) {
    case K::Err: {
      const Error& e = a.asError();
      // causes is null for plain formatting and surplus arguments, so only errorf gathers. An
      // empty error prints <nil> and is not gathered.
      if (directive.verb == 'w' && causes && e) causes->push_back(e);
      std::string text = e ? e.message() : std::string("<nil>");
      return directive.verb == 'q' ? quote(text) : text;
    }
    case K::Text: {
      std::string_view s = a.asText();
      if (directive.verb == 'q') return quote(s);
      if (directive.precision >= 0 && static_cast<size_t>(directive.precision) < s.size())
        s = s.substr(0, static_cast<size_t>(directive.precision));
      return std::string(s);
    }
    case K::Bool:
      return a.asBool() ? "true" : "false";
    case K::Pointer: {
      char buf[32];
      std::snprintf(buf, sizeof buf, "0x%llx",
                    static_cast<unsigned long long>(reinterpret_cast<uintptr_t>(a.asPointer())));
      return buf;
    }
    case K::Double:
    case K::Float:
      // The fresh directive drops flags and precision, so %d of 2.5 prints 2.5; the width still
      // applies, as formatImpl pads with its own directive.
      if (directive.verb == 'd' || directive.verb == 'x' || directive.verb == 'X')
        return formatFloat(a.asDouble(), a.kind() == K::Float, Directive{.verb = 'v'});
      return formatFloat(a.asDouble(), a.kind() == K::Float, directive);
    case K::Signed:
    case K::Unsigned:
      if (directive.verb == 'g' || directive.verb == 'e' || directive.verb == 'f') {
        double d = a.kind() == K::Signed ? static_cast<double>(a.asSigned())
                                         : static_cast<double>(a.asUnsigned());
        return formatFloat(d, false, directive);
      }
      if (directive.verb == 'q') return quote(formatInteger(a, Directive{.verb = 'd'}));
      return formatInteger(a, directive);
  }
  return {};
}

std::string formatImpl(std::string_view fmt, std::initializer_list<FormatArg> args,
                       std::vector<Error>* causes) {
  std::string out;
  out.reserve(fmt.size() + 16 * args.size());
  const FormatArg* next = args.begin();
  size_t i = 0;
  while (i < fmt.size()) {
    char c = fmt[i++];
    if (c != '%') {
      out += c;
      continue;
    }
    if (i >= fmt.size()) {
      out += "%!(NOVERB)";
      break;
    }
    Directive directive;
    for (; i < fmt.size(); ++i) {
      char f = fmt[i];
      if (f == '-') directive.minus = true;
      else if (f == '+') directive.plus = true;
      else if (f == ' ') directive.space = true;
      else if (f == '#') directive.sharp = true;
      else if (f == '0') directive.zero = true;
      else break;
    }
    auto number = [&](int& into) {
      if (i < fmt.size() && fmt[i] >= '0' && fmt[i] <= '9') {
        into = 0;
        while (i < fmt.size() && fmt[i] >= '0' && fmt[i] <= '9') into = into * 10 + (fmt[i++] - '0');
      }
    };
    number(directive.width);
    if (i < fmt.size() && fmt[i] == '.') {
      ++i;
      // number leaves its target alone when no digit follows, so a bare point means precision 0.
      directive.precision = 0;
      number(directive.precision);
    }
    if (i >= fmt.size()) {
      out += "%!(NOVERB)";
      break;
    }
    directive.verb = fmt[i++];
    if (directive.verb == '%') {
      out += '%';
      continue;
    }
    if (next == args.end()) {
      out += "%!";
      out += directive.verb;
      out += "(MISSING)";
      continue;
    }
    std::string body = formatOne(*next++, directive, causes);
    if (directive.zero && !directive.minus && directive.width > 0 && static_cast<int>(body.size()) < directive.width) {
      // Zero padding goes after the sign.
      size_t at = (!body.empty() && (body[0] == '-' || body[0] == '+')) ? 1 : 0;
      // NaN and Inf contain other letters, so pad fills them with spaces. A numeric body is ASCII,
      // where bytes equal runes: -1.5 at width 6 becomes -001.5 and pad adds nothing.
      bool numeric = body.find_first_not_of("+-0123456789abcdefABCDEF.xXe") == std::string::npos;
      if (numeric) body.insert(at, static_cast<size_t>(directive.width) - body.size(), '0');
    }
    pad(out, body, directive);
  }
  if (next != args.end()) {
    out += "%!(EXTRA";
    for (; next != args.end(); ++next) out += " " + formatOne(*next, Directive{.verb = 'v'}, nullptr);
    out += ")";
  }
  return out;
}

}  // namespace

std::string formatArgs(std::string_view fmt, std::initializer_list<FormatArg> args) {
  return formatImpl(fmt, args, nullptr);
}

std::string formatShortest(double v) { return shortest(v); }
std::string formatShortest(float v) { return shortest(v); }

Error errorfArgs(std::string_view fmt, std::initializer_list<FormatArg> args) {
  std::vector<Error> causes;
  std::string text = formatImpl(fmt, args, &causes);
  return Error::Wrapping(std::move(text), std::move(causes));
}

std::string quote(std::string_view text) {
  std::string out = "\"";
  size_t i = 0;
  while (i < text.size()) {
    auto [cp, len] = decodeRune(text.substr(i));
    unsigned char b = static_cast<unsigned char>(text[i]);
    // A malformed byte is escaped on its own, while a genuine U+FFFD is three bytes long and gets
    // copied. Stepping by 1 keeps the loop moving even if len is 0.
    if (cp == kRuneError && len <= 1) {
      char buf[8];
      std::snprintf(buf, sizeof buf, "\\x%02x", b);
      out += buf;
      i += 1;
      continue;
    }
    switch (cp) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\a': out += "\\a"; break;
      case '\b': out += "\\b"; break;
      case '\f': out += "\\f"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      case '\v': out += "\\v"; break;
      default:
        if (cp < 0x20 || cp == 0x7f) {
          char buf[8];
          std::snprintf(buf, sizeof buf, "\\x%02x", static_cast<unsigned>(cp));
          out += buf;
        } else if ((cp >= 0x80 && cp < 0xa0) || cp == 0xfeff) {
          char buf[12];
          std::snprintf(buf, sizeof buf, "\\u%04x", static_cast<unsigned>(cp));
          out += buf;
        } else {
          out.append(text.substr(i, len));
        }
    }
    i += len;
  }
  out += '"';
  return out;
}

}  // namespace kestle
