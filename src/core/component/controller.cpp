// Framework core: componentImpl's controller surface — parameter descriptions, text and value
// conversions, and values set by the host. Controller and processor share the processor's
// registry, so a value set here is the value the audio thread reads next. Every query ends with
// a main-thread moment (host_notices.cpp), for hosts that offer no run loop of their own; the
// setter never tells the host anything.
#include <algorithm>

#include "core/component/component_impl.h"
#include "support/utf.h"
#include "vst3/errors.h"

namespace kestle::core {

namespace {

// The registered parameter of an ID, or null (also without a processor or registry).
param::Parameter* lookupParameter(const componentImpl& c, uint32_t id) {
  Result<param::Registry*> registry = c.parameterRegistry();
  return registry ? (*registry)->Get(id) : nullptr;
}

}  // namespace

int32_t componentImpl::GetParameterCount() {
  reportHostCall("IEditController.getParameterCount");
  Result<param::Registry*> registry = parameterRegistry();
  return atEndOfQuery(registry ? (*registry)->Count() : 0);
}

Result<Steinberg::Vst::ParameterInfo> componentImpl::GetParameterInfo(int32_t index) {
  return atEndOfQuery(parameterInfo(index));
}

Result<Steinberg::Vst::ParameterInfo> componentImpl::parameterInfo(int32_t index) {
  reportHostCall("IEditController.getParameterInfo", {index, 0, 0});
  Result<param::Registry*> registry = parameterRegistry();
  if (!registry) return registry.error();
  const param::Parameter* p = (*registry)->GetByIndex(index);
  if (!p) return vst3::ErrInvalidArgument;
  Steinberg::Vst::ParameterInfo info{};
  info.id = p->ID();
  putUTF16(p->Name(), reinterpret_cast<char16_t*>(info.title));
  putUTF16(p->ShortName(), reinterpret_cast<char16_t*>(info.shortTitle));
  putUTF16(p->Unit(), reinterpret_cast<char16_t*>(info.units));
  info.stepCount = p->StepCount();
  info.defaultNormalizedValue = p->DefaultValue();
  info.unitId = p->UnitID();
  info.flags = static_cast<int32_t>(p->Flags());
  return info;
}

Result<std::string> componentImpl::GetParamStringByValue(uint32_t id, double normalized) {
  reportHostCall("IEditController.getParamStringByValue", {id, 0, 0}, normalized);
  const param::Parameter* p = lookupParameter(*this, id);
  return atEndOfQuery(p ? Result<std::string>(p->FormatValue(normalized))
                        : Result<std::string>(vst3::ErrInvalidArgument));
}

Result<double> componentImpl::GetParamValueByString(uint32_t id, std::string_view text) {
  reportHostCall("IEditController.getParamValueByString", {id, 0, 0});
  const param::Parameter* p = lookupParameter(*this, id);
  return atEndOfQuery(p ? p->ParseValue(text) : Result<double>(vst3::ErrInvalidArgument));
}

double componentImpl::NormalizedParamToPlain(uint32_t id, double normalized) {
  reportHostCall("IEditController.normalizedParamToPlain", {id, 0, 0}, normalized);
  const param::Parameter* p = lookupParameter(*this, id);
  return atEndOfQuery(p ? p->Denormalize(normalized) : normalized);
}

double componentImpl::PlainParamToNormalized(uint32_t id, double plain) {
  reportHostCall("IEditController.plainParamToNormalized", {id, 0, 0}, plain);
  const param::Parameter* p = lookupParameter(*this, id);
  return atEndOfQuery(p ? p->Normalize(plain) : plain);
}

double componentImpl::GetParamNormalized(uint32_t id) {
  Result<param::Registry*> registry = parameterRegistry();
  const double value = registry ? (*registry)->GetNormalized(id).value_or(0.0) : 0.0;
  reportHostCall("IEditController.getParamNormalized", {id, 0, 0}, value);
  return atEndOfQuery(value);
}

Error componentImpl::SetParamNormalized(uint32_t id, double normalized) {
  reportHostCall("IEditController.setParamNormalized", {id, 0, 0}, normalized);
  // A program is switched by the selection protocol, never by writing the value directly. The
  // host hears of the switch at the next main-thread moment: it may hold a lock across this call
  // that its restartComponent takes again.
  if (programs && id == programs->list.ParameterID) {
    return programs->selectFromController(normalized);
  }
  param::Parameter* p = lookupParameter(*this, id);
  if (!p) return vst3::ErrInvalidArgument;
  if (!param::isFinite(normalized)) return Error();
  const double value = param::clamp01(normalized);
  p->SetNormalized(value);
  if (auto* told = dynamic_cast<plugin::ControllerParameterProcessor*>(processor())) {
    told->ControllerParameterChanged(id, value);
  }
  return Error();
}

}  // namespace kestle::core
