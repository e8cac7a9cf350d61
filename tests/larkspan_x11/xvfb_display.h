// An X display for the X11 editor tests: an Xvfb the fixture starts on a free display number
// (Xvfb picks it and tells it back), named in DISPLAY for the module, with the test's own
// connection for making host windows, reading a window's pixels, and driving the pointer and
// keyboard through XTest. A missing Xvfb fails the tests; they never skip.
#pragma once

#include <sys/types.h>
#include <xcb/xcb.h>

#include <cstdint>
#include <string>
#include <vector>

namespace larkspanx11 {

struct rgba {
  uint8_t r = 0, g = 0, b = 0, a = 255;
  friend bool operator==(const rgba&, const rgba&) = default;
};
std::ostream& operator<<(std::ostream& os, const rgba& c);

struct picture {
  int width = 0, height = 0;
  std::vector<rgba> pixels;  // rows top first
  rgba pixel(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x]; }
};

class xvfbDisplay {
 public:
  // Starts Xvfb; failure() says why it could not.
  xvfbDisplay();
  ~xvfbDisplay();
  xvfbDisplay(const xvfbDisplay&) = delete;
  xvfbDisplay& operator=(const xvfbDisplay&) = delete;

  const std::string& failure() const { return failure_; }
  const std::string& name() const { return name_; }
  xcb_connection_t* connection() const { return connection_; }
  xcb_window_t root() const { return screen_->root; }

  // A mapped top-level window at (0, 0) standing for the host's window, selecting key events so
  // that the test sees what the editor hands back.
  xcb_window_t hostWindow(int width, int height);
  void destroy(xcb_window_t window);
  // The children of a window, in stacking order.
  std::vector<xcb_window_t> children(xcb_window_t window);
  // False once the window is gone.
  bool exists(xcb_window_t window);
  // x, y, width, height and whether it is viewable.
  struct geometry {
    int x, y, width, height;
    bool viewable;
  };
  geometry geometryOf(xcb_window_t window);
  picture pixels(xcb_window_t window);

  // XTest input at root coordinates; each call waits until the server has handled it.
  void movePointer(int x, int y);
  void button(bool press);
  // The keysym's key, with shift held when asked.
  void key(uint32_t keysym, bool press);
  void tap(uint32_t keysym, uint32_t heldKeysym = 0);
  void focus(xcb_window_t window);
  // Ends the client that owns the resource, as a display going away ends every client.
  void killClientOf(xcb_window_t window);
  // Key presses the window received since the last call.
  std::vector<xcb_key_press_event_t> keyPressesFor(xcb_window_t window);
  // A round trip: the server has handled every request sent so far.
  void sync();

 private:
  xcb_keycode_t keycodeOf(uint32_t keysym);

  std::string failure_;
  std::string name_;
  pid_t server_ = -1;
  xcb_connection_t* connection_ = nullptr;
  const xcb_screen_t* screen_ = nullptr;
};

// The process's display, started with the first use.
xvfbDisplay& display();

}  // namespace larkspanx11
