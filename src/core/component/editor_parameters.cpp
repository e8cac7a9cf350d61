// Framework core: an editor's edit gestures, checked against the instance's registry and passed
// to the host through the component handler.
#include "core/component/editor_parameters.h"

#include "core/component/component_impl.h"
#include "core/component/component_wrapper.h"
#include "framework/param/parameter.h"
#include "vst3/errors.h"

namespace kestle::core {

namespace {

// The live wrapper when it holds the framework's component and that registers the ID.
std::shared_ptr<componentWrapper> registering(const std::weak_ptr<componentWrapper>& weak,
                                              uint32_t id) {
  std::shared_ptr<componentWrapper> w = weak.lock();
  auto* impl = w ? dynamic_cast<componentImpl*>(w->component.get()) : nullptr;
  Result<param::Registry*> registry =
      impl ? impl->parameterRegistry() : Result<param::Registry*>(vst3::ErrInvalidArgument);
  if (!registry || !(*registry)->Get(id)) return nullptr;
  return w;
}

}  // namespace

editGestures::editGestures(componentWrapper& wrapper) : wrapper(wrapper.weak_from_this()) {}

Error editGestures::BeginEdit(uint32_t id) const {
  std::shared_ptr<componentWrapper> w = registering(wrapper, id);
  if (!w) return vst3::ErrInvalidArgument;
  w->notifyParamBeginEdit(id);
  return Error();
}

Error editGestures::PerformEdit(uint32_t id, double normalized) const {
  std::shared_ptr<componentWrapper> w = registering(wrapper, id);
  if (!w || !param::isFinite(normalized)) return vst3::ErrInvalidArgument;
  const double value = param::clamp01(normalized);
  if (Error e = w->component->SetParamNormalized(id, value)) return e;
  w->notifyParamPerformEdit(id, value);
  // The user's gesture, on the UI thread and inside no host call: the host may hear at once of
  // a program switch the edit made.
  if (auto* impl = dynamic_cast<componentImpl*>(w->component.get())) impl->mainThreadMoment();
  return Error();
}

Error editGestures::EndEdit(uint32_t id) const {
  std::shared_ptr<componentWrapper> w = registering(wrapper, id);
  if (!w) return vst3::ErrInvalidArgument;
  w->notifyParamEndEdit(id);
  return Error();
}

editor::EditorParameters editorParametersFor(componentWrapper& wrapper) {
  return editor::EditorParameters(std::make_shared<const editGestures>(wrapper));
}

}  // namespace kestle::core
