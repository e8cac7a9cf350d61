// Message formatting with the verbs the framework's messages use:
//   %v  a value in its default form (numbers shortest round-trip, NaN, +Inf, -Inf; errors by message)
//   %w  an error's message; errorf keeps it as a cause
//   %q  a text in double quotes with backslash escapes
//   %d %x %X %s %g %e %f %c  as in printf, with flags, width and precision (%08X, %.4g, %-6s)
//   %%  a percent sign
// %g without a precision prints the shortest round-trip digits, like %v. Numbers never follow the
// process locale: the decimal point is always "." (floats take the flags - + space 0, not #).
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <type_traits>

#include "support/error.h"

namespace kestle {

class FormatArg {
 public:
  enum class Kind { Signed, Unsigned, Double, Float, Text, Err, Bool, Pointer };

  template <class I>
    requires(std::is_integral_v<I> && !std::is_same_v<I, bool> && !std::is_same_v<I, char>)
  FormatArg(I v) {  // NOLINT
    if constexpr (std::is_signed_v<I>) {
      kind_ = Kind::Signed;
      i_ = static_cast<int64_t>(v);
    } else {
      kind_ = Kind::Unsigned;
      u_ = static_cast<uint64_t>(v);
    }
  }
  FormatArg(char c) : kind_(Kind::Signed), i_(static_cast<unsigned char>(c)) {}  // NOLINT
  FormatArg(bool b) : kind_(Kind::Bool), b_(b) {}                                 // NOLINT
  FormatArg(double d) : kind_(Kind::Double), d_(d) {}                             // NOLINT
  FormatArg(float f) : kind_(Kind::Float), d_(f) {}                               // NOLINT
  FormatArg(std::string_view s) : kind_(Kind::Text), s_(s) {}                     // NOLINT
  FormatArg(const std::string& s) : kind_(Kind::Text), s_(s) {}                   // NOLINT
  FormatArg(const char* s) : kind_(Kind::Text), s_(s ? s : "<nil>") {}            // NOLINT
  FormatArg(const Error& e) : kind_(Kind::Err), e_(&e) {}                         // NOLINT
  FormatArg(const void* p) : kind_(Kind::Pointer), p_(p) {}                       // NOLINT

  Kind kind() const { return kind_; }
  int64_t asSigned() const { return i_; }
  uint64_t asUnsigned() const { return u_; }
  double asDouble() const { return d_; }
  bool asBool() const { return b_; }
  std::string_view asText() const { return s_; }
  const Error& asError() const { return *e_; }
  const void* asPointer() const { return p_; }

 private:
  Kind kind_;
  union {
    int64_t i_;
    uint64_t u_;
    double d_;
    bool b_;
    const Error* e_;
    const void* p_;
  };
  std::string_view s_;
};

std::string formatArgs(std::string_view format, std::initializer_list<FormatArg> args);

template <class... Args>
std::string format(std::string_view fmt, const Args&... args) {
  return formatArgs(fmt, {FormatArg(args)...});
}

// The shortest text that reads back as the same double (float for the float overload), in the
// exponent form d.ddde±XX when the decimal exponent is below -4 or at least 6.
std::string formatShortest(double v);
std::string formatShortest(float v);

// A new error whose message is the formatted text; every %w argument becomes a cause.
Error errorfArgs(std::string_view format, std::initializer_list<FormatArg> args);

template <class... Args>
Error errorf(std::string_view fmt, const Args&... args) {
  return errorfArgs(fmt, {FormatArg(args)...});
}

// The text quoted as %q prints it.
std::string quote(std::string_view text);

}  // namespace kestle
