// kestle-host: the interrupt note.
#include "tools/kestle-host/interrupt.h"

#include <signal.h>

#include <csignal>

namespace kestle::host_tool {

namespace {

volatile std::sig_atomic_t caught = 0;

void note(int sig) { caught = sig; }

}  // namespace

void watchInterrupts() {
  for (int sig : {SIGINT, SIGTERM, SIGHUP}) {
    struct sigaction old {};
    if (sigaction(sig, nullptr, &old) != 0 || old.sa_handler == SIG_IGN) continue;
    struct sigaction action {};
    action.sa_handler = note;
    sigemptyset(&action.sa_mask);
    // The next signal of the same kind takes its default course: a user who asks twice is not
    // kept waiting by a plug-in that does not return.
    action.sa_flags = SA_RESETHAND | SA_RESTART;
    sigaction(sig, &action, nullptr);
  }
}

bool interrupted() { return caught != 0; }

int interruptSignal() { return caught; }

}  // namespace kestle::host_tool
