// Declaring parameters (framework layer): New and Choice start a Builder, setters chain, and
// TryBuild validates the declaration and reports every problem at once.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "framework/param/parameter.h"
#include "support/error.h"

namespace kestle::param {

// One entry of a list parameter.
struct ChoiceOption {
  double Value = 0;
  std::string Name;
  std::vector<std::string> Aliases;
};

// Builders are used on the thread that constructs the processor. A rejected setter argument
// leaves its field unchanged and is reported by TryBuild.
class Builder {
 public:
  Builder& Range(double min, double max);
  Builder& Unit(std::string unit);
  Builder& AddFlags(uint32_t flags);
  // Either callback may be empty.
  Builder& Formatter(FormatFunc format, ParseFunc parse);
  // n >= 0; 0 is continuous.
  Builder& Steps(int32_t n);
  // The default as a plain value; must be finite.
  Builder& Default(double plain);
  // Logarithmic normalization with factor > 0 (a continuous parameter with a finite range).
  Builder& Logarithmic(double factor);

  // The parameter, its value set to the default, together with every recorded and validation
  // error joined into one (null when the declaration is valid). The parameter comes back even
  // when the error is set.
  std::pair<std::shared_ptr<Parameter>, Error> TryBuild();
  // TryBuild without the error.
  std::shared_ptr<Parameter> Build();

 private:
  friend Builder New(uint32_t id, std::string name);
  friend Builder Choice(uint32_t id, std::string name, std::vector<ChoiceOption> options);
  Builder(uint32_t id, std::string name);
  Error validate() const;

  std::shared_ptr<Parameter> param_;
  double rawDefault_ = 0;
  std::vector<Error> errs_;
};

// A continuous automatable parameter on 0..1 with short name = name.
Builder New(uint32_t id, std::string name);

// A list parameter: one position per option, the options' values 0, 1, 2, … in order, formatted
// as the option's name and parsed from the name or an alias, ignoring case.
Builder Choice(uint32_t id, std::string name, std::vector<ChoiceOption> options);

}  // namespace kestle::param
