// Framework core: what the instance tells the host on its own — program switches (hosts read the
// values again only after restartComponent(kParamValuesChanged)) and latency changes — and held
// program selections that no block picks up. Hosts hold their own locks while they call us and
// take them again in restartComponent, so nothing is told from inside a call that sets something,
// nor from a thread other than the one that initialized the instance. Switches and changes are
// only marked where they happen (one atomic store, also on the audio thread); a main-thread
// moment tells them: a tick of the instance's route (the host's run loop, else the UI timer), or
// the end of the next query from the host. A host with neither hears of a change only when it
// next asks something.
#include "abi/host/host_objects.h"
#include "core/boundary/recover.h"
#include "core/component/component_impl.h"
#include "core/component/component_wrapper.h"
#include "core/component/handle_registry.h"

namespace kestle::core {

void componentImpl::mainThreadMoment() {
  if (!wrapper || !momentsOpen.load(std::memory_order_acquire) ||
      uiThread.load(std::memory_order_acquire) != std::this_thread::get_id()) {
    return;
  }
  // The host may call back into the controller from restartComponent.
  if (inMoment.exchange(true, std::memory_order_acq_rel)) return;
  struct EndMoment {
    std::atomic<bool>& inMoment;
    ~EndMoment() { inMoment.store(false, std::memory_order_release); }
  } end{inMoment};
  recoverPanic("mainThreadMoment", [&] {
    if (handlerRunLoopWanted.exchange(false, std::memory_order_acq_rel)) {
      if (Steinberg::Vst::IComponentHandler* handler = wrapper->retainComponentHandler()) {
        route.offerHostRunLoop(handler, wrapper->id.load());
        abi::funknown_release(handler);
      }
    }
    if (programs) programs->landHeld(blocksAtLastMoment);
    if (programs && programs->takeSwitched()) wrapper->notifyParamValuesChanged();
    if (wrapper->takeLatencyChanged()) wrapper->tellLatencyChanged();
  });
}

void componentImpl::componentHandlerChanged(Steinberg::FUnknown* handler) {
  if (handler != nullptr && tellsHost()) {
    handlerRunLoopWanted.store(true, std::memory_order_release);
  }
}

bool componentImpl::tellsHost() const {
  return programs || dynamic_cast<plugin::LatencyChangeProcessor*>(processor_.get());
}

void componentImpl::startMainThreadRoute(Steinberg::FUnknown* hostContext) {
  uiThread.store(std::this_thread::get_id(), std::memory_order_release);
  if (!wrapper || !tellsHost()) return;
  const Handle handle = wrapper->id.load();
  if (handle == 0) return;
  momentsOpen.store(true, std::memory_order_release);
  if (hostContext != nullptr) route.offerHostRunLoop(hostContext, handle);
  // A handler given before this initialize (or before a terminate) offers its run loop again.
  if (Steinberg::Vst::IComponentHandler* handler = wrapper->retainComponentHandler()) {
    route.offerHostRunLoop(handler, handle);
    abi::funknown_release(handler);
  }
  route.startUiTimerIfIdle(handle);
}

void componentImpl::closeMainThreadMoments() {
  momentsOpen.store(false, std::memory_order_release);
  handlerRunLoopWanted.store(false, std::memory_order_release);
  if (programs) programs->takeSwitched();
  if (wrapper) wrapper->takeLatencyChanged();
  // The host's run loop may go with the host's side of the instance.
  route.stop();
}

void componentImpl::mainThreadTick(uintptr_t handle) {
  recoverPanic("mainThreadTick", [&] {
    std::shared_ptr<componentWrapper> w = lookupComponent(handle);
    if (auto* impl = w ? dynamic_cast<componentImpl*>(w->component.get()) : nullptr) {
      impl->mainThreadMoment();
    }
  });
  // Every route's tick is also the main-thread moment that frees what entries left behind.
  recoverPanic("reclaimBehindEntries", [] { reclaimBehindEntries(); });
}

}  // namespace kestle::core
