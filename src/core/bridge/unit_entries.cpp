// Framework core: the bridge entries behind IUnitInfo, answered from the factory program list.
#include <cstring>

#include "core/bridge/bridge.h"
#include "core/bridge/entry.h"
#include "support/utf.h"

namespace kestle::core {

namespace {

// Null both when the wrapper has no component behind it and when that component has no factory
// programs, so callers need just one test.
const factoryPrograms* programsOf(componentWrapper& w) {
  componentImpl* impl = implOf(w);
  return impl ? impl->programs.get() : nullptr;
}

}  // namespace

// All the factory programs form a single list, so the count is 1 or 0, however many programs it
// holds.
int32_t BridgeFactoryProgramListCount(Handle handle) {
  return withInstance("BridgeFactoryProgramListCount", handle, 0, 0,
                      [&](componentWrapper& w) { return programsOf(w) ? 1 : 0; });
}

int32_t BridgeFactoryProgramListInfo(Handle handle, Steinberg::Vst::ProgramListInfo* info) {
  return withInstance("BridgeFactoryProgramListInfo", handle, 1, 1, [&](componentWrapper& w) {
    const factoryPrograms* programs = programsOf(w);
    if (!programs || !info) return 1;
    // Clearing has to come before the fields are filled: it would wipe them otherwise, and without
    // it any field not set below would keep the caller's old bytes.
    std::memset(info, 0, sizeof(*info));
    info->id = programs->list.ID;
    putUTF16(programs->list.Name, reinterpret_cast<char16_t*>(info->name));
    info->programCount = static_cast<int32_t>(programs->list.Names.size());
    return 0;
  });
}

int32_t BridgeFactoryProgramName(Handle handle, int32_t listId, int32_t programIndex,
                                 char16_t* name) {
  return withInstance("BridgeFactoryProgramName", handle, 1, 1, [&](componentWrapper& w) {
    const factoryPrograms* programs = programsOf(w);
    // With 8 names, indices 0 to 7 pass and 8 is refused. On refusal the name buffer is left
    // untouched.
    if (!programs || !name || listId != programs->list.ID || programIndex < 0 ||
        static_cast<size_t>(programIndex) >= programs->list.Names.size()) {
      return 1;
    }
    putUTF16(programs->list.Names[programIndex], name);
    return 0;
  });
}

}  // namespace kestle::core
