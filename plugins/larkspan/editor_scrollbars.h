// The editor's three horizontal scrollbars without any native view: geometry, hit testing,
// thumb dragging, stepping, auto-repeat, keys and focus cycling. They change parameters only
// through the gesture operations of delayEditorState. Effect layer; main thread.
#pragma once

#include <array>
#include <chrono>
#include <optional>

#include "framework/editor/editor.h"
#include "plugins/larkspan/editor_state.h"

namespace larkspan {

// Geometry in points of the 301 × 146 surface, origin top-left; the drawing uses it too.
inline constexpr int kEditorWidth = 301;
inline constexpr int kEditorHeight = 146;
inline constexpr std::array<int, 3> barTops{8, 53, 101};
inline constexpr int kBarHeight = 17;
inline constexpr int kBarLeft = 8;     // left arrow button x 8 … 24
inline constexpr int kTrackLeft = 25;  // track x 25 … 275
inline constexpr int kRightArrow = 276;  // right arrow button x 276 … 292
inline constexpr int kBarRight = 292;
inline constexpr int kThumbWidth = 17;
inline constexpr int kThumbTravel = 234;

// Monotonic time for the auto-repeat.
using editorTime = std::chrono::nanoseconds;
inline constexpr editorTime kFirstRepeat = std::chrono::milliseconds(200);
inline constexpr editorTime kNextRepeat = std::chrono::milliseconds(50);

// The thumb's offset from the track's left end for a position of bar i: 0 … 234.
int thumbOffset(int bar, int position);

// Pressed parts of a bar.
enum barPart : int {
  kLeftArrowPart = -2,
  kTrackLeftPart = -1,
  kThumbPart = 0,
  kTrackRightPart = 1,
  kRightArrowPart = 2,
};

struct delayScrollbars : delayEditorState {
  using delayEditorState::delayEditorState;

  // What the surface shows as focused: none during a press.
  int visibleFocus() const { return pressed < 0 ? focus : -1; }

  // A press at the point: focuses the bar under it and steps, or takes the thumb.
  void press(int x, int y, editorTime now, const changeCallback& changed);
  // The drag: the thumb follows the pointer, and snaps back when the pointer goes far away.
  void move(int x, int y, const changeCallback& changed);
  // The press ends, and with it the pointer's gesture.
  void stopPress();
  // Handled or not: tab cycles the focus; arrows, home, end and the page keys step the focused
  // bar on key down.
  bool key(kestle::editor::EditorKey key, bool down, const changeCallback& changed);
  // One auto-repeat step when due; called on every tick.
  void repeat(editorTime now, const changeCallback& changed);

  int focus = -1;    // bar with keyboard focus, -1 for none
  int pressed = -1;  // bar being pressed, -1 for none
  int pointerX = 0, pointerY = 0;
  int startX = 0;
  int startThumb = 0;  // the thumb's left edge at the press
  // The bar's position at the press: the thumb's pixels cannot show every position, so the
  // pointer back at startX means this position, not the one its pixel stands for.
  int startPosition = 0;
  int part = kThumbPart;
  std::optional<editorTime> repeatAt;  // none: no repeat

 private:
  void trackThumb(int x, const changeCallback& changed);
  void stepPosition(const changeCallback& changed);
};

}  // namespace larkspan
