// Framework core, class registration: the published class list that the factory reports and
// instantiates. Published whole by one atomic store and read without a lock; a reader keeps the
// list it loaded alive for as long as it holds it.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "framework/plugin/info.h"
#include "framework/plugin/processor.h"
#include "support/error.h"

namespace kestle::core {

struct factoryClass {
  std::shared_ptr<const plugin::Plugin> plugin;
  plugin::ClassID cid;
  std::string name;
};

using ClassList = std::vector<factoryClass>;

// Any thread. Null until the first successful registration.
std::shared_ptr<const ClassList> factoryClasses();

// Module initialisation. Builds the class list in the given order and publishes it, replacing any
// earlier one; on an error nothing is published.
Error RegisterClasses(const std::vector<std::shared_ptr<const plugin::Plugin>>& plugins);

}  // namespace kestle::core
