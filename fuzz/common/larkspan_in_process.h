// Fuzzing support: Larkspan's classes registered inside the fuzzing process the way the module
// registers them when a host loads it, and instances made through the real factory, so a target
// drives the same interface layer, bridge and effect that a host reaches.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "hosting/plugin_instance.h"

namespace fuzzing {

// A new, initialised instance of "Quillon (Headless)"; aborts when the factory refuses one.
std::unique_ptr<kestle::hosting::PluginInstance> newQuillon();

// The instance's component state, as IComponent::getState writes it; aborts when it fails.
std::vector<uint8_t> savedState(kestle::hosting::PluginInstance& instance);

}  // namespace fuzzing
