// Framework core, boundary services: no exception ever leaves a bridge entry. Every entry runs its
// body through one of these; an escaping exception is logged with the entry's name and a call-stack
// trace and the entry answers its neutral value instead. Any thread.
#pragma once

#include <cstdint>
#include <exception>
#include <string>
#include <string_view>
#include <type_traits>

namespace kestle::core {

// Writes "kestle: panic in <entry>: <value>\n<call-stack trace>\n" to standard error.
void logPanic(std::string_view entryName, std::string_view value);

// The text of the exception in flight (what() for a std::exception). Called inside a catch block.
std::string panicValue(std::exception_ptr current);

// Runs body; an escaping exception is logged and the entry answers `caught` instead.
template <class T, class F>
T recoverPanicValue(std::string_view entryName, T caught, F&& body) noexcept {
  try {
    return body();
  } catch (...) {
    logPanic(entryName, panicValue(std::current_exception()));
    return caught;
  }
}

// For entries that answer nothing.
template <class F>
void recoverPanic(std::string_view entryName, F&& body) noexcept {
  try {
    body();
  } catch (...) {
    logPanic(entryName, panicValue(std::current_exception()));
  }
}

// For entries that answer a result code: kResultFalse (1) after a caught failure.
template <class F>
int32_t recoverPanicResult(std::string_view entryName, F&& body) noexcept {
  return recoverPanicValue<int32_t>(entryName, 1, [&] { return static_cast<int32_t>(body()); });
}

}  // namespace kestle::core
