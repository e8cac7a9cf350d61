// Host side: one plug-in instance as a host holds it — the component, its audio processor and its
// edit controller, which is either the same object or a separate one the host creates, initialises
// and connects. Also the factory's class list as plain records.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "hosting/host_object.h"
#include "support/result.h"
#include "pluginterfaces/base/ipluginbase.h"
#include "pluginterfaces/vst/ivstaudioprocessor.h"
#include "pluginterfaces/vst/ivstcomponent.h"
#include "pluginterfaces/vst/ivsteditcontroller.h"
#include "pluginterfaces/vst/ivstmessage.h"

namespace kestle::hosting {

struct ClassEntry {
  int32_t index;
  Steinberg::TUID cid;
  int32_t cardinality;
  std::string category;
  std::string name;
  // From IPluginFactory2 when the factory offers it; empty otherwise.
  std::string subCategories;
  std::string vendor;
  std::string version;
  std::string sdkVersion;
};

// The class ID as 32 upper-case hexadecimal digits, bytes in record order.
std::string cidHex(const Steinberg::TUID cid);

// Every class the factory lists; classes whose getClassInfo fails are left out.
std::vector<ClassEntry> listClasses(Steinberg::IPluginFactory* factory);

class PluginInstance {
 public:
  // Creates the class's component, initialises it with hostContext and finds its processor and
  // controller; a separate controller is created, initialised and connected to the component.
  static Result<std::unique_ptr<PluginInstance>> create(Steinberg::IPluginFactory* factory,
                                                        const Steinberg::TUID cid,
                                                        Steinberg::FUnknown* hostContext);
  // Disconnects and terminates what create set up, then releases it.
  ~PluginInstance();
  PluginInstance(const PluginInstance&) = delete;
  PluginInstance& operator=(const PluginInstance&) = delete;

  Steinberg::Vst::IComponent* component() const { return component_.get(); }
  // Null when the class has no audio processor.
  Steinberg::Vst::IAudioProcessor* processor() const { return processor_.get(); }
  // Null when the class has no controller.
  Steinberg::Vst::IEditController* controller() const { return controller_.get(); }
  bool separateController() const { return separate_; }

  // Loads component state and hands the same bytes to the controller, as hosts restore presets.
  Error setState(const std::vector<uint8_t>& bytes);
  Result<std::vector<uint8_t>> getState();

 private:
  PluginInstance() = default;

  Ref<Steinberg::Vst::IComponent> component_;
  Ref<Steinberg::Vst::IAudioProcessor> processor_;
  Ref<Steinberg::Vst::IEditController> controller_;
  Ref<Steinberg::Vst::IConnectionPoint> componentPoint_, controllerPoint_;
  bool componentInitialized_ = false;
  bool controllerInitialized_ = false;
  bool separate_ = false;
};

}  // namespace kestle::hosting
