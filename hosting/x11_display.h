// Host side, Linux: an X display for tools and tests that show an editor on X11 — the one named
// in DISPLAY, or an Xvfb started on a free display number (Xvfb picks it and tells it back) and
// named in DISPLAY for the plug-in — with the host's own connection for making the host's
// window and reading a window's pixels back. Main thread.
#pragma once

#include <sys/types.h>
#include <xcb/xcb.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "support/result.h"

namespace kestle::hosting {

// A window's pixels, rows top first, four bytes a pixel: red, green, blue, 255.
struct X11Pixels {
  int width = 0, height = 0;
  std::vector<uint8_t> rgba;
};

class X11Display {
 public:
  // The display DISPLAY names, when it answers; otherwise a new Xvfb.
  static Result<std::unique_ptr<X11Display>> open();
  // Always a new Xvfb of its own. Errors name what is missing.
  static Result<std::unique_ptr<X11Display>> startXvfb();
  // Closes the connection and stops an Xvfb it started.
  ~X11Display();
  X11Display(const X11Display&) = delete;
  X11Display& operator=(const X11Display&) = delete;

  const std::string& name() const { return name_; }
  xcb_connection_t* connection() const { return connection_; }
  xcb_window_t root() const { return screen_->root; }

  // A mapped top-level window at (0, 0) standing for the host's window; it selects key presses,
  // so the host sees the keys an editor hands back.
  xcb_window_t hostWindow(int width, int height);
  void destroy(xcb_window_t window);
  // The children of a window, in stacking order.
  std::vector<xcb_window_t> children(xcb_window_t window);
  // False once the window is gone.
  bool exists(xcb_window_t window);
  struct Geometry {
    int x = 0, y = 0, width = 0, height = 0;
    bool viewable = false;
  };
  Geometry geometryOf(xcb_window_t window);
  // Empty when the window cannot be read.
  X11Pixels pixels(xcb_window_t window);
  // A round trip: the server has handled every request sent so far.
  void sync();

 private:
  X11Display() = default;
  Error connect(const std::string& name);

  std::string name_;
  pid_t server_ = -1;
  xcb_connection_t* connection_ = nullptr;
  const xcb_screen_t* screen_ = nullptr;
};

}  // namespace kestle::hosting
