// Framework core: componentImpl's bus queries and bus activation.
#include "core/component/component_impl.h"

#include "vst3/errors.h"

namespace kestle::core {

namespace {

// Lets the count query answer 0 for a type such as 2 before it is cast to the enum.
bool knownMediaType(int32_t type) {
  return type == 0 || type == 1;
}

}  // namespace

int32_t componentImpl::GetBusCount(int32_t type, int32_t dir) {
  reportHostCall("IComponent.getBusCount", {type, dir, 0});
  std::shared_ptr<bus::Configuration> config = busesOrProcessor();
  // Having no configuration at all also counts as zero buses, not as an error.
  if (!config || !knownMediaType(type)) return 0;
  return config->GetBusCount(static_cast<bus::MediaType>(type), static_cast<bus::Direction>(dir));
}

Result<bus::Info> componentImpl::GetBusInfo(int32_t type, int32_t dir, int32_t index) {
  reportHostCall("IComponent.getBusInfo", {type, dir, index});
  std::shared_ptr<bus::Configuration> config = busesOrProcessor();
  if (!config) return vst3::ErrNotImplemented;
  std::optional<bus::Info> info = config->GetBusInfo(static_cast<bus::MediaType>(type),
                                                     static_cast<bus::Direction>(dir), index);
  // A missing configuration and a missing bus give the same error, so the caller cannot tell them
  // apart.
  if (!info) return vst3::ErrNotImplemented;
  return *info;
}

Error componentImpl::ActivateBus(int32_t type, int32_t dir, int32_t index, bool state) {
  reportHostCall("IComponent.activateBus", {type, dir, index}, state ? 1 : 0);
  // Unlike the queries, activation needs the configuration that initialize fetched.
  std::shared_ptr<bus::Configuration> config = busConfig.load();
  // The queries fall back to the processor's buses, so a bus they already report can still be
  // refused here while no configuration is stored.
  if (!config) return bus::ErrBusNotFound;
  // Whatever error the configuration returns goes back unchanged.
  return config->SetBusActive(static_cast<bus::MediaType>(type), static_cast<bus::Direction>(dir),
                              index, state);
}

}  // namespace kestle::core
