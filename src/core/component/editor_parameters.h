// Framework core: the instance side of an editor's EditorParameters. editGestures checks each edit
// against the instance's registry and passes it to the host through the component handler. It
// holds the componentWrapper weakly, so an editor that outlives its instance gets refusals, never
// a freed instance.
#pragma once

#include <cstdint>
#include <memory>

#include "framework/editor/editor_parameters.h"
#include "support/error.h"

namespace kestle::core {

class componentWrapper;

class editGestures final : public editor::EditGestures {
 public:
  explicit editGestures(componentWrapper& wrapper);

  // Main thread. vst3::ErrInvalidArgument for an ID the instance's registry does not hold (or no
  // instance); else the host's beginEdit, if a component handler is set.
  Error BeginEdit(uint32_t id) const override;
  // Main thread. vst3::ErrInvalidArgument for an unregistered ID or a NaN or infinite value.
  // The value, clamped to [0, 1], takes the host's setParamNormalized path (programs and the
  // processor's notification included); only when that succeeds is the host's performEdit told.
  Error PerformEdit(uint32_t id, double normalized) const override;
  // Main thread. As BeginEdit, with the host's endEdit.
  Error EndEdit(uint32_t id) const override;

 private:
  std::weak_ptr<componentWrapper> wrapper;
};

// The EditorParameters value an editor of this instance gets. Main thread.
editor::EditorParameters editorParametersFor(componentWrapper& wrapper);

}  // namespace kestle::core
