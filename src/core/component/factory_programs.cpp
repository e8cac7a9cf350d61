// Framework core: building the program-list state.
#include "core/component/factory_programs.h"

#include <limits>

#include "framework/param/builder.h"
#include "support/format.h"
#include "vst3/errors.h"

namespace kestle::core {

Result<std::unique_ptr<factoryPrograms>> newFactoryPrograms(
    plugin::FactoryProgramProvider& provider, param::Registry* registry) {
  plugin::FactoryProgramList list = provider.FactoryPrograms();
  const size_t count = list.Names.size();
  const bool usable = registry != nullptr && list.ID >= 0 && !list.Name.empty() &&
                      count <= static_cast<size_t>(std::numeric_limits<int32_t>::max()) &&
                      list.DefaultIndex >= 0 && static_cast<size_t>(list.DefaultIndex) < count;
  if (!usable) return errorf("invalid factory program list: %w", vst3::ErrInvalidArgument);

  std::vector<param::ChoiceOption> options;
  options.reserve(count);
  for (size_t i = 0; i < count; ++i) {
    if (list.Names[i].empty()) {
      return errorf("empty name for factory program %d: %w", i, vst3::ErrInvalidArgument);
    }
    options.push_back(param::ChoiceOption{static_cast<double>(i), list.Names[i], {}});
  }
  std::shared_ptr<param::Parameter> parameter =
      param::Choice(list.ParameterID, "Program", std::move(options))
          .Default(list.DefaultIndex)
          .AddFlags(param::kIsProgramChange)
          .Build();
  if (Error e = registry->Add({parameter}))
    return errorf("register factory program parameter: %w", e);

  auto programs = std::make_unique<factoryPrograms>();
  programs->list = std::move(list);
  programs->parameter = std::move(parameter);
  programs->apply = &provider;
  return programs;
}

}  // namespace kestle::core
