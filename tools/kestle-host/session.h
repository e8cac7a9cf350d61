// kestle-host: one loaded bundle with one instance of the chosen class, and what the commands ask
// of it by name: the class, the parameters, values in the plug-in's own terms.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "hosting/host_application.h"
#include "hosting/module.h"
#include "hosting/plugin_instance.h"
#include "support/result.h"
#include "tools/kestle-host/value_form.h"

namespace kestle::host_tool {

struct ParameterEntry {
  int32_t index;
  Steinberg::Vst::ParameterInfo info;
  std::string title;
  std::string shortTitle;
  std::string units;
};

// The bundle, by path or by name in the VST 3 folders (saying where on standard error), loaded;
// failures are module errors that carry the loader's message.
Result<std::unique_ptr<hosting::Module>> loadModule(const std::string& bundle);

// The class named (exact title first, then ignoring case), or with an empty name the first
// audio effect class.
Result<hosting::ClassEntry> pickClass(const std::vector<hosting::ClassEntry>& classes,
                                      const std::string& name);

class Session {
 public:
  static Result<std::unique_ptr<Session>> open(const std::string& bundle,
                                               const std::string& className);
  // An instance of another class of an already loaded module.
  static Result<std::unique_ptr<Session>> open(std::shared_ptr<hosting::Module> module,
                                               const hosting::ClassEntry& entry);

  hosting::Module& module() { return *module_; }
  const hosting::ClassEntry& classEntry() const { return class_; }
  hosting::PluginInstance& instance() { return *instance_; }
  Steinberg::Vst::IEditController* controller() { return instance_->controller(); }

  // The controller's parameters in index order; empty without a controller.
  const std::vector<ParameterEntry>& parameters() const { return parameters_; }
  // A parameter by title (exact, then ignoring case) or by numeric ID.
  Result<ParameterEntry> findParameter(const std::string& target) const;
  // The normalized value a form stands for; out-of-range and unreadable values are usage errors.
  Result<double> normalizedValue(const ParameterEntry& p, const ValueForm& form);
  // The value as the plug-in prints it, with its unit; empty when it prints nothing.
  std::string valueText(const ParameterEntry& p, double normalized);

 private:
  Session() = default;

  std::shared_ptr<hosting::Module> module_;
  hosting::Ref<hosting::HostApplication> host_;
  hosting::ClassEntry class_{};
  std::vector<ParameterEntry> parameters_;
  std::unique_ptr<hosting::PluginInstance> instance_;  // last: released before the module
};

}  // namespace kestle::host_tool
