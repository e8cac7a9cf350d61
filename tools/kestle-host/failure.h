// kestle-host: the kinds of failure the tool reports and the exit code of each.
// An error carries its kind as a cause, so any wrapping keeps the exit code.
#pragma once

#include <string>

#include "support/error.h"

namespace kestle::host_tool {

enum ExitCode : int {
  kExitOk = 0,
  kExitPlugin = 1,  // the plug-in refused or failed (instance, setup, processing, state)
  kExitUsage = 2,   // the command line: arguments, class or parameter names, numbers
  kExitModule = 3,  // the bundle could not be found or loaded
  kExitFile = 4,    // an audio or state file could not be read or written
  kExitSignalBase = 128,  // plus the number of the signal that interrupted the work
};

// The exit codes, as every help text ends.
inline constexpr const char* kExitCodeHelp =
    "Exit codes: 0 success, 1 the plug-in refused or failed, 2 bad command line (arguments, class or\n"
    "parameter names, numbers, an output that would replace an input), 3 the bundle could not be\n"
    "found or loaded, 4 a file could not be read or written,\n"
    "130, 143 or 129 interrupted by SIGINT, SIGTERM or SIGHUP (128 plus the signal's number;\n"
    "nothing is written).";

inline const Error ErrUsage = Error::New("usage");
inline const Error ErrModule = Error::New("module");
inline const Error ErrFile = Error::New("file");

// Errors of one kind: the message as given, the kind as cause.
Error usageError(std::string message);
Error moduleError(std::string message);
Error fileError(std::string message);

// The exit code for an error; failures without a kind are the plug-in's. An interrupted run
// answers 128 plus the signal's number.
int exitCodeFor(const Error& err);

// Prints "kestle-host: <message>" to standard error and answers the exit code.
int report(const Error& err);

}  // namespace kestle::host_tool
