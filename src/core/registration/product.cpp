// Framework core, class registration: registering a product.
#include "core/registration/product.h"

#include "core/registration/classes.h"
#include "support/format.h"
#include "support/log.h"

namespace kestle::core {

Error Product::Register() const {
  if (Plugins.empty()) return Error();
  // Set before the classes, so it stays in force even when their registration fails. An entirely
  // empty Info keeps the current one.
  if (!Info.empty()) setFactoryInfo(Info);
  if (Error e = RegisterClasses(Plugins)) return errorf("%s: %w", Name, e);
  return Error();
}

void Product::MustRegister() const {
  // A failure is only logged; the caller gets no sign of it.
  if (Error e = Register()) logPlain(format("kestle: %v\n", e));
}

}  // namespace kestle::core
