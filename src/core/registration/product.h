// Framework core, class registration: a plug-in collection's registration record. The module's
// initialisation builds one and registers it before any host call is served.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "core/registration/factory_info.h"
#include "framework/plugin/processor.h"
#include "support/error.h"

namespace kestle::core {

struct Product {
  std::string Name;
  // Replaces the framework defaults as a whole unless all three texts are empty.
  FactoryInfo Info;
  // In class order.
  std::vector<std::shared_ptr<const plugin::Plugin>> Plugins;

  // Module initialisation. No plug-ins: nothing happens and no error. Otherwise sets the factory
  // information and registers the classes; a registration error comes back as "<name>: <error>".
  Error Register() const;
  // As Register, but an error is a programming error: it is logged as "kestle: <error>" and the
  // module publishes no class list, so the host sees a factory without classes.
  void MustRegister() const;
};

}  // namespace kestle::core
