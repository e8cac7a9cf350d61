// Framework core, boundary services: logging a caught failure.
#include "core/boundary/recover.h"

#include <execinfo.h>

#include <cstdlib>
#include <string>

#include "support/format.h"
#include "support/log.h"

namespace kestle::core {

namespace {

// Turns a caught exception into text and logs it with the entry's name and a call stack. The trace
// is taken inside the catch handler, after the throw has unwound the stack, so it shows the path
// to the handler and not the frames that failed.
std::string callStack() {
  void* frames[64];
  const int n = backtrace(frames, 64);
  char** symbols = backtrace_symbols(frames, n);
  if (symbols == nullptr) return "(no call-stack trace)";
  std::string text;
  for (int i = 0; i < n; ++i) {
    if (i > 0) text += '\n';
    text += symbols[i];
  }
  // backtrace_symbols allocates the array and its strings as one block, so this single free
  // releases both.
  std::free(symbols);
  return text;
}

}  // namespace

void logPanic(std::string_view entryName, std::string_view value) {
  logPlain(format("kestle: panic in %s: %v\n%s\n", entryName, value, callStack()));
}

std::string panicValue(std::exception_ptr current) {
  try {
    // Rethrowing brings back the exception's type; one not derived from std::exception becomes
    // "unknown failure".
    std::rethrow_exception(current);
  } catch (const std::exception& e) {
    return e.what();
  } catch (...) {
    return "unknown failure";
  }
}

}  // namespace kestle::core
