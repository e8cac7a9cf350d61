// Framework core: the instance's registry entry and its hold on the host's component handler.
#include "core/component/component_wrapper.h"

#include <mutex>

#include "abi/host/component_handler_calls.h"
#include "abi/host/host_objects.h"
#include "core/component/component_impl.h"

namespace kestle::core {

componentWrapper::~componentWrapper() {
  releaseComponentHandler();
}

void componentWrapper::traceHostCall(std::string_view method, int64_t value) {
  if (auto* impl = dynamic_cast<componentImpl*>(component.get())) {
    impl->reportHostCall(method, {value, 0, 0});
  }
}

void componentWrapper::setComponentHandler(Steinberg::Vst::IComponentHandler* handler) {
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
  std::shared_lock lock(handlerMu);
  abi::funknown_addRef(componentHandler);
  return componentHandler;
}

void componentWrapper::notifyLatencyChanged() {
  Steinberg::Vst::IComponentHandler* handler = retainComponentHandler();
  if (handler == nullptr) return;
  abi::componentHandler_latencyChanged(handler);
  abi::funknown_release(handler);
}

}  // namespace kestle::core
