// Interface layer: the run-loop event handler's start and stop.
#include "abi/host/run_loop_event_handler.h"

#include <new>

#include "abi/host/host_objects.h"

namespace kestle::abi {

using Steinberg::kResultOk;
using Steinberg::Linux::IRunLoop;

namespace slot {
constexpr size_t registerEventHandler = 3, unregisterEventHandler = 4;
}

RunLoopEventHandler* startRunLoopEventHandler(FUnknown* source, int fd, RunLoopTick ready,
                                              uintptr_t context) {
  // Context 0 is the record's mark for stopped, so a handler started with it would never call
  // ready.
  if (ready == nullptr || context == 0 || fd < 0) return nullptr;
  IRunLoop* runLoop =
      queryRunLoop(source, slot::registerEventHandler, slot::unregisterEventHandler);
  if (runLoop == nullptr) return nullptr;
  auto* handler = new (std::nothrow) RunLoopEventHandler(runLoop, ready, context);
  if (handler == nullptr) {
    // No record exists to own the query's reference, so it is given back here.
    funknown_release(runLoop);
    return nullptr;
  }
  // On refusal keepIfRegistered has already released the handler, so the pointer must not be used
  // after a false answer.
  return handler->keepIfRegistered(runLoop->registerEventHandler(handler, fd) == kResultOk)
             ? handler
             : nullptr;
}

void stopRunLoopEventHandler(RunLoopEventHandler* handler) {
  if (handler == nullptr) return;
  if (IRunLoop* runLoop = handler->detach()) {
    runLoop->unregisterEventHandler(handler);
    funknown_release(runLoop);
  }
  // Released last, because unregisterEventHandler still receives the handler and our reference
  // keeps it valid until then.
  handler->release();
}

}  // namespace kestle::abi
