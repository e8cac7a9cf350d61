// Interface layer: the IMidiMapping table of the component object.
#pragma once

#include <cstdint>

#include "pluginterfaces/vst/ivsteditcontroller.h"

namespace kestle::abi {

using Steinberg::int16;
using Steinberg::int32;
using Steinberg::tresult;
using Steinberg::Vst::CtrlNumber;
using Steinberg::Vst::IMidiMapping;
using Steinberg::Vst::ParamID;

// Declares the mapping table as a base of the component object, which supplies the handle and the
// reference counting.
class MidiMappingTable : public IMidiMapping {
 public:
  tresult PLUGIN_API getMidiControllerAssignment(int32 busIndex, int16 channel,
                                                 CtrlNumber midiControllerNumber,
                                                 ParamID& id) override;

 protected:
  // The table keeps no handle itself; the implementation asks for it here on each call that
  // reaches the bridge.
  virtual uintptr_t instanceHandle() const = 0;
};

}  // namespace kestle::abi
