// The X display of the X11 editor tests: an Xvfb of this test process's own (hosting's
// X11Display), with XTest input and the key presses the host's window hears. A missing Xvfb
// fails the tests; they never skip.
#pragma once

#include <xcb/xcb.h>

#include <cstdint>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "hosting/x11_display.h"

namespace larkspanx11 {

struct rgba {
  uint8_t r = 0, g = 0, b = 0;
  friend bool operator==(const rgba&, const rgba&) = default;
};
std::ostream& operator<<(std::ostream& os, const rgba& c);

struct picture {
  int width = 0, height = 0;
  std::vector<uint8_t> bytes;  // rgba rows, top first
  rgba pixel(int x, int y) const {
    const uint8_t* p = &bytes[(static_cast<size_t>(y) * width + x) * 4];
    return {p[0], p[1], p[2]};
  }
};

class xvfbDisplay {
 public:
  xvfbDisplay();
  // Empty when the display runs.
  const std::string& failure() const { return failure_; }
  kestle::hosting::X11Display& server() const { return *display_; }
  const std::string& name() const { return display_->name(); }

  xcb_window_t hostWindow(int width, int height) { return display_->hostWindow(width, height); }
  void destroy(xcb_window_t window) { display_->destroy(window); }
  std::vector<xcb_window_t> children(xcb_window_t w) { return display_->children(w); }
  bool exists(xcb_window_t window) { return display_->exists(window); }
  kestle::hosting::X11Display::Geometry geometryOf(xcb_window_t w) {
    return display_->geometryOf(w);
  }
  picture pixels(xcb_window_t window);
  void sync() { display_->sync(); }

  // XTest input at root coordinates; each call waits until the server has handled it.
  void movePointer(int x, int y);
  void button(bool press);
  void key(uint32_t keysym, bool press);
  // Presses and releases the keysym's key, with another key held around it when given.
  void tap(uint32_t keysym, uint32_t heldKeysym = 0);
  // The keyboard focus, with the pointer's root as the fallback.
  void focus(xcb_window_t window);
  // Ends the client that owns the resource, as a display going away ends every client.
  void killClientOf(xcb_window_t window);
  // Key presses the window heard since the last call.
  std::vector<xcb_key_press_event_t> keyPressesFor(xcb_window_t window);

 private:
  xcb_connection_t* connection() const { return display_->connection(); }
  xcb_keycode_t keycodeOf(uint32_t keysym);

  std::unique_ptr<kestle::hosting::X11Display> display_;
  std::string failure_;
};

// The process's display, started with the first use and stopped at exit.
xvfbDisplay& display();

}  // namespace larkspanx11
