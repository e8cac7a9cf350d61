// Framework core: the program-list state of an instance whose processor declares factory
// programs — the list, the program-change parameter the framework adds to the processor's
// registry, and the selection word shared by the controller and the audio thread.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>

#include "framework/param/registry.h"
#include "framework/plugin/capabilities.h"
#include "support/result.h"

namespace kestle::core {

struct factoryPrograms {
  plugin::FactoryProgramList list;
  std::shared_ptr<param::Parameter> parameter;
  // The processor's ApplyFactoryProgram; the processor outlives this record.
  plugin::FactoryProgramProvider* apply = nullptr;
  // Bit 31: processing is on. Bits 0–30: 0 for no pending selection, k for program k − 1.
  std::atomic<int32_t> selection{0};
};

// Main thread, at instance creation. Validates the provider's list and registers the program
// parameter after the effect's own parameters.
Result<std::unique_ptr<factoryPrograms>> newFactoryPrograms(
    plugin::FactoryProgramProvider& provider, param::Registry* registry);

}  // namespace kestle::core
