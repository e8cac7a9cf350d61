// What the editor asks of a native surface: show given readouts with a given focus, tell the
// time for the auto-repeat, and close. Each platform's surface sits inside the host's window,
// feeds the editor its input and paints the picture of editor_drawing. Effect layer; main thread.
#pragma once

#include <chrono>

#include "framework/editor/editor.h"
#include "plugins/larkspan/editor_drawing.h"
#include "plugins/larkspan/editor_scrollbars.h"

namespace larkspan {

// The editor's tick: auto-repeat and redraw.
inline constexpr std::chrono::milliseconds kTickInterval{20};

class editorSurface {
 public:
  virtual ~editorSurface() = default;

  // Stores what to show and asks for a repaint.
  void present(int focus, const editorReadouts& readouts) {
    picture_.frame = readouts;
    picture_.focus = focus;
    repaint();
  }
  // What was presented last; initially three empty readouts and no focus.
  const editorPicture& shown() const { return picture_; }
  // The platform's monotonic clock.
  virtual editorTime now() const = 0;
  // Gives the surface this size in the host's window.
  virtual kestle::Error resize(kestle::editor::EditorSize size) = 0;
  // Takes the surface out of the host's window and releases what it holds; later calls do
  // nothing.
  virtual void close() = 0;

 protected:
  virtual void repaint() = 0;

 private:
  editorPicture picture_;
};

}  // namespace larkspan
