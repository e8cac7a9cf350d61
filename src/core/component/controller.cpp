// Framework core: componentImpl's controller surface. The parameter count and the value queries
// are answered here; descriptions, text conversions and host edits are not offered yet and answer
// ErrNotImplemented (kResultFalse for the host).
#include "core/component/component_impl.h"

#include "vst3/errors.h"

namespace kestle::core {

int32_t componentImpl::GetParameterCount() {
  reportHostCall("IEditController.getParameterCount");
  Result<param::Registry*> registry = parameterRegistry();
  return registry ? (*registry)->Count() : 0;
}

Result<Steinberg::Vst::ParameterInfo> componentImpl::GetParameterInfo(int32_t /*index*/) {
  return vst3::ErrNotImplemented;
}

Result<std::string> componentImpl::GetParamStringByValue(uint32_t /*id*/, double /*normalized*/) {
  return vst3::ErrNotImplemented;
}

Result<double> componentImpl::GetParamValueByString(uint32_t /*id*/, std::string_view /*text*/) {
  return vst3::ErrNotImplemented;
}

double componentImpl::NormalizedParamToPlain(uint32_t id, double normalized) {
  reportHostCall("IEditController.normalizedParamToPlain", {id, 0, 0}, normalized);
  Result<param::Registry*> registry = parameterRegistry();
  param::Parameter* p = registry ? (*registry)->Get(id) : nullptr;
  return p ? p->Denormalize(normalized) : normalized;
}

double componentImpl::PlainParamToNormalized(uint32_t id, double plain) {
  reportHostCall("IEditController.plainParamToNormalized", {id, 0, 0}, plain);
  Result<param::Registry*> registry = parameterRegistry();
  param::Parameter* p = registry ? (*registry)->Get(id) : nullptr;
  return p ? p->Normalize(plain) : plain;
}

double componentImpl::GetParamNormalized(uint32_t id) {
  Result<param::Registry*> registry = parameterRegistry();
  const double value = registry ? (*registry)->GetNormalized(id).value_or(0.0) : 0.0;
  reportHostCall("IEditController.getParamNormalized", {id, 0, 0}, value);
  return value;
}

Error componentImpl::SetParamNormalized(uint32_t /*id*/, double /*normalized*/) {
  return vst3::ErrNotImplemented;
}

}  // namespace kestle::core
