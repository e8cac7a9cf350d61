// Framework core, boundary services: module initialisation. The module's one static registrar runs
// its initialisation when the library is loaded; every entry point waits for it to have finished
// before it does anything, so no host call sees a half-registered module. Any thread.
#pragma once

#include <atomic>

namespace kestle::core {

// The static registrar: runs init once, at construction.
class ModuleInit {
 public:
  explicit ModuleInit(void (*init)());
};

namespace detail {
// Set, with release ordering, once the registrar's initialisation has finished.
extern std::atomic<bool> moduleInitDone;
void awaitModuleInitSlow();
}  // namespace detail

// Blocks until the registrar's initialisation has finished. In a process without a registrar
// (tests linking the framework statically) it returns at once. After initialisation it is one
// acquire load: every entry of every block pays it.
inline void awaitModuleInit() {
  if (!detail::moduleInitDone.load(std::memory_order_acquire)) detail::awaitModuleInitSlow();
}

}  // namespace kestle::core
