// List parameters (framework layer): a stepped parameter whose positions carry option names.
#include <cmath>

#include "framework/param/builder.h"
#include "framework/param/errors.h"
#include "framework/param/text.h"
#include "support/format.h"

namespace kestle::param {
namespace {

std::string formatChoice(const std::vector<ChoiceOption>& options, double plain) {
  for (const ChoiceOption& o : options) {
    if (o.Value == plain) return o.Name;
  }
  // A plain value is a position in the list; the comparison keeps NaN and huge values out of
  // the conversion to an index.
  if (plain > -1 && plain < static_cast<double>(options.size())) {
    return options[static_cast<size_t>(std::trunc(plain))].Name;
  }
  return "Unknown";
}

Result<double> parseChoice(const std::vector<ChoiceOption>& options, std::string_view text) {
  std::string_view trimmed = trimSpace(text);
  for (const ChoiceOption& o : options) {
    // Names are matched as received, aliases after trimming.
    if (equalFold(text, o.Name)) return o.Value;
    for (const std::string& alias : o.Aliases) {
      if (equalFold(trimmed, alias)) return o.Value;
    }
  }
  return errorf("%w: %s", ErrUnknownOption, text);
}

}  // namespace

Builder Choice(uint32_t id, std::string name, std::vector<ChoiceOption> options) {
  if (options.empty()) {
    Error err = errorf("%q: %w", name, ErrNoOptions);
    Builder b = New(id, std::move(name));
    b.Formatter([](double) { return std::string(); }, nullptr);
    b.errs_.push_back(std::move(err));
    return b;
  }
  auto shared = std::make_shared<const std::vector<ChoiceOption>>(std::move(options));
  Builder b = New(id, std::move(name));
  b.Range(shared->front().Value, shared->back().Value)
      .Steps(static_cast<int32_t>(shared->size() - 1))
      .Default(shared->front().Value)
      .AddFlags(kIsList)
      .Formatter([shared](double plain) { return formatChoice(*shared, plain); },
                 [shared](std::string_view text) { return parseChoice(*shared, text); });
  return b;
}

}  // namespace kestle::param
