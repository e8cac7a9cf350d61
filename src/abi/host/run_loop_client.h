// Interface layer: what the run-loop timer and the run-loop event handler share — a
// reference-counted record with one of the host run loop's callback tables (ITimerHandler or
// IEventHandler). The host may hold references of its own; the framework holds one from start to
// stop. Knows nothing of what the call does: it hands back the caller's context number.
#pragma once

#include <atomic>
#include <cstdint>

#include "abi/host/run_loop_interfaces.h"

namespace kestle::abi {

using Steinberg::FUnknown;
using Steinberg::tresult;
using Steinberg::TUID;
using Steinberg::uint32;

// Called with the context given at the start, on the host's main thread.
using RunLoopTick = void (*)(uintptr_t context);

template <class Interface>
class RunLoopClient : public Interface {
 public:
  RunLoopClient(const RunLoopClient&) = delete;
  RunLoopClient& operator=(const RunLoopClient&) = delete;

  // FUnknown and Interface; kInvalidArgument for a null iid or result. Any thread.
  tresult PLUGIN_API queryInterface(const TUID iid, void** obj) override;
  uint32 PLUGIN_API addRef() override;
  // Frees the record with the last reference. Any thread.
  uint32 PLUGIN_API release() override;

 protected:
  RunLoopClient(Steinberg::Linux::IRunLoop* runLoop, RunLoopTick call, uintptr_t context)
      : runLoop_(runLoop), call_(call), context_(context) {}
  virtual ~RunLoopClient() = default;

  // The host's callback: call(context), nothing once stopped. The host may drop its last
  // reference, and the framework stop the client, from inside the call.
  void fire();
  // After the host answered the registration: true when it took the client; otherwise the
  // client is stopped and released, with the run loop's reference.
  bool keepIfRegistered(bool registered);
  // Stops the calls and hands back the run loop, with the query's reference, to unregister
  // from; null when already stopped.
  Steinberg::Linux::IRunLoop* detach();

 private:
  // The run loop it is registered with, holding the reference the query gave; null once stopped.
  std::atomic<Steinberg::Linux::IRunLoop*> runLoop_;
  const RunLoopTick call_;
  // 0 once stopped, so that a call the host still delivers does nothing.
  std::atomic<uintptr_t> context_;
  std::atomic<int32_t> count_{1};
};

// The IRunLoop that source offers, with the query's reference, when source can be asked and the
// run loop's registerSlot and unregisterSlot are filled; null, holding nothing, otherwise.
Steinberg::Linux::IRunLoop* queryRunLoop(FUnknown* source, size_t registerSlot,
                                         size_t unregisterSlot);

}  // namespace kestle::abi
