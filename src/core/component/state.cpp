// Framework core: componentImpl's state calls. A new state manager is built for every save and
// load, over the processor's registry and, for a stateful processor, its custom block.
#include <optional>

#include "core/component/component_impl.h"
#include "framework/state/manager.h"
#include "support/format.h"
#include "support/io.h"

namespace kestle::core {

namespace {

Result<state::Manager> stateManager(const componentImpl& c) {
  Result<param::Registry*> registry = c.parameterRegistry();
  if (!registry) return registry.error();
  state::Manager manager = state::NewManager(*registry);
  if (auto* custom = dynamic_cast<plugin::StatefulProcessor*>(c.processor())) {
    manager.SetCustomSaveFunc([custom](ByteWriter& w) { return custom->SaveCustomState(w); });
    manager.SetCustomLoadFunc([custom](ByteReader& r) { return custom->LoadCustomState(r); });
  }
  return manager;
}

}  // namespace

Result<std::vector<uint8_t>> componentImpl::GetState() {
  reportHostCall("IComponent.getState");
  // A switch between the values and the program block would save the values of one program
  // as current under another.
  std::optional<factoryPrograms::exclusiveSwitch> noSwitch;
  if (programs) noSwitch.emplace(*programs);
  Result<state::Manager> manager = stateManager(*this);
  if (!manager) return errorf("get component state: %w", manager.error());
  MemoryWriter out;
  if (Error e = manager->Save(out)) return errorf("get component state: %w", e);
  return out.take();
}

Error componentImpl::SetState(std::span<const uint8_t> bytes) {
  reportHostCall("IComponent.setState", {static_cast<int64_t>(bytes.size()), 0, 0});
  std::optional<factoryPrograms::exclusiveSwitch> noSwitch;
  if (programs) noSwitch.emplace(*programs);
  Result<state::Manager> manager = stateManager(*this);
  if (!manager) return errorf("set component state: %w", manager.error());
  MemoryReader in(bytes);
  if (Error e = manager->Load(in)) return errorf("set component state: %w", e);
  // A selection made before the load must not override the loaded program later.
  if (programs) programs->discardPending();
  return Error();
}

}  // namespace kestle::core
