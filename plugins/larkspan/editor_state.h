// The editor's model of the three parameters it shows: the readouts (a position and a label per
// parameter) and the edit gestures that turn control movements into parameter edits. Effect
// layer; no native view. Main thread, all of it.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>

#include "framework/editor/editor_context.h"

namespace larkspan {

class processor;

// Positions per bar: hundredths of a millisecond on the delay bar, tenths of a percent on the
// mix bars. A position p of bar i stands for the normalized value p ÷ scrollMaximum[i].
inline constexpr std::array<int, 3> scrollMaximum{100000, 1000, 1000};

struct editorReadout {
  int position = 0;
  std::string label;
  friend bool operator==(const editorReadout&, const editorReadout&) = default;
};
using editorReadouts = std::array<editorReadout, 3>;

// Called after an edit reached the parameter, to redraw.
using changeCallback = std::function<void()>;

struct delayEditorState {
  delayEditorState(const processor& p, kestle::editor::EditorContext context)
      : p(p), context(std::move(context)) {}

  // The live values, except that a mix readout stays at its fixed value (dry 0 %, wet 100 %)
  // until its parameter is written after the attach.
  editorReadouts readouts() const;
  // Edits parameter `index` to `position` (already within the bar's range). keepOpen leaves
  // the gesture open for the pointer's next steps; keys close it at once.
  void edit(int index, int position, bool keepOpen, const changeCallback& changed);
  // Ends the open gesture, if any, with EndEdit.
  void finish();

  const processor& p;
  kestle::editor::EditorContext context;
  bool attached = false;
  // Bumped by every finish, so that a caller sees a gesture end while it talked to the host.
  uint64_t generation = 0;
  int editID = -1;  // the parameter whose gesture is open, -1 for none
  // Set while the host is being told; re-entrant edits are ignored meanwhile.
  bool notifyingHost = false;
  std::array<uint64_t, 2> mixAtAttach{};
};

}  // namespace larkspan
