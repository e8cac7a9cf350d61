// Interface layer: an event handler on the host's run loop (Linux::IRunLoop), through which the
// framework hears, on the host's main thread, that a file descriptor has input. A
// reference-counted record with the IEventHandler table, in the manner of RunLoopTimer: the host
// may hold references of its own, the framework holds one from start to stop, and it knows
// nothing of what the call does.
#pragma once

#include <atomic>
#include <cstdint>

#include "abi/host/run_loop_interfaces.h"
#include "abi/host/run_loop_timer.h"

namespace kestle::abi {

class RunLoopEventHandler final : public Steinberg::Linux::IEventHandler {
 public:
  RunLoopEventHandler(Steinberg::Linux::IRunLoop* runLoop, RunLoopTick ready, uintptr_t context)
      : runLoop_(runLoop), ready_(ready), context_(context) {}
  RunLoopEventHandler(const RunLoopEventHandler&) = delete;
  RunLoopEventHandler& operator=(const RunLoopEventHandler&) = delete;

  // FUnknown and IEventHandler; kInvalidArgument for a null iid or result. Any thread.
  tresult PLUGIN_API queryInterface(const TUID iid, void** obj) override;
  uint32 PLUGIN_API addRef() override;
  // Frees the record with the last reference. Any thread.
  uint32 PLUGIN_API release() override;
  // The host's call on its main thread: nothing once stopped.
  void PLUGIN_API onFDIsSet(Steinberg::Linux::FileDescriptor fd) override;

 private:
  friend RunLoopEventHandler* startRunLoopEventHandler(FUnknown*, int, RunLoopTick, uintptr_t);
  friend void stopRunLoopEventHandler(RunLoopEventHandler* handler);
  ~RunLoopEventHandler() = default;

  std::atomic<Steinberg::Linux::IRunLoop*> runLoop_;  // the query's reference; null once stopped
  const RunLoopTick ready_;
  std::atomic<uintptr_t> context_;  // 0 once stopped
  std::atomic<int32_t> count_{1};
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
