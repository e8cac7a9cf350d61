// A loadable module holding the host view container, as the plug-in module holds it: its
// bindings must find the platform in the host process's global scope.
#include <chrono>
#include <optional>

#include "cocoa/view_darwin.h"

namespace {
std::optional<kestle::cocoa::View> view;
int ticks = 0;
}  // namespace

extern "C" __attribute__((visibility("default"))) bool kestle_probe_open(void* parent) {
  auto opened =
      kestle::cocoa::Open(parent, 301, 146, std::chrono::milliseconds(20), [] { ++ticks; });
  if (!opened) return false;
  view.emplace(std::move(*opened));
  return true;
}

extern "C" __attribute__((visibility("default"))) int kestle_probe_close() {
  view.reset();
  return ticks;
}
