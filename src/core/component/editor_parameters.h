// Framework core: EditorParameters, what an editor uses to change parameters as a user gesture.
// A small value bound to one instance's componentWrapper; copies share it. It holds the wrapper
// weakly, so an editor that outlives its instance gets refusals, never a freed instance.
#pragma once

#include <cstdint>
#include <memory>

#include "support/error.h"

namespace kestle::core {

class componentWrapper;

class EditorParameters {
 public:
  // Bound to nothing: every operation answers vst3::ErrInvalidArgument.
  EditorParameters() = default;
  explicit EditorParameters(componentWrapper& wrapper);

  // Main thread. vst3::ErrInvalidArgument for an ID the instance's registry does not hold;
  // else the host's beginEdit, if a component handler is set.
  Error BeginEdit(uint32_t id) const;
  // Main thread. vst3::ErrInvalidArgument for an unregistered ID or a NaN or infinite value.
  // The value, clamped to [0, 1], takes the host's setParamNormalized path (programs and the
  // processor's notification included); only when that succeeds is the host's performEdit told.
  Error PerformEdit(uint32_t id, double normalized) const;
  // Main thread. As BeginEdit, with the host's endEdit.
  Error EndEdit(uint32_t id) const;

 private:
  std::weak_ptr<componentWrapper> wrapper;
};

}  // namespace kestle::core
