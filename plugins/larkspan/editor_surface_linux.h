// The editor's surface on X11: its own child window of the host's window (the XID the host gives
// for "X11EmbedWindowID"), on a connection of its own to the display, driven entirely by the
// host's run loop: the connection's descriptor is watched through it and the 20 ms tick runs on
// it, so the module starts no thread. The picture is drawn with cairo into an image only when
// the editor presents something new; exposures copy that image back. Presses, drags, keys and
// focus changes map to the editor's pointer and key operations; keys the editor does not use go
// back to the host's window. Effect layer (native surface); main thread, all of it.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "framework/editor/editor_context.h"
#include "plugins/larkspan/editor_surface.h"
#include "plugins/larkspan/editor_x11_linux.h"
#include "support/result.h"

namespace larkspan {

class delayCocoa;

inline constexpr const char* kX11Platform = "X11EmbedWindowID";

class delayX11Surface final : public editorSurface,
                              public std::enable_shared_from_this<delayX11Surface> {
 public:
  // Opens the surface in the parent window; the owner receives the input and the ticks. Fails
  // with a clear message, leaving nothing open or registered, when the libraries, the display,
  // the parent or the host's run loop are missing.
  static kestle::Result<std::shared_ptr<delayX11Surface>> open(
      uint32_t parent, std::weak_ptr<delayCocoa> owner,
      const kestle::editor::EditorContext& context);
  ~delayX11Surface() override;

  editorTime now() const override;
  kestle::Error resize(kestle::editor::EditorSize size) override;
  // Unregisters from the run loop, destroys the window and closes the connection.
  void close() override;

 protected:
  // Draws the picture into the image and copies it to the window.
  void repaint() override;

 private:
  delayX11Surface(const delayX11API* api, std::weak_ptr<delayCocoa> owner)
      : api_(api), owner_(std::move(owner)) {}

  kestle::Error create(uint32_t parent, const kestle::editor::EditorContext& context);
  // The connection has input: every queued event, in order.
  void onInput();
  void handle(const xcb_generic_event_t& event);
  void key(const xcb_key_press_event_t& event, bool down);
  void pointer(int kind, int x, int y);
  // The display went away: nothing more is registered or drawn, and the press ends.
  void lost();
  void copyToWindow();
  xcb_keysym_t keysymOf(xcb_keycode_t code) const;

  const delayX11API* api_;
  std::weak_ptr<delayCocoa> owner_;
  xcb_connection_t* connection_ = nullptr;  // null once closed or lost
  xcb_window_t parent_ = 0;
  xcb_window_t window_ = 0;  // 0 until created
  xcb_gcontext_t gc_ = 0;
  bool windowGone_ = false;  // destroyed with the host's window
  cairo_surface_t* image_ = nullptr;
  kestle::editor::StopFunction stopWatch_, stopTick_;
  xcb_keycode_t minKeycode_ = 0;
  uint8_t keysymsPerKeycode_ = 0;
  std::vector<xcb_keysym_t> keysyms_;
};

}  // namespace larkspan
