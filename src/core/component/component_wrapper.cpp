// Framework core: the instance's registry entry and its hold on the host's component handler.
// The host is only ever called outside handlerMu, through a reference the caller took itself, so
// a concurrent handler change cannot free it mid-call and a host calling back cannot deadlock.
#include "core/component/component_wrapper.h"

#include <mutex>

#include "abi/host/component_handler_calls.h"
#include "abi/host/component_handler_restart.h"
#include "abi/host/host_objects.h"
#include "core/component/component_impl.h"
#include "vst3/errors.h"

namespace kestle::core {

componentWrapper::~componentWrapper() {
  // Gives back the counted reference still held, so the host's handler does not stay referenced
  // after the wrapper is gone.
  releaseComponentHandler();
}

void componentWrapper::traceHostCall(std::string_view method, int64_t value) {
  // A component that is not a componentImpl has no call observer to reach, so the call goes
  // unreported.
  if (auto* impl = dynamic_cast<componentImpl*>(component.get())) {
    impl->reportHostCall(method, {value, 0, 0});
  }
}

void componentWrapper::setComponentHandler(Steinberg::Vst::IComponentHandler* handler) {
  // Counted before the old one is released: setting the same handler again cannot drop its count
  // to zero in between.
  abi::funknown_addRef(handler);
  Steinberg::Vst::IComponentHandler* old = nullptr;
  {
    std::unique_lock lock(handlerMu);
    old = componentHandler;
    componentHandler = handler;
  }
  abi::funknown_release(old);
}

void componentWrapper::releaseComponentHandler() {
  setComponentHandler(nullptr);
}

Steinberg::Vst::IComponentHandler* componentWrapper::retainComponentHandler() {
  // The count must rise under the lock; otherwise setComponentHandler could swap and release the
  // handler between the read and the addRef. Shared mode lets several threads do this at once.
  std::shared_lock lock(handlerMu);
  abi::funknown_addRef(componentHandler);
  return componentHandler;
}

template <class F>
void componentWrapper::withHandler(F&& call) {
  Steinberg::Vst::IComponentHandler* handler = retainComponentHandler();
  if (handler == nullptr) return;
  call(handler);
  abi::funknown_release(handler);
}

void componentWrapper::notifyParamBeginEdit(uint32_t id) {
  withHandler([&](auto* h) { abi::componentHandler_beginEdit(h, id); });
}

void componentWrapper::notifyParamPerformEdit(uint32_t id, double normalized) {
  // The value goes out as given: editGestures::PerformEdit has already clamped and stored it.
  withHandler([&](auto* h) { abi::componentHandler_performEdit(h, id, normalized); });
}

void componentWrapper::notifyParamEndEdit(uint32_t id) {
  withHandler([&](auto* h) { abi::componentHandler_endEdit(h, id); });
}

void componentWrapper::notifyLatencyChanged() {
  latencyChanged.store(true, std::memory_order_release);
}

bool componentWrapper::takeLatencyChanged() {
  // The plain load spares the usual unchanged case a read-modify-write. The exchange decides, so
  // of two threads that both see the mark only one gets true.
  return latencyChanged.load(std::memory_order_acquire) &&
         latencyChanged.exchange(false, std::memory_order_acq_rel);
}

void componentWrapper::tellLatencyChanged() {
  withHandler([](auto* h) { abi::componentHandler_latencyChanged(h); });
}

void componentWrapper::notifyParamValuesChanged() {
  withHandler([](auto* h) { abi::componentHandler_paramValuesChanged(h); });
}

Error componentWrapper::markEditorDirty() {
  // Stands when there is no handler, since withHandler then never runs the lambda.
  Steinberg::tresult answer = Steinberg::kNotImplemented;
  withHandler([&](auto* h) { answer = abi::componentHandler_setDirty(h); });
  return answer == Steinberg::kResultOk ? Error() : vst3::ErrNotImplemented;
}

}  // namespace kestle::core
