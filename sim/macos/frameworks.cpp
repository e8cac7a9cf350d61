// The class table of the simulated frameworks, built once in dependency order.
// Layer: simulated platform.
#include "sim/macos/frameworks.h"

namespace kestle::sim {

const Classes& classes() {
  static const Classes table = [] {
    Classes c{};
    defineFoundation(c);
    defineViews(c);
    defineWindows(c);
    defineText(c);
    defineRunLoop(c);
    return c;
  }();
  return table;
}

}  // namespace kestle::sim
