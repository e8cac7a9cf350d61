// Framework core: componentImpl's lifecycle — initialize, terminate, I/O mode, controller class
// and activation.
#include "core/component/component_impl.h"

namespace kestle::core {

namespace {
// Only Initialize uses this; Process takes each block's rate from sampleRateBits.
constexpr double kInitialSampleRate = 48000.0;
}

Error componentImpl::Initialize(void* hostContext) {
  reportHostCall("IComponent.initialize");
  if (!processor_) return ErrNoProcessor;
  // An error ends the call here, so the bus layout is not stored and no main-thread route starts
  // for a processor that failed.
  if (Error e = processor_->Initialize(kInitialSampleRate, maxBlockSize.load())) return e;
  busConfig.store(processor_->GetBuses());
  startMainThreadRoute(static_cast<Steinberg::FUnknown*>(hostContext));
  return Error();
}

Error componentImpl::Terminate() {
  reportHostCall("IComponent.terminate");
  // Comes before mu is taken, because stopping the route calls the host or the platform.
  closeMainThreadMoments();
  reportDroppedInputEvents();
  auto* terminating = dynamic_cast<plugin::TerminatingProcessor*>(processor_.get());
  if (!terminating) return Error();
  std::lock_guard lock(mu);
  // Tested under mu, so of two terminates only the first to succeed reaches the processor; the
  // later one answers success.
  if (terminated) return Error();
  // A failure leaves terminated false, so a later terminate tries again.
  if (Error e = terminating->Terminate()) return e;
  terminated = true;
  return Error();
}

plugin::ClassID componentImpl::GetControllerClassID() {
  reportHostCall("IComponent.getControllerClassId");
  return plugin::ClassID{};
}

Error componentImpl::SetIOMode(int32_t mode) {
  // The mode is only reported: every value succeeds and nothing is stored.
  reportHostCall("IComponent.setIoMode", {mode, 0, 0});
  return Error();
}

Error componentImpl::SetActive(bool state) {
  reportHostCall("IComponent.setActive", {state ? 1 : 0, 0, 0});
  std::lock_guard lock(mu);
  active = state;
  // Deactivating drops the changes and events still in the context, even when there is no
  // processor.
  if (!state) {
    process::Context* ctx = processContext();
    ctx->ResetParameterChanges();
    ctx->ClearAllEvents();
  }
  if (!processor_) return ErrNoProcessor;
  return processor_->SetActive(state);
}

}  // namespace kestle::core
