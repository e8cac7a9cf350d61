// kestle-host: failure kinds and exit codes.
#include "tools/kestle-host/failure.h"

#include <cstdio>

#include "tools/kestle-host/interrupt.h"

namespace kestle::host_tool {

// Gives an error its kind by wrapping a marker error as its cause, then maps that kind back to an
// exit code when the error is reported.
Error usageError(std::string message) { return Error::Wrapping(std::move(message), {ErrUsage}); }
Error moduleError(std::string message) { return Error::Wrapping(std::move(message), {ErrModule}); }
Error fileError(std::string message) { return Error::Wrapping(std::move(message), {ErrFile}); }

int exitCodeFor(const Error& err) {
  if (!err) return kExitOk;
  // Tested first, so the signal decides even if another kind is also present: SIGINT is 2, giving
  // 130.
  if (is(err, ErrInterrupted)) return kExitSignalBase + interruptSignal();
  if (is(err, ErrUsage)) return kExitUsage;
  if (is(err, ErrModule)) return kExitModule;
  if (is(err, ErrFile)) return kExitFile;
  return kExitPlugin;
}

int report(const Error& err) {
  if (err) std::fprintf(stderr, "kestle-host: %s\n", err.message().c_str());
  return exitCodeFor(err);
}

}  // namespace kestle::host_tool
