// Framework core, class registration: the current factory information.
#include "core/registration/factory_info.h"

#include <memory>

#include "support/published.h"
#include "core/registration/settings.h"

namespace kestle::core {

namespace {

Published<const FactoryInfo>& globalFactoryInfo() {
  static Published<const FactoryInfo> info{
      std::make_shared<const FactoryInfo>(FactoryInfo{kDefaultVendor, kDefaultURL, kDefaultEmail})};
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
