// Framework core: telling the host that a program switch changed the controls. Hosts read the
// values again only after restartComponent(kParamValuesChanged), which must come from a main
// thread. A switch the controller makes is told before its call returns; a switch the audio
// thread makes is only marked there (one atomic store) and told by the next main-thread moment:
// a tick of the instance's main-thread route, or any main-thread call into the controller when
// the host offers no route at all.
#include "abi/host/host_objects.h"
#include "core/boundary/recover.h"
#include "core/component/component_impl.h"
#include "core/component/component_wrapper.h"
#include "core/component/handle_registry.h"

namespace kestle::core {

void componentImpl::deliverValuesChanged() {
  if (!programs || !programs->switched.load(std::memory_order_acquire) || !wrapper) return;
  // A host re-reading the values may call back into the controller from restartComponent.
  if (deliveringValuesChanged.exchange(true, std::memory_order_acq_rel)) return;
  struct EndDelivery {
    std::atomic<bool>& delivering;
    ~EndDelivery() { delivering.store(false, std::memory_order_release); }
  } end{deliveringValuesChanged};
  if (programs->takeSwitched()) wrapper->notifyParamValuesChanged();
}

void componentImpl::componentHandlerChanged(Steinberg::FUnknown* handler) {
  if (!programs || !wrapper || handler == nullptr) return;
  valuesChangedRoute.offerHostRunLoop(handler, wrapper->id.load());
  deliverValuesChanged();
}

void componentImpl::startValuesChangedRoute(Steinberg::FUnknown* hostContext) {
  if (!programs || !wrapper) return;
  const Handle handle = wrapper->id.load();
  if (handle == 0) return;
  if (hostContext != nullptr) valuesChangedRoute.offerHostRunLoop(hostContext, handle);
  // A handler given before this initialize (or before a terminate) offers its run loop again.
  if (Steinberg::Vst::IComponentHandler* handler = wrapper->retainComponentHandler()) {
    valuesChangedRoute.offerHostRunLoop(handler, handle);
    abi::funknown_release(handler);
  }
  valuesChangedRoute.startUiTimerIfIdle(handle);
}

void componentImpl::valuesChangedTick(uintptr_t handle) {
  recoverPanic("valuesChangedTick", [&] {
    std::shared_ptr<componentWrapper> w = lookupComponent(handle);
    if (auto* impl = w ? dynamic_cast<componentImpl*>(w->component.get()) : nullptr) {
      impl->deliverValuesChanged();
    }
  });
  // Every route's tick is also the main-thread moment that frees what entries left behind.
  recoverPanic("reclaimBehindEntries", [] { reclaimBehindEntries(); });
}

}  // namespace kestle::core
