// Interface layer: the IComponent table of the component object. Every slot validates, converts
// and forwards to its bridge entry with the instance handle; it knows nothing of plug-ins.
#pragma once

#include <cstdint>

#include "pluginterfaces/vst/ivstcomponent.h"

namespace kestle::abi {

using Steinberg::FUnknown;
using Steinberg::IBStream;
using Steinberg::int32;
using Steinberg::TBool;
using Steinberg::tresult;
using Steinberg::TUID;
using Steinberg::Vst::BusDirection;
using Steinberg::Vst::BusInfo;
using Steinberg::Vst::IComponent;
using Steinberg::Vst::IoMode;
using Steinberg::Vst::MediaType;
using Steinberg::Vst::RoutingInfo;

class ComponentTable : public IComponent {
 public:
  tresult PLUGIN_API initialize(FUnknown* context) override;
  tresult PLUGIN_API terminate() override;
  tresult PLUGIN_API getControllerClassId(TUID classId) override;
  tresult PLUGIN_API setIoMode(IoMode mode) override;
  int32 PLUGIN_API getBusCount(MediaType type, BusDirection dir) override;
  tresult PLUGIN_API getBusInfo(MediaType type, BusDirection dir, int32 index,
                                BusInfo& bus) override;
  tresult PLUGIN_API getRoutingInfo(RoutingInfo& inInfo, RoutingInfo& outInfo) override;
  tresult PLUGIN_API activateBus(MediaType type, BusDirection dir, int32 index,
                                 TBool state) override;
  tresult PLUGIN_API setActive(TBool state) override;
  tresult PLUGIN_API setState(IBStream* state) override;
  tresult PLUGIN_API getState(IBStream* state) override;

 protected:
  virtual uintptr_t instanceHandle() const = 0;
};

}  // namespace kestle::abi
