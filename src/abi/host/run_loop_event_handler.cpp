// Interface layer: the run-loop event handler and its start and stop.
#include "abi/host/run_loop_event_handler.h"

#include <new>

#include "abi/host/host_objects.h"
#include "abi/host/table.h"

namespace kestle::abi {

using Steinberg::kInvalidArgument;
using Steinberg::kNoInterface;
using Steinberg::kResultOk;
using Steinberg::Linux::IEventHandler;
using Steinberg::Linux::IRunLoop;

namespace slot {
constexpr size_t query = 0, registerEventHandler = 3, unregisterEventHandler = 4;
}

tresult PLUGIN_API RunLoopEventHandler::queryInterface(const TUID iid, void** obj) {
  if (obj == nullptr || iid == nullptr) return kInvalidArgument;
  *obj = nullptr;
  if (!Steinberg::FUnknownPrivate::iidEqual(iid, FUnknown::iid) &&
      !Steinberg::FUnknownPrivate::iidEqual(iid, IEventHandler::iid)) {
    return kNoInterface;
  }
  addRef();
  *obj = static_cast<IEventHandler*>(this);
  return kResultOk;
}

uint32 PLUGIN_API RunLoopEventHandler::addRef() {
  return static_cast<uint32>(count_.fetch_add(1, std::memory_order_relaxed) + 1);
}

uint32 PLUGIN_API RunLoopEventHandler::release() {
  const int32_t left = count_.fetch_sub(1, std::memory_order_acq_rel) - 1;
  if (left == 0) delete this;
  return static_cast<uint32>(left);
}

void PLUGIN_API RunLoopEventHandler::onFDIsSet(Steinberg::Linux::FileDescriptor) {
  const uintptr_t context = context_.load(std::memory_order_acquire);
  if (context == 0) return;
  // The handler may be stopped, and the host's last reference dropped, from inside the call.
  addRef();
  ready_(context);
  release();
}

RunLoopEventHandler* startRunLoopEventHandler(FUnknown* source, int fd, RunLoopTick ready,
                                              uintptr_t context) {
  if (!usable(source, slot::query) || ready == nullptr || context == 0 || fd < 0) return nullptr;
  void* found = nullptr;
  if (source->queryInterface(IRunLoop::iid, &found) != kResultOk || found == nullptr) {
    return nullptr;
  }
  auto* runLoop = static_cast<IRunLoop*>(found);
  if (!usable(runLoop, slot::registerEventHandler) ||
      !usable(runLoop, slot::unregisterEventHandler)) {
    funknown_release(runLoop);
    return nullptr;
  }
  auto* handler = new (std::nothrow) RunLoopEventHandler(runLoop, ready, context);
  if (handler == nullptr) {
    funknown_release(runLoop);
    return nullptr;
  }
  if (runLoop->registerEventHandler(handler, fd) == kResultOk) return handler;
  handler->context_.store(0, std::memory_order_release);
  handler->runLoop_.store(nullptr, std::memory_order_release);
  funknown_release(runLoop);
  handler->release();
  return nullptr;
}

void stopRunLoopEventHandler(RunLoopEventHandler* handler) {
  if (handler == nullptr) return;
  handler->context_.store(0, std::memory_order_release);
  IRunLoop* runLoop = handler->runLoop_.exchange(nullptr, std::memory_order_acq_rel);
  if (runLoop != nullptr) {
    runLoop->unregisterEventHandler(handler);
    funknown_release(runLoop);
  }
  handler->release();
}

}  // namespace kestle::abi
