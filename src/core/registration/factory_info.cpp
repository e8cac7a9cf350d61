// Framework core, class registration: the current factory information.
#include "core/registration/factory_info.h"

#include <memory>

#include "support/immortal.h"
#include "support/published.h"
#include "core/registration/settings.h"

namespace kestle::core {

namespace {

// Never destroyed, like the class list: the factory may be asked after the module's static
// destructors have run.
Published<const FactoryInfo>& globalFactoryInfo() {
  static Published<const FactoryInfo>& info = immortal<Published<const FactoryInfo>>(
      std::make_shared<const FactoryInfo>(FactoryInfo{kDefaultVendor, kDefaultURL, kDefaultEmail}));
  return info;
}

}  // namespace

FactoryInfo currentFactoryInfo() {
  return *globalFactoryInfo().load();
}

void setFactoryInfo(FactoryInfo info) {
  globalFactoryInfo().store(std::make_shared<const FactoryInfo>(std::move(info)));
}

}  // namespace kestle::core
