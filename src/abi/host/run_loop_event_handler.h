// Interface layer: an event handler on the host's run loop (Linux::IRunLoop), through which the
// framework hears, on the host's main thread, that a file descriptor has input (the record:
// run_loop_client.h).
#pragma once

#include <cstdint>

#include "abi/host/run_loop_client.h"

namespace kestle::abi {

class RunLoopEventHandler final : public RunLoopClient<Steinberg::Linux::IEventHandler> {
 public:
  // The host's call on its main thread: nothing once stopped.
  void PLUGIN_API onFDIsSet(Steinberg::Linux::FileDescriptor) override { fire(); }

 private:
  using RunLoopClient::RunLoopClient;
  ~RunLoopEventHandler() override = default;  // only through release
  friend RunLoopEventHandler* startRunLoopEventHandler(FUnknown*, int, RunLoopTick, uintptr_t);
  friend void stopRunLoopEventHandler(RunLoopEventHandler* handler);
};

// Asks source for the host's IRunLoop and registers a new handler on it that calls
// ready(context) whenever fd has input. Null, holding no reference, when source or its run loop
// is unusable, the query fails, memory runs out or the host refuses the handler. context must not
// be 0. Main thread.
RunLoopEventHandler* startRunLoopEventHandler(FUnknown* source, int fd, RunLoopTick ready,
                                              uintptr_t context);
// Unregisters the handler, releases the run loop and drops the framework's reference; a call the
// host delivers afterwards does nothing. Null does nothing. Any thread, once per handler.
void stopRunLoopEventHandler(RunLoopEventHandler* handler);

}  // namespace kestle::abi
