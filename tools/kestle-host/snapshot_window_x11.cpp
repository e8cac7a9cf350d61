// kestle-host snapshot: the host's window on an X display, served by a run loop of the host's.
#include <xcb/xcb.h>

#include <chrono>
#include <cstring>

#include "hosting/host_object.h"
#include "hosting/plug_frame.h"
#include "hosting/run_loop.h"
#include "hosting/x11_display.h"
#include "tools/kestle-host/snapshot_window.h"

namespace kestle::host_tool {

namespace {

// Puts a parent window on an X display, lets an editor open its own window inside it, and drives
// that window with synthetic button events. Presses and releases go through send, settle keeps the
// run loop turning, and picture reads the pixels back. Input and reading both look up the editor's
// window afresh through editorWindow, so they have nothing to act on until the editor has created
// a child of the parent.
class X11SnapshotWindow final : public SnapshotWindow {
 public:
  X11SnapshotWindow(std::unique_ptr<hosting::X11Display> display, int width, int height)
      : display_(std::move(display)), parent_(display_->hostWindow(width, height)) {}
  ~X11SnapshotWindow() override {
    // A held button is let go while the parent still exists, because send finds the editor's
    // window among the parent's children.
    release();
    display_->destroy(parent_);
  }

  void* parent() const override { return reinterpret_cast<void*>(uintptr_t{parent_}); }
  const char* platform() const override { return "X11EmbedWindowID"; }
  Steinberg::IPlugFrame* frame() const override { return frame_.get(); }

  void press(int x, int y) override {
    release();
    send(XCB_BUTTON_PRESS, x, y);
    pressed_ = {x, y};
    held_ = true;
  }
  void release() override {
    // The release repeats the coordinates of the press, so the editor sees a click without a drag.
    if (held_) send(XCB_BUTTON_RELEASE, pressed_.first, pressed_.second);
    held_ = false;
  }

  void settle() override {
    const auto start = std::chrono::steady_clock::now();
    auto next = start;
    while (std::chrono::steady_clock::now() - start < std::chrono::milliseconds(50)) {
      if (std::chrono::steady_clock::now() >= next) {
        loop_->fireTimers();
        // The next tick counts from the schedule, not from now, so a slow pass does not shift
        // later ones: ticks fall due at 0, 20 and 40 ms of the 50.
        next += std::chrono::milliseconds(20);
      }
      display_->sync();
      loop_->dispatchInput(5);
    }
  }

  Result<sim::Bitmap> picture() override {
    const xcb_window_t editor = editorWindow();
    // A missing editor window yields empty pixels, so the width test below covers that case too.
    hosting::X11Pixels p = editor != 0 ? display_->pixels(editor) : hosting::X11Pixels{};
    if (p.width == 0) return Error::New("the editor shows no window to read on the X display");
    return sim::Bitmap{p.width, p.height, std::move(p.rgba)};
  }

 private:
  xcb_window_t editorWindow() {
    const std::vector<xcb_window_t> children = display_->children(parent_);
    return children.empty() ? 0 : children.front();
  }

  // The button event a user's press would give the editor's window.
  void send(uint8_t type, int x, int y) {
    const xcb_window_t editor = editorWindow();
    if (editor == 0) return;
    xcb_button_press_event_t e;
    std::memset(&e, 0, sizeof e);
    e.response_type = type;
    e.detail = 1;
    e.root = display_->root();
    e.event = editor;
    e.event_x = static_cast<int16_t>(x);
    e.event_y = static_cast<int16_t>(y);
    e.same_screen = 1;
    // X reports the button state from just before the event: button 1 is down at a release, but
    // not yet at its press.
    if (type == XCB_BUTTON_RELEASE) e.state = XCB_BUTTON_MASK_1;
    xcb_send_event(
        display_->connection(), 0, editor,
        type == XCB_BUTTON_PRESS ? XCB_EVENT_MASK_BUTTON_PRESS : XCB_EVENT_MASK_BUTTON_RELEASE,
        reinterpret_cast<const char*>(&e));
    display_->sync();
    loop_->dispatchInput(50);
  }

  std::unique_ptr<hosting::X11Display> display_;
  xcb_window_t parent_;
  // Must stay declared before frame_, whose initializer uses loop_; likewise display_ comes before
  // parent_.
  hosting::Ref<hosting::RunLoopRecorder> loop_ = hosting::make<hosting::RunLoopRecorder>();
  hosting::Ref<hosting::PlugFrameRecorder> frame_ =
      hosting::make<hosting::PlugFrameRecorder>(loop_->unknown());
  std::pair<int, int> pressed_;
  bool held_ = false;
};

}  // namespace

Result<std::unique_ptr<SnapshotWindow>> x11Window(int width, int height) {
  Result<std::unique_ptr<hosting::X11Display>> display = hosting::X11Display::open();
  if (!display) return display.error();
  return std::unique_ptr<SnapshotWindow>(new X11SnapshotWindow(std::move(*display), width, height));
}

}  // namespace kestle::host_tool

// Under LeakSanitizer: fontconfig keeps the configuration it parses for the life of the process
// (an editor's first label loads it), and nobody in a host may free it.
extern "C" const char* __lsan_default_suppressions() {
  return "leak:libfontconfig.so\n";
}
