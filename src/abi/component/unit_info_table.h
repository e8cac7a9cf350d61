// Interface layer: the IUnitInfo table of the component object: one root unit with the factory
// program list. Fixed answers live here; the list itself comes through the bridge.
#pragma once

#include <cstdint>

#include "pluginterfaces/vst/ivstunits.h"

namespace kestle::abi {

using Steinberg::IBStream;
using Steinberg::int16;
using Steinberg::int32;
using Steinberg::tresult;
using Steinberg::Vst::BusDirection;
using Steinberg::Vst::CString;
using Steinberg::Vst::IUnitInfo;
using Steinberg::Vst::MediaType;
using Steinberg::Vst::ProgramListID;
using Steinberg::Vst::ProgramListInfo;
using Steinberg::Vst::String128;
using Steinberg::Vst::UnitID;
using Steinberg::Vst::UnitInfo;

// Declares the table through which a host browses factory programs. A host can start from the
// unit, take its program list id, and then ask for the program names under that id. The component
// object hands this interface out only when the core reports a non-zero list count, and it
// supplies the handle used for the calls that go to the core.
class UnitInfoTable : public IUnitInfo {
 public:
  int32 PLUGIN_API getUnitCount() override;
  // Only index 0 is accepted, matching the single unit that getUnitCount reports.
  tresult PLUGIN_API getUnitInfo(int32 unitIndex, UnitInfo& info) override;
  int32 PLUGIN_API getProgramListCount() override;
  tresult PLUGIN_API getProgramListInfo(int32 listIndex, ProgramListInfo& info) override;
  tresult PLUGIN_API getProgramName(ProgramListID listId, int32 programIndex,
                                    String128 name) override;
  tresult PLUGIN_API getProgramInfo(ProgramListID listId, int32 programIndex, CString attributeId,
                                    String128 attributeValue) override;
  tresult PLUGIN_API hasProgramPitchNames(ProgramListID listId, int32 programIndex) override;
  tresult PLUGIN_API getProgramPitchName(ProgramListID listId, int32 programIndex, int16 midiPitch,
                                         String128 name) override;
  UnitID PLUGIN_API getSelectedUnit() override;
  tresult PLUGIN_API selectUnit(UnitID unitId) override;
  // Returns kResultFalse for every bus and leaves unitId unwritten.
  tresult PLUGIN_API getUnitByBus(MediaType type, BusDirection dir, int32 busIndex, int32 channel,
                                  UnitID& unitId) override;
  // Program data cannot be loaded this way; the stream is not read.
  tresult PLUGIN_API setUnitProgramData(int32 listOrUnitId, int32 programIndex,
                                        IBStream* data) override;

 protected:
  // Implemented by the complete object.
  virtual uintptr_t instanceHandle() const = 0;
};

}  // namespace kestle::abi
