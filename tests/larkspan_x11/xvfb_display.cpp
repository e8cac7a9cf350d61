// The test display: starting and stopping Xvfb, and the test's side of the X protocol.
#include "xvfb_display.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>
#include <xcb/xtest.h>

#include <cstdlib>
#include <memory>
#include <ostream>

namespace larkspanx11 {

namespace {

template <class T>
std::unique_ptr<T, decltype(&std::free)> owned(T* reply) {
  return {reply, &std::free};
}

// The display number Xvfb writes to the descriptor once it is ready; empty on failure.
std::string readDisplayNumber(int fd) {
  std::string number;
  for (;;) {
    pollfd p{fd, POLLIN, 0};
    if (poll(&p, 1, 20000) <= 0) return "";
    char c;
    if (read(fd, &c, 1) != 1) return "";
    if (c == '\n') return number;
    number += c;
  }
}

}  // namespace

std::ostream& operator<<(std::ostream& os, const rgba& c) {
  return os << "rgb(" << int(c.r) << "," << int(c.g) << "," << int(c.b) << ")";
}

xvfbDisplay::xvfbDisplay() {
  int fds[2];
  if (pipe(fds) != 0) {
    failure_ = "pipe failed";
    return;
  }
  server_ = fork();
  if (server_ == 0) {
    close(fds[0]);
    const std::string fd = std::to_string(fds[1]);
    execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "640x480x24", "-nolisten",
           "tcp", "-noreset", static_cast<char*>(nullptr));
    _exit(127);
  }
  close(fds[1]);
  const std::string number = server_ > 0 ? readDisplayNumber(fds[0]) : "";
  close(fds[0]);
  if (number.empty()) {
    failure_ = "could not start Xvfb (scripts/deps.sh installs the xvfb package)";
    return;
  }
  name_ = ":" + number;
  setenv("DISPLAY", name_.c_str(), 1);
  connection_ = xcb_connect(name_.c_str(), nullptr);
  if (xcb_connection_has_error(connection_) != 0) {
    failure_ = "could not connect to Xvfb on " + name_;
    return;
  }
  screen_ = xcb_setup_roots_iterator(xcb_get_setup(connection_)).data;
}

xvfbDisplay::~xvfbDisplay() {
  if (connection_ != nullptr) xcb_disconnect(connection_);
  if (server_ > 0) {
    kill(server_, SIGTERM);
    waitpid(server_, nullptr, 0);
  }
}

xcb_window_t xvfbDisplay::hostWindow(int width, int height) {
  const xcb_window_t window = xcb_generate_id(connection_);
  const uint32_t values[] = {screen_->white_pixel, XCB_EVENT_MASK_KEY_PRESS};
  xcb_create_window(connection_, XCB_COPY_FROM_PARENT, window, screen_->root, 0, 0, width, height,
                    0, XCB_WINDOW_CLASS_INPUT_OUTPUT, screen_->root_visual,
                    XCB_CW_BACK_PIXEL | XCB_CW_EVENT_MASK, values);
  xcb_map_window(connection_, window);
  sync();
  return window;
}

void xvfbDisplay::destroy(xcb_window_t window) {
  xcb_destroy_window(connection_, window);
  sync();
}

std::vector<xcb_window_t> xvfbDisplay::children(xcb_window_t window) {
  auto tree = owned(xcb_query_tree_reply(connection_, xcb_query_tree(connection_, window), nullptr));
  if (!tree) return {};
  const xcb_window_t* c = xcb_query_tree_children(tree.get());
  return {c, c + xcb_query_tree_children_length(tree.get())};
}

bool xvfbDisplay::exists(xcb_window_t window) {
  return owned(xcb_get_geometry_reply(connection_, xcb_get_geometry(connection_, window),
                                      nullptr)) != nullptr;
}

xvfbDisplay::geometry xvfbDisplay::geometryOf(xcb_window_t window) {
  auto g = owned(xcb_get_geometry_reply(connection_, xcb_get_geometry(connection_, window), nullptr));
  auto a = owned(xcb_get_window_attributes_reply(
      connection_, xcb_get_window_attributes(connection_, window), nullptr));
  if (!g || !a) return {};
  return {g->x, g->y, g->width, g->height, a->map_state == XCB_MAP_STATE_VIEWABLE};
}

picture xvfbDisplay::pixels(xcb_window_t window) {
  const geometry g = geometryOf(window);
  picture out;
  auto image = owned(xcb_get_image_reply(
      connection_,
      xcb_get_image(connection_, XCB_IMAGE_FORMAT_Z_PIXMAP, window, 0, 0, g.width, g.height, ~0u),
      nullptr));
  if (!image) return out;
  out.width = g.width;
  out.height = g.height;
  const uint8_t* data = xcb_get_image_data(image.get());
  out.pixels.resize(static_cast<size_t>(g.width) * g.height);
  for (size_t i = 0; i < out.pixels.size(); ++i) {
    out.pixels[i] = rgba{data[i * 4 + 2], data[i * 4 + 1], data[i * 4], 255};  // BGRX
  }
  return out;
}

void xvfbDisplay::sync() {
  free(xcb_get_input_focus_reply(connection_, xcb_get_input_focus(connection_), nullptr));
}

void xvfbDisplay::movePointer(int x, int y) {
  xcb_test_fake_input(connection_, XCB_MOTION_NOTIFY, 0, XCB_CURRENT_TIME, screen_->root,
                      static_cast<int16_t>(x), static_cast<int16_t>(y), 0);
  sync();
}

void xvfbDisplay::button(bool press) {
  xcb_test_fake_input(connection_, press ? XCB_BUTTON_PRESS : XCB_BUTTON_RELEASE, 1,
                      XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
  sync();
}

xcb_keycode_t xvfbDisplay::keycodeOf(uint32_t keysym) {
  const xcb_setup_t* setup = xcb_get_setup(connection_);
  const int count = setup->max_keycode - setup->min_keycode + 1;
  auto map = owned(xcb_get_keyboard_mapping_reply(
      connection_, xcb_get_keyboard_mapping(connection_, setup->min_keycode, count), nullptr));
  if (!map) return 0;
  const xcb_keysym_t* syms = xcb_get_keyboard_mapping_keysyms(map.get());
  for (int k = 0; k < count; ++k) {
    if (syms[k * map->keysyms_per_keycode] == keysym) return setup->min_keycode + k;
  }
  return 0;
}

void xvfbDisplay::key(uint32_t keysym, bool press) {
  xcb_test_fake_input(connection_, press ? XCB_KEY_PRESS : XCB_KEY_RELEASE, keycodeOf(keysym),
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
  xcb_set_input_focus(connection_, XCB_INPUT_FOCUS_POINTER_ROOT, window, XCB_CURRENT_TIME);
  sync();
}

void xvfbDisplay::killClientOf(xcb_window_t window) {
  xcb_kill_client(connection_, window);
  sync();
}

std::vector<xcb_key_press_event_t> xvfbDisplay::keyPressesFor(xcb_window_t window) {
  sync();
  std::vector<xcb_key_press_event_t> out;
  while (xcb_generic_event_t* e = xcb_poll_for_event(connection_)) {
    if ((e->response_type & 0x7f) == XCB_KEY_PRESS &&
        reinterpret_cast<xcb_key_press_event_t*>(e)->event == window) {
      out.push_back(*reinterpret_cast<xcb_key_press_event_t*>(e));
    }
    free(e);
  }
  return out;
}

xvfbDisplay& display() {
  static xvfbDisplay* shared = new xvfbDisplay();  // stopped by the process's exit handler below
  static const bool stopAtExit = [] {
    std::atexit([] { delete shared; });
    return true;
  }();
  (void)stopAtExit;
  return *shared;
}

}  // namespace larkspanx11
