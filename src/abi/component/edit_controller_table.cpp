// Interface layer: IEditController slots.
#include "abi/component/edit_controller_table.h"

#include <cstring>

#include "abi/host/table.h"
#include "abi/view/plug_view_object.h"
#include "core/bridge/bridge.h"

namespace kestle::abi {

using Steinberg::kResultOk;

namespace bridge = kestle::core;

// Connects the host's controller calls to the core's bridge functions, using the handle that the
// complete object supplies through instanceHandle(). Setting up and shutting down succeed without
// any work, because the same object's ComponentTable forwards its own initialize and terminate to
// the core; a host that calls both pairs therefore reaches the core once for each. Parameter
// queries and changes go straight through, and createView is the one slot that builds an object.
tresult EditControllerTable::initialize(FUnknown*) {
  return kResultOk;
}

tresult EditControllerTable::terminate() {
  return kResultOk;
}

tresult EditControllerTable::setComponentState(IBStream* state) {
  return bridge::BridgeEditControllerSetComponentState(instanceHandle(), state);
}

// Controller state travels separately from component state: this call, setComponentState and
// ComponentTable::setState each have their own bridge function.
tresult EditControllerTable::setState(IBStream* state) {
  return bridge::BridgeEditControllerSetState(instanceHandle(), state);
}

tresult EditControllerTable::getState(IBStream* state) {
  return bridge::BridgeEditControllerGetState(instanceHandle(), state);
}

int32 EditControllerTable::getParameterCount() {
  return bridge::BridgeEditControllerGetParameterCount(instanceHandle());
}

tresult EditControllerTable::getParameterInfo(int32 paramIndex, ParameterInfo& info) {
  return bridge::BridgeEditControllerGetParameterInfo(instanceHandle(), paramIndex, &info);
}

tresult EditControllerTable::getParamStringByValue(ParamID id, ParamValue valueNormalized,
                                                   String128 string) {
  // The bridge takes the output buffer before the value, the reverse of the interface's order. The
  // cast only renames the 16-bit character type; the text is not converted.
  return bridge::BridgeEditControllerGetParamStringByValue(
      instanceHandle(), id, reinterpret_cast<char16_t*>(string), valueNormalized);
}

tresult EditControllerTable::getParamValueByString(ParamID id, TChar* string,
                                                   ParamValue& valueNormalized) {
  return bridge::BridgeEditControllerGetParamValueByString(
      instanceHandle(), id, reinterpret_cast<const char16_t*>(string), &valueNormalized);
}

ParamValue EditControllerTable::normalizedParamToPlain(ParamID id, ParamValue valueNormalized) {
  return bridge::BridgeEditControllerNormalizedParamToPlain(instanceHandle(), id, valueNormalized);
}

ParamValue EditControllerTable::plainParamToNormalized(ParamID id, ParamValue plainValue) {
  return bridge::BridgeEditControllerPlainParamToNormalized(instanceHandle(), id, plainValue);
}

ParamValue EditControllerTable::getParamNormalized(ParamID id) {
  return bridge::BridgeEditControllerGetParamNormalized(instanceHandle(), id);
}

tresult EditControllerTable::setParamNormalized(ParamID id, ParamValue value) {
  return bridge::BridgeEditControllerSetParamNormalized(instanceHandle(), id, value);
}

tresult EditControllerTable::setComponentHandler(IComponentHandler* handler) {
  return bridge::BridgeEditControllerSetComponentHandler(instanceHandle(), handler);
}

// Only the view type "editor", compared exactly; the view holds this controller, and so the
// component, for its lifetime.
IPlugView* EditControllerTable::createView(FIDString name) {
  // The missing test has to come first, since strcmp needs a real string. "Editor" or "editor2"
  // gets null, as an absent name does.
  if (missing(name) || std::strcmp(name, "editor") != 0) return nullptr;
  // The cast picks the controller's interface pointer out of the object's five tables.
  return createPlugView(static_cast<IEditController*>(this), instanceHandle());
}

}  // namespace kestle::abi
