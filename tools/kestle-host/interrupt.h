// kestle-host: SIGINT, SIGTERM and SIGHUP stop the work instead of killing the process, so the
// temporary file of an output is removed on the way out. The handler only notes the signal; the
// work loops and every commit look at the note. A second signal ends the process at once.
#pragma once

#include "support/error.h"

namespace kestle::host_tool {

// Installs the handlers; a signal the process was started with ignored (nohup) stays ignored.
void watchInterrupts();
// True once one of the signals arrived.
bool interrupted();
// The signal that arrived, or 0.
int interruptSignal();

// "interrupted; nothing written"; its exit code is 128 plus the signal's number.
inline const Error ErrInterrupted = Error::New("interrupted; nothing written");

}  // namespace kestle::host_tool
