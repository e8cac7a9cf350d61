// Interface layer: the shared record of the run-loop timer and event handler, and the query for
// the host's run loop.
#include "abi/host/run_loop_client.h"

#include "abi/host/host_objects.h"
#include "abi/host/table.h"

#if !SMTG_OS_LINUX
namespace Steinberg::Linux {
// Storage for the iid members that the interface header only declares; the queries below compare
// against them.
DEF_CLASS_IID(IEventHandler)
DEF_CLASS_IID(ITimerHandler)
DEF_CLASS_IID(IRunLoop)
}  // namespace Steinberg::Linux
#endif

namespace kestle::abi {

using Steinberg::kInvalidArgument;
using Steinberg::kNoInterface;
using Steinberg::kResultOk;
using Steinberg::Linux::IRunLoop;

template <class Interface>
tresult PLUGIN_API RunLoopClient<Interface>::queryInterface(const TUID iid, void** obj) {
  if (obj == nullptr || iid == nullptr) return kInvalidArgument;
  *obj = nullptr;
  if (!Steinberg::FUnknownPrivate::iidEqual(iid, FUnknown::iid) &&
      !Steinberg::FUnknownPrivate::iidEqual(iid, Interface::iid)) {
    return kNoInterface;
  }
  // The reference is added before the pointer is handed out, since the caller receives one of its
  // own to release.
  addRef();
  *obj = static_cast<Interface*>(this);
  return kResultOk;
}

template <class Interface>
uint32 PLUGIN_API RunLoopClient<Interface>::addRef() {
  // Relaxed order is enough because whoever adds a reference already holds one. fetch_add returns
  // the old count, hence the + 1.
  return static_cast<uint32>(count_.fetch_add(1, std::memory_order_relaxed) + 1);
}

template <class Interface>
uint32 PLUGIN_API RunLoopClient<Interface>::release() {
  // acq_rel makes other threads' earlier use of the record visible before the delete. From a count
  // of 1, left is 0 and the record is freed, so only the local is read afterwards.
  const int32_t left = count_.fetch_sub(1, std::memory_order_acq_rel) - 1;
  if (left == 0) delete this;
  return static_cast<uint32>(left);
}

template <class Interface>
void RunLoopClient<Interface>::fire() {
  const uintptr_t context = context_.load(std::memory_order_acquire);
  if (context == 0) return;
  // Keeps the record alive until call_ returns, even if the call stops the client or the host lets
  // go of it meanwhile.
  addRef();
  call_(context);
  release();
}

template <class Interface>
bool RunLoopClient<Interface>::keepIfRegistered(bool registered) {
  if (registered) return true;
  funknown_release(detach());
  // Drops the creation reference; unless the host kept one, the record is gone after this line.
  release();
  return false;
}

template <class Interface>
IRunLoop* RunLoopClient<Interface>::detach() {
  // Cleared first, so calls that start later do nothing even before the host is told to
  // unregister. The exchange then gives the run loop to one caller only, so its reference is
  // released once.
  context_.store(0, std::memory_order_release);
  return runLoop_.exchange(nullptr, std::memory_order_acq_rel);
}

// The member definitions live in this source file, so both variants used by the timer and the
// event handler are instantiated here.
template class RunLoopClient<Steinberg::Linux::ITimerHandler>;
template class RunLoopClient<Steinberg::Linux::IEventHandler>;

IRunLoop* queryRunLoop(FUnknown* source, size_t registerSlot, size_t unregisterSlot) {
  constexpr size_t kQuerySlot = 0;
  if (!usable(source, kQuerySlot)) return nullptr;
  void* found = nullptr;
  if (source->queryInterface(IRunLoop::iid, &found) != kResultOk || found == nullptr) {
    return nullptr;
  }
  auto* runLoop = static_cast<IRunLoop*>(found);
  // Testing both slots now lets start and stop call them later without a check of their own.
  if (!usable(runLoop, registerSlot) || !usable(runLoop, unregisterSlot)) {
    funknown_release(runLoop);
    return nullptr;
  }
  return runLoop;
}

}  // namespace kestle::abi
