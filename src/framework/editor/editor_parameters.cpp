// EditorParameters: forwards to the instance it is bound to.
#include "framework/editor/editor_parameters.h"

#include "vst3/errors.h"

namespace kestle::editor {

Error EditorParameters::BeginEdit(uint32_t id) const {
  return gestures_ ? gestures_->BeginEdit(id) : vst3::ErrInvalidArgument;
}

Error EditorParameters::PerformEdit(uint32_t id, double normalized) const {
  return gestures_ ? gestures_->PerformEdit(id, normalized) : vst3::ErrInvalidArgument;
}

Error EditorParameters::EndEdit(uint32_t id) const {
  return gestures_ ? gestures_->EndEdit(id) : vst3::ErrInvalidArgument;
}

}  // namespace kestle::editor
