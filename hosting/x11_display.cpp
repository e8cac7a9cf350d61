// Host side: the X display, an Xvfb started for it, and the host's requests.
#include "hosting/x11_display.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>

#include "support/format.h"

namespace kestle::hosting {

namespace {

// Connects to an X server, starting an Xvfb when DISPLAY gives no usable one, then makes windows
// and reads them back over that one connection. open tries the named display first and falls back
// to startXvfb, which forks the server, learns its number through a pipe, connects, and only then
// publishes the name in DISPLAY. Window queries wait for a reply that xcb allocates with malloc,
// so this wrapper frees it; a null reply means the request failed.
template <class T>
std::unique_ptr<T, decltype(&std::free)> owned(T* reply) {
  return {reply, &std::free};
}

// The display number Xvfb writes to the descriptor once it is ready; empty on failure.
std::string readDisplayNumber(int fd) {
  std::string number;
  // Reads byte by byte up to the newline: '9', '9', newline gives "99". The 20 s limit applies to
  // each wait, not to the whole number. End of file, as when the child exits before writing, gives
  // the empty string.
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

Result<std::unique_ptr<X11Display>> X11Display::open() {
  if (const char* named = std::getenv("DISPLAY"); named != nullptr && *named != '\0') {
    std::unique_ptr<X11Display> display(new X11Display());
    // An Error tests true when it holds a failure, so this returns on success. After a failed
    // connect the display is dropped and a new server is tried.
    if (!display->connect(named)) return display;
  }
  return startXvfb();
}

Result<std::unique_ptr<X11Display>> X11Display::startXvfb() {
  std::unique_ptr<X11Display> display(new X11Display());
  int fds[2];
  if (pipe(fds) != 0) return Error::New("start Xvfb: no pipe");
  // Made before the fork: the child of a threaded process may not allocate.
  const std::string fd = std::to_string(fds[1]);
  display->server_ = fork();
  if (display->server_ == 0) {
    // The server goes with the thread that started it, however that ends, and holds none of
    // its output open (a test runner waits for that to close).
    prctl(PR_SET_PDEATHSIG, SIGTERM);
    const int quiet = ::open("/dev/null", O_RDWR);
    dup2(quiet, STDIN_FILENO);
    dup2(quiet, STDOUT_FILENO);
    dup2(quiet, STDERR_FILENO);
    close(fds[0]);
    // The write end stays open across exec, since pipe() sets no close-on-exec flag, and Xvfb is
    // told its descriptor number as text.
    execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "640x480x24", "-nolisten",
           "tcp", "-noreset", static_cast<char*>(nullptr));
    // Reached only when exec fails. _exit skips the atexit handlers and stream buffers copied from
    // the parent, which must not run twice.
    _exit(127);
  }
  // The parent drops its write end before reading; otherwise a child that dies early would never
  // produce end of file, and the read would wait out its limit.
  close(fds[1]);
  const std::string number = display->server_ > 0 ? readDisplayNumber(fds[0]) : "";
  close(fds[0]);
  // Returning an error from here on destroys display, whose destructor stops and reaps a server
  // that did start.
  if (number.empty()) {
    return Error::New("could not start Xvfb (scripts/deps.sh installs the xvfb package)");
  }
  if (Error err = display->connect(":" + number)) return err;
  setenv("DISPLAY", display->name_.c_str(), 1);
  return display;
}

Error X11Display::connect(const std::string& name) {
  connection_ = xcb_connect(name.c_str(), nullptr);
  if (xcb_connection_has_error(connection_) != 0) {
    // xcb_connect returns an object even on failure, and it must still be disconnected; the null
    // then keeps the destructor from doing so again.
    xcb_disconnect(connection_);
    connection_ = nullptr;
    return errorf("could not connect to the X display %q", name);
  }
  name_ = name;
  screen_ = xcb_setup_roots_iterator(xcb_get_setup(connection_)).data;
  return Error();
}

X11Display::~X11Display() {
  if (connection_ != nullptr) xcb_disconnect(connection_);
  // -1 marks a display without a server of its own, and kill(-1) would signal every process this
  // one may signal. waitpid reaps the child so that no zombie stays.
  if (server_ > 0) {
    kill(server_, SIGTERM);
    waitpid(server_, nullptr, 0);
  }
}

xcb_window_t X11Display::hostWindow(int width, int height) {
  const xcb_window_t window = xcb_generate_id(connection_);
  // The values follow the order of the mask bits, lowest first: back pixel, then event mask.
  const uint32_t values[] = {screen_->white_pixel, XCB_EVENT_MASK_KEY_PRESS};
  xcb_create_window(connection_, XCB_COPY_FROM_PARENT, window, screen_->root, 0, 0,
                    static_cast<uint16_t>(width), static_cast<uint16_t>(height), 0,
                    XCB_WINDOW_CLASS_INPUT_OUTPUT, screen_->root_visual,
                    XCB_CW_BACK_PIXEL | XCB_CW_EVENT_MASK, values);
  xcb_map_window(connection_, window);
  sync();
  return window;
}

void X11Display::destroy(xcb_window_t window) {
  xcb_destroy_window(connection_, window);
  sync();
}

std::vector<xcb_window_t> X11Display::children(xcb_window_t window) {
  auto tree =
      owned(xcb_query_tree_reply(connection_, xcb_query_tree(connection_, window), nullptr));
  if (!tree) return {};
  const xcb_window_t* c = xcb_query_tree_children(tree.get());
  return {c, c + xcb_query_tree_children_length(tree.get())};
}

bool X11Display::exists(xcb_window_t window) {
  return owned(xcb_get_geometry_reply(connection_, xcb_get_geometry(connection_, window),
                                      nullptr)) != nullptr;
}

X11Display::Geometry X11Display::geometryOf(xcb_window_t window) {
  auto g =
      owned(xcb_get_geometry_reply(connection_, xcb_get_geometry(connection_, window), nullptr));
  auto a = owned(xcb_get_window_attributes_reply(
      connection_, xcb_get_window_attributes(connection_, window), nullptr));
  // The window can vanish between the two requests, so both replies are tested. The zero size
  // returned then makes pixels answer empty.
  if (!g || !a) return {};
  return {g->x, g->y, g->width, g->height, a->map_state == XCB_MAP_STATE_VIEWABLE};
}

X11Pixels X11Display::pixels(xcb_window_t window) {
  const Geometry g = geometryOf(window);
  X11Pixels out;
  if (g.width == 0 || g.height == 0) return out;
  auto image = owned(xcb_get_image_reply(
      connection_,
      xcb_get_image(connection_, XCB_IMAGE_FORMAT_Z_PIXMAP, window, 0, 0,
                    static_cast<uint16_t>(g.width), static_cast<uint16_t>(g.height), ~0u),
      nullptr));
  // 24-bit true colour in 32-bit little-endian pixels, as Xvfb and desktops serve it.
  if (!image || image->depth != 24 ||
      xcb_get_image_data_length(image.get()) < g.width * g.height * 4) {
    return out;
  }
  out.width = g.width;
  out.height = g.height;
  const uint8_t* data = xcb_get_image_data(image.get());
  out.rgba.resize(static_cast<size_t>(g.width) * g.height * 4);
  // A pixel arrives as blue, green, red and an unused byte, so 10 20 30 0 becomes 30 20 10 255.
  for (size_t i = 0; i < out.rgba.size(); i += 4) {
    out.rgba[i] = data[i + 2];
    out.rgba[i + 1] = data[i + 1];
    out.rgba[i + 2] = data[i];
    out.rgba[i + 3] = 255;
  }
  return out;
}

void X11Display::sync() {
  // This request changes nothing but needs a reply, and the server handles one connection's
  // requests in order, so the reply proves the earlier ones are done.
  std::free(xcb_get_input_focus_reply(connection_, xcb_get_input_focus(connection_), nullptr));
}

}  // namespace kestle::hosting
