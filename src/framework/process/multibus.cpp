// Per-bus channel views (framework layer).
#include "framework/process/multibus.h"

#include <utility>

namespace kestle::process {

std::unique_ptr<MultiBusContext> NewMultiBusContext(
    std::shared_ptr<const bus::Configuration> config) {
  auto buses = std::make_unique<MultiBusContext>();
  buses->BusConfig = std::move(config);
  return buses;
}

}  // namespace kestle::process
