// Interface layer: IUnitInfo slots.
#include "abi/component/unit_info_table.h"

#include <cstring>

#include "abi/host/table.h"
#include "core/bridge/bridge.h"

namespace kestle::abi {

using Steinberg::kInvalidArgument;
using Steinberg::kNotImplemented;
using Steinberg::kResultFalse;
using Steinberg::kResultOk;
using Steinberg::Vst::kNoParentUnitId;
using Steinberg::Vst::kRootUnitId;

namespace bridge = kestle::core;

// Presents the instance to the host as a single root unit that owns the factory program list. List
// count, details and program names come from the core, while the unit layout, the selection and
// the unsupported queries are answered here with fixed values.
int32 UnitInfoTable::getUnitCount() {
  return 1;
}

tresult UnitInfoTable::getUnitInfo(int32 unitIndex, UnitInfo& info) {
  if (unitIndex != 0 || missing(&info)) return kInvalidArgument;
  ProgramListInfo list{};
  // Fetched into a local first, so a failure leaves the caller's record untouched.
  tresult r = bridge::BridgeFactoryProgramListInfo(instanceHandle(), &list);
  if (r != kResultOk) return r;
  // Clears the fields that are not set below.
  std::memset(&info, 0, sizeof(info));
  info.id = kRootUnitId;
  info.parentUnitId = kNoParentUnitId;
  // The root unit carries the program list's name; both names are fixed arrays of the same type.
  std::memcpy(info.name, list.name, sizeof(info.name));
  info.programListId = list.id;
  return kResultOk;
}

int32 UnitInfoTable::getProgramListCount() {
  return bridge::BridgeFactoryProgramListCount(instanceHandle());
}

tresult UnitInfoTable::getProgramListInfo(int32 listIndex, ProgramListInfo& info) {
  if (listIndex != 0 || missing(&info)) return kInvalidArgument;
  return bridge::BridgeFactoryProgramListInfo(instanceHandle(), &info);
}

tresult UnitInfoTable::getProgramName(ProgramListID listId, int32 programIndex, String128 name) {
  // String128 is an array type, so as a parameter it is a pointer and can be null.
  if (name == nullptr) return kInvalidArgument;
  return bridge::BridgeFactoryProgramName(instanceHandle(), listId, programIndex,
                                          reinterpret_cast<char16_t*>(name));
}

// No program attributes are offered, and the output text is left unwritten.
tresult UnitInfoTable::getProgramInfo(ProgramListID, int32, CString, String128) {
  return kResultFalse;
}

tresult UnitInfoTable::hasProgramPitchNames(ProgramListID, int32) {
  return kResultFalse;
}

tresult UnitInfoTable::getProgramPitchName(ProgramListID, int32, int16, String128) {
  return kResultFalse;
}

UnitID UnitInfoTable::getSelectedUnit() {
  return kRootUnitId;
}

// Selecting the root changes nothing, as getSelectedUnit always reports it; any other id is
// refused.
tresult UnitInfoTable::selectUnit(UnitID unitId) {
  return unitId == kRootUnitId ? kResultOk : kInvalidArgument;
}

tresult UnitInfoTable::getUnitByBus(MediaType, BusDirection, int32, int32, UnitID&) {
  return kResultFalse;
}

tresult UnitInfoTable::setUnitProgramData(int32, int32, IBStream*) {
  return kNotImplemented;
}

}  // namespace kestle::abi
