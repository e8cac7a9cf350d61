// Framework core: building a componentImpl and its accessors.
#include "core/component/component_impl.h"

namespace kestle::core {

namespace {
constexpr int32_t kInitialBlockSize = 8192;
}  // namespace

componentImpl::componentImpl(std::unique_ptr<plugin::Processor> processor)
    : processor_(std::move(processor)) {
  std::shared_ptr<param::Registry> registry = processor_ ? processor_->GetParameters() : nullptr;
  // A dynamic_cast of a null pointer yields null, so a component without a processor simply ends
  // up with no observer and no automation target.
  hostCallObserver = dynamic_cast<plugin::HostCallObserver*>(processor_.get());
  automation = dynamic_cast<plugin::AutomationParameterProcessor*>(processor_.get());
  registry_ = registry.get();
  maxBlockSize = kInitialBlockSize;
  current = std::make_unique<processResources>();
  current->ctx = process::NewContext(kInitialBlockSize, registry);
  // The atomic holds a plain pointer while current owns the object, so the two must be replaced
  // together.
  processCtx.store(current.get());
}

Result<param::Registry*> componentImpl::parameterRegistry() const {
  // The two errors separate a component without a processor from a processor without a registry.
  if (!processor_) return ErrNoProcessor;
  std::shared_ptr<param::Registry> registry = processor_->GetParameters();
  if (!registry) return ErrNoRegistry;
  // The processor keeps its registry for its whole life.
  return registry.get();
}

// Uses the observer without a test; reportHostCall makes that test first, so calls must go through
// it.
void componentImpl::observeHostCall(std::string_view method, std::array<int64_t, 3> ints,
                                    double value) {
  hostCallObserver->ObserveHostCall(plugin::HostCall{method, ints, value});
}

std::shared_ptr<bus::Configuration> componentImpl::busesOrProcessor() const {
  std::shared_ptr<bus::Configuration> config = busConfig.load();
  // The fallback is not stored, so each call asks the processor again until a configuration is
  // published. The result can still be null.
  if (!config && processor_) config = processor_->GetBuses();
  return config;
}

}  // namespace kestle::core
