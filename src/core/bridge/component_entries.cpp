// Framework core: the bridge entries behind IComponent's lifecycle and bus slots.
#include <algorithm>

#include "core/bridge/bridge.h"
#include "core/bridge/entry.h"
#include "framework/bus/host_bus_info.h"

namespace kestle::core {

// Carries the host's lifecycle and bus calls to the component behind a handle. Each entry hands
// withInstance a small body, which runs while the handle table's reading keeps the wrapper alive,
// and converts the component's error or value into what the host expects. Calls that answer a code
// fall back to 1 for an unknown handle or a caught exception, while the bus count falls back to 0.
// No order of calls is enforced here; that is left to the component.
int32_t BridgeComponentInitialize(Handle handle, Steinberg::FUnknown* context) {
  // A caught failure is a failed initialize, not a successful one.
  return withInstance("BridgeComponentInitialize", handle, 1, 1, [&](componentWrapper& w) {
    return codeOf(w.component->Initialize(context));
  });
}

int32_t BridgeComponentTerminate(Handle handle) {
  return withInstance("BridgeComponentTerminate", handle, 1, 1,
                      [&](componentWrapper& w) { return codeOf(w.component->Terminate()); });
}

void BridgeComponentGetControllerClassId(Handle handle, uint8_t* dst) {
  // The zeros and the return below only satisfy withInstance, as the entry answers nothing. For an
  // unknown handle or a caught exception dst keeps its old bytes, so the caller cannot tell from
  // here that no id was written.
  withInstance("BridgeComponentGetControllerClassId", handle, 0, 0, [&](componentWrapper& w) {
    const plugin::ClassID cid = w.component->GetControllerClassID();
    if (dst) std::copy(cid.begin(), cid.end(), dst);
    return 0;
  });
}

int32_t BridgeComponentSetIoMode(Handle handle, int32_t mode) {
  return withInstance("BridgeComponentSetIoMode", handle, 1, 1,
                      [&](componentWrapper& w) { return codeOf(w.component->SetIOMode(mode)); });
}

int32_t BridgeComponentGetBusCount(Handle handle, int32_t type, int32_t dir) {
  return withInstance("BridgeComponentGetBusCount", handle, 0, 0,
                      [&](componentWrapper& w) { return w.component->GetBusCount(type, dir); });
}

int32_t BridgeComponentGetBusInfo(Handle handle, int32_t type, int32_t dir, int32_t index,
                                  Steinberg::Vst::BusInfo* info) {
  return withInstance("BridgeComponentGetBusInfo", handle, 1, 1, [&](componentWrapper& w) {
    Result<bus::Info> bus = w.component->GetBusInfo(type, dir, index);
    // Both the lookup's error and a null info end here, before the host's record is touched.
    if (!bus || !info) return 1;
    bus::fillBusInfo(*bus, *info);
    return 0;
  });
}

int32_t BridgeComponentActivateBus(Handle handle, int32_t type, int32_t dir, int32_t index,
                                   uint8_t state) {
  return withInstance("BridgeComponentActivateBus", handle, 1, 1, [&](componentWrapper& w) {
    // Any nonzero byte counts as on: a state of 2 activates just as 1 does.
    return codeOf(w.component->ActivateBus(type, dir, index, state != 0));
  });
}

int32_t BridgeComponentSetActive(Handle handle, uint8_t state) {
  return withInstance("BridgeComponentSetActive", handle, 1, 1, [&](componentWrapper& w) {
    return codeOf(w.component->SetActive(state != 0));
  });
}

}  // namespace kestle::core
