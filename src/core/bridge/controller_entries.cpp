// Framework core: the bridge entries behind IEditController's parameter slots.
#include "core/bridge/bridge.h"
#include "core/bridge/entry.h"
#include "support/utf.h"

namespace kestle::core {

// Answers the host's parameter calls by asking the component behind the handle and copying the
// result into the host's memory. Results are written only after the component has succeeded, so a
// refused call leaves the destination alone. The entries that answer a double have no room for an
// error code, so they fall back to a number instead. Setting the component handler is the one call
// that also changes the wrapper, which keeps its own hold on the handler besides telling the
// component.
int32_t BridgeEditControllerGetParameterCount(Handle handle) {
  return withInstance("BridgeEditControllerGetParameterCount", handle, 0, 0,
                      [&](componentWrapper& w) { return w.component->GetParameterCount(); });
}

int32_t BridgeEditControllerGetParameterInfo(Handle handle, int32_t index,
                                             Steinberg::Vst::ParameterInfo* info) {
  return withInstance(
      "BridgeEditControllerGetParameterInfo", handle, 1, 1, [&](componentWrapper& w) {
        Result<Steinberg::Vst::ParameterInfo> got = w.component->GetParameterInfo(index);
        // An error from the component, such as for an index it rejects, and a null info both give
        // 1.
        if (!got || !info) return 1;
        *info = *got;
        return 0;
      });
}

int32_t BridgeEditControllerGetParamStringByValue(Handle handle, uint32_t id, char16_t* string,
                                                  double value) {
  return withInstance("BridgeEditControllerGetParamStringByValue", handle, 1, 1,
                      [&](componentWrapper& w) {
                        Result<std::string> text = w.component->GetParamStringByValue(id, value);
                        if (!text) return 1;
                        // A null destination is no failure here: the text was produced, so the
                        // entry still answers 0 and only the copy is skipped.
                        if (string) putUTF16(*text, string);
                        return 0;
                      });
}

int32_t BridgeEditControllerGetParamValueByString(Handle handle, uint32_t id,
                                                  const char16_t* string, double* value) {
  return withInstance("BridgeEditControllerGetParamValueByString", handle, 1, 1,
                      [&](componentWrapper& w) {
                        // A null string is parsed as empty text, so the component decides whether
                        // that is a value; takeUTF16 is not called on null.
                        Result<double> parsed =
                            w.component->GetParamValueByString(id, string ? takeUTF16(string) : "");
                        // Unlike the text destination above, a null value makes the call fail,
                        // though only after parsing.
                        if (!parsed || !value) return 1;
                        *value = *parsed;
                        return 0;
                      });
}

double BridgeEditControllerNormalizedParamToPlain(Handle handle, uint32_t id, double value) {
  // The two fallbacks differ: an unknown handle gives the input back unchanged, so 0.25 answers
  // 0.25, while a caught exception answers 0.0.
  return withInstance(
      "BridgeEditControllerNormalizedParamToPlain", handle, value, 0.0,
      [&](componentWrapper& w) { return w.component->NormalizedParamToPlain(id, value); });
}

double BridgeEditControllerPlainParamToNormalized(Handle handle, uint32_t id, double plain) {
  // Same fallbacks as the opposite conversion: plain itself for an unknown handle, 0.0 after an
  // exception.
  return withInstance(
      "BridgeEditControllerPlainParamToNormalized", handle, plain, 0.0,
      [&](componentWrapper& w) { return w.component->PlainParamToNormalized(id, plain); });
}

double BridgeEditControllerGetParamNormalized(Handle handle, uint32_t id) {
  return withInstance("BridgeEditControllerGetParamNormalized", handle, 0.0, 0.0,
                      [&](componentWrapper& w) { return w.component->GetParamNormalized(id); });
}

int32_t BridgeEditControllerSetParamNormalized(Handle handle, uint32_t id, double value) {
  return withInstance(
      "BridgeEditControllerSetParamNormalized", handle, 1, 1,
      [&](componentWrapper& w) { return codeOf(w.component->SetParamNormalized(id, value)); });
}

int32_t BridgeEditControllerSetComponentHandler(Handle handle,
                                                Steinberg::Vst::IComponentHandler* handler) {
  return withInstance("BridgeEditControllerSetComponentHandler", handle, 1, 1,
                      [&](componentWrapper& w) {
                        // The trace gets only 1 or 0 for whether a handler was given, not the
                        // pointer.
                        w.traceHostCall("IEditController.setComponentHandler", handler ? 1 : 0);
                        w.setComponentHandler(handler);
                        // Told after the wrapper has been given the handler, so a component that
                        // reacts by going through the wrapper meets the new one. Null takes the
                        // same path, and a component that is not a componentImpl is not told.
                        if (componentImpl* impl = implOf(w)) impl->componentHandlerChanged(handler);
                        return 0;
                      });
}

}  // namespace kestle::core
