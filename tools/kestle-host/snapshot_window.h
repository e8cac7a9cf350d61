// kestle-host snapshot: the host's window an editor is opened in, on one platform — the
// simulated macOS platform this program carries ("NSView"), or a real X display
// ("X11EmbedWindowID", Linux) — with the pointer held in it, the run loop let settle, and the
// pixels read back.
#pragma once

#include <memory>

#include "pluginterfaces/gui/iplugview.h"
#include "sim/macos/driver.h"
#include "support/result.h"

namespace kestle::host_tool {

class SnapshotWindow {
 public:
  virtual ~SnapshotWindow() = default;
  // The parent the editor is attached to, its platform type and the frame it is given.
  virtual void* parent() const = 0;
  virtual const char* platform() const = 0;
  virtual Steinberg::IPlugFrame* frame() const = 0;
  // Presses the first button at (x, y) in the editor and holds it; a press before lets go first.
  virtual void press(int x, int y) = 0;
  virtual void release() = 0;
  // Runs the platform's loop long enough for two ticks of an editor's 20 ms timer, short of a
  // held button's first repeat.
  virtual void settle() = 0;
  virtual Result<sim::Bitmap> picture() = 0;
};

// A simulated window the size of the editor, made key.
std::unique_ptr<SnapshotWindow> simulatedWindow(int width, int height);
// A window on the display DISPLAY names, or on an Xvfb started for it; Linux only.
Result<std::unique_ptr<SnapshotWindow>> x11Window(int width, int height);

}  // namespace kestle::host_tool
