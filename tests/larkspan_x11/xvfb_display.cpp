// The test display: XTest input and what the host's window hears.
#include "xvfb_display.h"

#include <xcb/xtest.h>

#include <cstdlib>

namespace larkspanx11 {

// The channels are widened to int because a stream writes a uint8_t as a character, so a channel
// of 65 would print as the letter A.
std::ostream& operator<<(std::ostream& os, const rgba& c) {
  return os << "rgb(" << int(c.r) << "," << int(c.g) << "," << int(c.b) << ")";
}

// When the server does not start, display_ stays null and only failure_ is set. The other methods
// dereference display_ unchecked, so a caller looks at failure() first.
xvfbDisplay::xvfbDisplay() {
  auto started = kestle::hosting::X11Display::startXvfb();
  if (!started) {
    failure_ = started.error().message();
    return;
  }
  display_ = std::move(*started);
}

picture xvfbDisplay::pixels(xcb_window_t window) {
  kestle::hosting::X11Pixels p = display_->pixels(window);
  return picture{p.width, p.height, std::move(p.rgba)};
}

void xvfbDisplay::movePointer(int x, int y) {
  // For motion, a detail of 0 makes the coordinates absolute; 1 would make them relative to the
  // pointer's current place.
  xcb_test_fake_input(connection(), XCB_MOTION_NOTIFY, 0, XCB_CURRENT_TIME, display_->root(),
                      static_cast<int16_t>(x), static_cast<int16_t>(y), 0);
  sync();
}

void xvfbDisplay::button(bool press) {
  // XTest ignores the position for buttons: the event happens where the pointer is, so movePointer
  // comes first.
  xcb_test_fake_input(connection(), press ? XCB_BUTTON_PRESS : XCB_BUTTON_RELEASE, 1,
                      XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
  sync();
}

// Searches the server's keyboard table for the lowest keycode whose first keysym matches. Later
// columns, such as the shifted ones, are not searched. Answers 0 when nothing matches or the
// request fails.
xcb_keycode_t xvfbDisplay::keycodeOf(uint32_t keysym) {
  const xcb_setup_t* setup = xcb_get_setup(connection());
  // Both ends are valid keycodes, hence the 1: a range of 8 to 255 holds 248.
  const int count = setup->max_keycode - setup->min_keycode + 1;
  xcb_get_keyboard_mapping_reply_t* map = xcb_get_keyboard_mapping_reply(
      connection(), xcb_get_keyboard_mapping(connection(), setup->min_keycode, count), nullptr);
  if (map == nullptr) return 0;
  const xcb_keysym_t* syms = xcb_get_keyboard_mapping_keysyms(map);
  xcb_keycode_t found = 0;
  for (int k = 0; k < count && found == 0; ++k) {
    if (syms[k * map->keysyms_per_keycode] == keysym) found = setup->min_keycode + k;
  }
  // The keysyms lie inside the reply, so it is freed only after the search.
  std::free(map);
  return found;
}

void xvfbDisplay::key(uint32_t keysym, bool press) {
  xcb_test_fake_input(connection(), press ? XCB_KEY_PRESS : XCB_KEY_RELEASE, keycodeOf(keysym),
                      XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
  sync();
}

void xvfbDisplay::tap(uint32_t keysym, uint32_t heldKeysym) {
  if (heldKeysym != 0) key(heldKeysym, true);
  key(keysym, true);
  key(keysym, false);
  if (heldKeysym != 0) key(heldKeysym, false);
}

void xvfbDisplay::focus(xcb_window_t window) {
  xcb_set_input_focus(connection(), XCB_INPUT_FOCUS_POINTER_ROOT, window, XCB_CURRENT_TIME);
  sync();
}

void xvfbDisplay::killClientOf(xcb_window_t window) {
  xcb_kill_client(connection(), window);
  sync();
}

std::vector<xcb_key_press_event_t> xvfbDisplay::keyPressesFor(xcb_window_t window) {
  // Polling does not wait, so events still on their way must arrive first.
  sync();
  std::vector<xcb_key_press_event_t> out;
  while (xcb_generic_event_t* e = xcb_poll_for_event(connection())) {
    const auto* key = reinterpret_cast<const xcb_key_press_event_t*>(e);
    // The top bit marks events sent by another client with SendEvent; masking it counts those too.
    // The loop empties the whole queue, so other events and other windows' key presses are
    // dropped.
    if ((e->response_type & 0x7f) == XCB_KEY_PRESS && key->event == window) out.push_back(*key);
    std::free(e);
  }
  return out;
}

xvfbDisplay& display() {
  static xvfbDisplay* shared = [] {
    auto* d = new xvfbDisplay();
    // By the time of exit the static is set, so display() here returns the existing object.
    std::atexit([] { delete &display(); });
    return d;
  }();
  return *shared;
}

}  // namespace larkspanx11
