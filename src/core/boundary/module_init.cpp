// Framework core, boundary services: the once-only module initialisation.
#include "core/boundary/module_init.h"

#include <mutex>

namespace kestle::core {

namespace {
std::once_flag initialised;
}

ModuleInit::ModuleInit(void (*init)()) {
  std::call_once(initialised, init);
}

void awaitModuleInit() {
  std::call_once(initialised, [] {});
}

}  // namespace kestle::core
