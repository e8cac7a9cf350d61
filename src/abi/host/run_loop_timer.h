// Interface layer: a timer handler on the host's run loop (Linux::IRunLoop), through which the
// framework gets a repeating call on the host's main thread. A reference-counted record with the
// ITimerHandler table; the host may hold references of its own, the framework holds one from
// start to stop. Knows nothing of what the call does: it hands back the caller's context number.
#pragma once

#include <atomic>
#include <cstdint>

#include "abi/host/run_loop_interfaces.h"

namespace kestle::abi {

using Steinberg::FUnknown;
using Steinberg::TUID;
using Steinberg::tresult;
using Steinberg::uint32;

// Called on every tick with the context given to startRunLoopTimer.
using RunLoopTick = void (*)(uintptr_t context);

class RunLoopTimer final : public Steinberg::Linux::ITimerHandler {
 public:
  RunLoopTimer(Steinberg::Linux::IRunLoop* runLoop, RunLoopTick tick, uintptr_t context)
      : runLoop_(runLoop), tick_(tick), context_(context) {}
  RunLoopTimer(const RunLoopTimer&) = delete;
  RunLoopTimer& operator=(const RunLoopTimer&) = delete;

  // FUnknown and ITimerHandler; kInvalidArgument for a null iid or result. Any thread.
  tresult PLUGIN_API queryInterface(const TUID iid, void** obj) override;
  uint32 PLUGIN_API addRef() override;
  // Frees the record with the last reference. Any thread.
  uint32 PLUGIN_API release() override;
  // The host's tick, on its main thread: nothing once stopped.
  void PLUGIN_API onTimer() override;

 private:
  friend RunLoopTimer* startRunLoopTimer(FUnknown*, uint64_t, RunLoopTick, uintptr_t);
  friend void stopRunLoopTimer(RunLoopTimer* timer);
  ~RunLoopTimer() = default;

  // The run loop it is registered with, holding the reference the query gave; null once stopped.
  std::atomic<Steinberg::Linux::IRunLoop*> runLoop_;
  const RunLoopTick tick_;
  // 0 once stopped, so that a tick the host still delivers does nothing.
  std::atomic<uintptr_t> context_;
  std::atomic<int32_t> count_{1};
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
