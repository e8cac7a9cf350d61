// Framework core, class registration: the current factory information.
#include "core/registration/factory_info.h"

#include <atomic>
#include <memory>

#include "core/registration/settings.h"

namespace kestle::core {

namespace {

std::atomic<std::shared_ptr<const FactoryInfo>>& globalFactoryInfo() {
  static std::atomic<std::shared_ptr<const FactoryInfo>> info{
      std::make_shared<const FactoryInfo>(FactoryInfo{kDefaultVendor, kDefaultURL, kDefaultEmail})};
  return info;
}

}  // namespace

FactoryInfo currentFactoryInfo() { return *globalFactoryInfo().load(); }

void setFactoryInfo(FactoryInfo info) {
  globalFactoryInfo().store(std::make_shared<const FactoryInfo>(std::move(info)));
}

}  // namespace kestle::core
