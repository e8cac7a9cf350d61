// The Larkspan module's registration: the product with its two classes, registered once when the
// library is loaded, before the host can call any entry point.
#include <memory>

#include "core/boundary/module_init.h"
#include "core/registration/product.h"
#include "plugins/larkspan/larkspan.h"
#include "plugins/larkspan/product.h"

namespace {

void registerLarkspan() {
  kestle::core::Product product{
      std::string(larkspan::kProductName),
      kestle::core::FactoryInfo{std::string(larkspan::kVendor), std::string(larkspan::kVendorURL),
                                ""},
      {std::make_shared<larkspan::larkspan>(false), std::make_shared<larkspan::larkspan>(true)}};
  product.MustRegister();
}

const kestle::core::ModuleInit moduleInit(registerLarkspan);

}  // namespace
