// Framework core: the registry entry of one instance. It owns the instance's Component, knows the
// interface-layer object and handle it was registered under, and holds the host's component
// handler (one counted reference). Bridge entries find a wrapper inside a reading of the handle
// table, which keeps it alive for the whole call without a count, so a final release on another
// thread never frees it underneath them, and never on the audio thread.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <shared_mutex>
#include <string_view>

#include "core/component/component.h"
#include "pluginterfaces/vst/ivsteditcontroller.h"
#include "support/error.h"

namespace kestle::core {

// Instance handle: at least 1, handed out in increasing order, never reused; 0 is none.
using Handle = uintptr_t;

// Shared ownership lets editors hold the wrapper weakly and find it gone after the final release.
class componentWrapper : public std::enable_shared_from_this<componentWrapper> {
 public:
  explicit componentWrapper(std::shared_ptr<Component> component)
      : component(std::move(component)) {}
  componentWrapper(const componentWrapper&) = delete;
  componentWrapper& operator=(const componentWrapper&) = delete;
  ~componentWrapper();

  const std::shared_ptr<Component> component;
  // The interface-layer component object; set once it exists.
  std::atomic<void*> handle{nullptr};
  // Set by registration.
  std::atomic<Handle> id{0};

  // Reports a host call to the processor when it observes them. Any thread.
  void traceHostCall(std::string_view method, int64_t value);

  // Adds a reference to the new handler (may be null), swaps it in and releases the old one
  // outside the lock. Main thread.
  void setComponentHandler(Steinberg::Vst::IComponentHandler* handler);
  // Takes the handler out and releases it outside the lock. Main thread (final release).
  void releaseComponentHandler();
  // The handler with one more reference for the caller, or null. Any thread.
  Steinberg::Vst::IComponentHandler* retainComponentHandler();

  // Edit gestures for the host: beginEdit, performEdit, endEdit on the handler, if there is one.
  // The host's answers are ignored. Main thread.
  void notifyParamBeginEdit(uint32_t id);
  void notifyParamPerformEdit(uint32_t id, double normalized);
  void notifyParamEndEdit(uint32_t id);
  // Marks that the latency changed. The host is asked to query it again (restartComponent with
  // kLatencyChanged) at the instance's next main-thread moment, never from here: the processor
  // may notice the change inside a host call. Any thread.
  void notifyLatencyChanged();
  // Whether the latency changed since the last call, clearing the mark. Any thread.
  bool takeLatencyChanged();
  // restartComponent with kLatencyChanged. Main thread, at a main-thread moment.
  void tellLatencyChanged();
  // Asks the host to read every parameter value again (restartComponent with
  // kParamValuesChanged). Main thread, at a main-thread moment.
  void notifyParamValuesChanged();
  // Flags the host's project as modified through IComponentHandler2::setDirty.
  // vst3::ErrNotImplemented without a handler, without IComponentHandler2, or when the host
  // refuses. Main thread.
  Error markEditorDirty();

 private:
  // Runs call(handler) with a reference of its own, outside the lock; nothing without a handler.
  template <class F>
  void withHandler(F&& call);

  std::atomic<bool> latencyChanged{false};
  Steinberg::Vst::IComponentHandler* componentHandler = nullptr;
  std::shared_mutex handlerMu;
};

}  // namespace kestle::core
