// The effect's plug-in description objects: "Quillon" and "Quillon (Headless)". Effect layer.
#pragma once

#include <memory>

#include "framework/plugin/info.h"
#include "framework/plugin/processor.h"

namespace larkspan {

class larkspan final : public kestle::plugin::Plugin {
 public:
  // headless: the class without an editor, identified by ".headless" after the normal ID.
  explicit larkspan(bool headless) : headless_(headless) {}

  // Any thread.
  kestle::plugin::Info GetInfo() const override;
  // Any thread. A new processor with this class's headless flag.
  std::unique_ptr<kestle::plugin::Processor> CreateProcessor() const override;

 private:
  bool headless_;
};

}  // namespace larkspan
