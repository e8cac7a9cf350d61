// EditorParameters (framework layer): what an editor uses to change parameters as a user gesture.
// A small value; copies share what it is bound to. The framework core binds it to one instance
// (through EditGestures); an editor that outlives its instance gets refusals, never a freed one.
#pragma once

#include <cstdint>
#include <memory>

#include "support/error.h"

namespace kestle::editor {

// The instance side of EditorParameters, implemented by the framework core.
class EditGestures {
 public:
  virtual ~EditGestures() = default;
  virtual Error BeginEdit(uint32_t id) const = 0;
  virtual Error PerformEdit(uint32_t id, double normalized) const = 0;
  virtual Error EndEdit(uint32_t id) const = 0;
};

class EditorParameters {
 public:
  // Bound to nothing: every operation answers vst3::ErrInvalidArgument.
  EditorParameters() = default;
  explicit EditorParameters(std::shared_ptr<const EditGestures> gestures)
      : gestures_(std::move(gestures)) {}

  // Main thread. vst3::ErrInvalidArgument for an ID the instance does not hold; else the host's
  // beginEdit, if the host gave a component handler.
  Error BeginEdit(uint32_t id) const;
  // Main thread. vst3::ErrInvalidArgument for an unknown ID or a NaN or infinite value. The value,
  // clamped to [0, 1], is set as the host's setParamNormalized would set it; only when that
  // succeeds is the host's performEdit told.
  Error PerformEdit(uint32_t id, double normalized) const;
  // Main thread. As BeginEdit, with the host's endEdit.
  Error EndEdit(uint32_t id) const;

 private:
  std::shared_ptr<const EditGestures> gestures_;
};

}  // namespace kestle::editor
