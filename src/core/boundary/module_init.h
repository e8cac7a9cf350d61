// Framework core, boundary services: module initialisation. The module's one static registrar runs
// its initialisation when the library is loaded; every entry point waits for it to have finished
// before it does anything, so no host call sees a half-registered module. Any thread.
#pragma once

namespace kestle::core {

// The static registrar: runs init once, at construction.
class ModuleInit {
 public:
  explicit ModuleInit(void (*init)());
};

// Blocks until the registrar's initialisation has finished. In a process without a registrar
// (tests linking the framework statically) it returns at once.
void awaitModuleInit();

}  // namespace kestle::core
