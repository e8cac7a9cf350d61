// Framework core, boundary services: the once-only module initialisation.
#include "core/boundary/module_init.h"

#include <mutex>

namespace kestle::core {

namespace {
std::once_flag initialised;
}

std::atomic<bool> detail::moduleInitDone{false};

ModuleInit::ModuleInit(void (*init)()) {
  std::call_once(initialised, init);
  detail::moduleInitDone.store(true, std::memory_order_release);
}

void detail::awaitModuleInitSlow() {
  // Waits for a registrar still running; without one, marks the module done.
  std::call_once(initialised, [] {});
  detail::moduleInitDone.store(true, std::memory_order_release);
}

}  // namespace kestle::core
