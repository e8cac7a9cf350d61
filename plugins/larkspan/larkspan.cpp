// Description objects of the two classes. Effect layer.
#include "plugins/larkspan/larkspan.h"

#include <string>

#include "plugins/larkspan/processor.h"
#include "plugins/larkspan/product.h"

namespace larkspan {

kestle::plugin::Info larkspan::GetInfo() const {
  // The suffix is what keeps the two classes' IDs apart. Host projects store IDs, so neither part
  // may change, whereas the display names below take no part in them.
  std::string id = std::string(kVendorDomain) + ".larkspan";
  if (headless_) id += ".headless";
  return {std::move(id), headless_ ? "Quillon (Headless)" : "Quillon", "1.0.0",
          std::string(kVendor), "Fx|Delay"};
}

std::unique_ptr<kestle::plugin::Processor> larkspan::CreateProcessor() const {
  return std::make_unique<processor>(headless_);
}

}  // namespace larkspan
