// Framework core, class registration: building and publishing the class list.
#include "core/registration/classes.h"

#include <algorithm>

#include "support/immortal.h"
#include "support/published.h"
#include "support/format.h"

namespace kestle::core {

namespace {

// Never destroyed: a host may create instances from its own static destructors, after the
// module's have run.
Published<const ClassList>& published() {
  static Published<const ClassList>& list = immortal<Published<const ClassList>>();
  return list;
}

}  // namespace

std::shared_ptr<const ClassList> factoryClasses() {
  return published().load();
}

Error RegisterClasses(const std::vector<std::shared_ptr<const plugin::Plugin>>& plugins) {
  if (plugins.empty()) return Error::New("register classes: at least one plugin is required");
  auto list = std::make_shared<ClassList>();
  for (size_t i = 0; i < plugins.size(); ++i) {
    if (!plugins[i]) return errorf("register class %d: plugin is nil", i);
    plugin::Info info = plugins[i]->GetInfo();
    if (Error e = info.ValidateUID()) return errorf("register class %d: %w", i, e);
    plugin::ClassID cid = plugin::generateDeterministicUID(info);
    bool duplicate = std::any_of(list->begin(), list->end(),
                                 [&](const factoryClass& c) { return c.cid == cid; });
    if (duplicate) return errorf("register class %d: duplicate class ID for %q", i, info.ID);
    list->push_back(factoryClass{plugins[i], cid, info.Name});
  }
  published().store(std::move(list));
  return Error();
}

}  // namespace kestle::core
