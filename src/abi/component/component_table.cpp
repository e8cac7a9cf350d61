// Interface layer: IComponent slots.
#include "abi/component/component_table.h"

#include "core/bridge/bridge.h"

namespace kestle::abi {

using Steinberg::kNotImplemented;

namespace bridge = kestle::core;

// Passes the host's component calls to the core's bridge functions and returns their results
// unchanged. The handle comes from the virtual instanceHandle(), which the complete component
// object supplies, so this table stores nothing. Two slots, the controller class and the routing
// query, are answered here and never reach the bridge.
tresult ComponentTable::initialize(FUnknown* context) {
  return bridge::BridgeComponentInitialize(instanceHandle(), context);
}

tresult ComponentTable::terminate() {
  return bridge::BridgeComponentTerminate(instanceHandle());
}

// The component is its own controller; there is no separate controller class to name.
tresult ComponentTable::getControllerClassId(TUID) {
  return kNotImplemented;
}

tresult ComponentTable::setIoMode(IoMode mode) {
  return bridge::BridgeComponentSetIoMode(instanceHandle(), mode);
}

int32 ComponentTable::getBusCount(MediaType type, BusDirection dir) {
  return bridge::BridgeComponentGetBusCount(instanceHandle(), type, dir);
}

tresult ComponentTable::getBusInfo(MediaType type, BusDirection dir, int32 index, BusInfo& bus) {
  return bridge::BridgeComponentGetBusInfo(instanceHandle(), type, dir, index, &bus);
}

// Both records are left unwritten, so the caller has only the result code to go by.
tresult ComponentTable::getRoutingInfo(RoutingInfo&, RoutingInfo&) {
  return kNotImplemented;
}

tresult ComponentTable::activateBus(MediaType type, BusDirection dir, int32 index, TBool state) {
  return bridge::BridgeComponentActivateBus(instanceHandle(), type, dir, index, state);
}

tresult ComponentTable::setActive(TBool state) {
  return bridge::BridgeComponentSetActive(instanceHandle(), state);
}

// The stream is handed on as received; reading it is up to the bridge.
// EditControllerTable::setState has the same signature but goes to a different bridge function.
tresult ComponentTable::setState(IBStream* state) {
  return bridge::BridgeComponentSetState(instanceHandle(), state);
}

tresult ComponentTable::getState(IBStream* state) {
  return bridge::BridgeComponentGetState(instanceHandle(), state);
}

}  // namespace kestle::abi
