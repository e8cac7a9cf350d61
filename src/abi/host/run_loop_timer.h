// Interface layer: a timer handler on the host's run loop (Linux::IRunLoop), through which the
// framework gets a repeating call on the host's main thread (the record: run_loop_client.h).
#pragma once

#include <cstdint>

#include "abi/host/run_loop_client.h"

namespace kestle::abi {

class RunLoopTimer final : public RunLoopClient<Steinberg::Linux::ITimerHandler> {
 public:
  // The host's tick, on its main thread: nothing once stopped.
  void PLUGIN_API onTimer() override { fire(); }

 private:
  using RunLoopClient::RunLoopClient;
  ~RunLoopTimer() override = default;  // only through release
  friend RunLoopTimer* startRunLoopTimer(FUnknown*, uint64_t, RunLoopTick, uintptr_t);
  friend void stopRunLoopTimer(RunLoopTimer* timer);
};

// Asks source for the host's IRunLoop and registers a new timer on it that calls tick(context)
// every `milliseconds`. Null, holding no reference, when source or its run loop is unusable, the
// query fails, memory runs out or the host refuses the timer. context must not be 0. Main thread.
RunLoopTimer* startRunLoopTimer(FUnknown* source, uint64_t milliseconds, RunLoopTick tick,
                                uintptr_t context);
// Unregisters the timer, releases the run loop and drops the framework's reference; a tick the
// host delivers afterwards does nothing. Null does nothing. Any thread, once per timer.
void stopRunLoopTimer(RunLoopTimer* timer);

}  // namespace kestle::abi
