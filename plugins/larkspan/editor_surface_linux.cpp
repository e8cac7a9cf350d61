// The X11 surface: opening and closing it, the run loop's calls, input and painting.
// Effect layer (native surface).
#include "plugins/larkspan/editor_surface_linux.h"

#include <cstdlib>

#include "plugins/larkspan/editor.h"
#include "plugins/larkspan/editor_drawing_linux.h"
#include "support/format.h"
#include "support/log.h"

namespace larkspan {

using kestle::Error;
using kestle::editor::EditorKey;
using kestle::editor::EditorSize;

namespace {

// Motion is asked for only while button 1 is held, as the editor has no use for hovering.
// Structure events bring the notice that the host destroyed the window.
constexpr uint32_t kEventMask = XCB_EVENT_MASK_EXPOSURE | XCB_EVENT_MASK_BUTTON_PRESS |
                                XCB_EVENT_MASK_BUTTON_RELEASE | XCB_EVENT_MASK_BUTTON_1_MOTION |
                                XCB_EVENT_MASK_KEY_PRESS | XCB_EVENT_MASK_KEY_RELEASE |
                                XCB_EVENT_MASK_FOCUS_CHANGE | XCB_EVENT_MASK_STRUCTURE_NOTIFY;
// Control, Alt and the logo key: a key with any of them held belongs to the host.
constexpr uint16_t kForeignModifiers = XCB_MOD_MASK_CONTROL | XCB_MOD_MASK_1 | XCB_MOD_MASK_4;

// Replies, errors and events from xcb are malloc blocks that the caller owns, so they go to free
// and not to delete.
struct freeReply {
  void operator()(void* reply) const { std::free(reply); }
};
template <class T>
using reply = std::unique_ptr<T, freeReply>;

// The editor's key code of a keysym, 0 for none.
int16_t keyCodeOf(xcb_keysym_t keysym) {
  using namespace kestle::editor;
  // Both tab keysyms map to Tab; the direction comes from the Shift bit of the event.
  switch (keysym) {
    case 0xff09:  // Tab
    case 0xfe20:  // ISO_Left_Tab, shift-tab on many layouts
      return KeyCode::Tab;
    case 0xff50: return KeyCode::Home;
    case 0xff51: return KeyCode::Left;
    case 0xff52: return KeyCode::Up;
    case 0xff53: return KeyCode::Right;
    case 0xff54: return KeyCode::Down;
    case 0xff55: return KeyCode::PageUp;
    case 0xff56: return KeyCode::PageDown;
    case 0xff57: return KeyCode::End;
    default: return 0;
  }
}

// The image is painted as cairo's RGB24, which is the display's own pixel layout only for 24-bit
// true colour in 32-bit little-endian pixels with red, green and blue in that order from the top.
bool paintsAsRGB24(const delayX11API* api, const xcb_setup_t* setup, const xcb_screen_t* screen) {
  if (screen->root_depth != 24 || setup->image_byte_order != XCB_IMAGE_ORDER_LSB_FIRST) {
    return false;
  }
  bool pixels32 = false;
  for (auto f = api->xcb_setup_pixmap_formats_iterator(setup); f.rem; api->xcb_format_next(&f)) {
    // Depth 24 says nothing about padding: a server may pack such pixels into 24 bits, which would
    // not match cairo's 32-bit rows.
    if (f.data->depth == 24) pixels32 = f.data->bits_per_pixel == 32;
  }
  if (!pixels32) return false;
  for (auto d = api->xcb_screen_allowed_depths_iterator(screen); d.rem; api->xcb_depth_next(&d)) {
    for (auto v = api->xcb_depth_visuals_iterator(d.data); v.rem; api->xcb_visualtype_next(&v)) {
      // Only the root visual matters, because the editor's window is created with it.
      if (v.data->visual_id != screen->root_visual) continue;
      return v.data->_class == XCB_VISUAL_CLASS_TRUE_COLOR && v.data->red_mask == 0xff0000 &&
             v.data->green_mask == 0xff00 && v.data->blue_mask == 0xff;
    }
  }
  return false;
}

}  // namespace

kestle::Result<std::shared_ptr<delayX11Surface>> delayX11Surface::open(
    uint32_t parent, std::weak_ptr<delayCocoa> owner,
    const kestle::editor::EditorContext& context) {
  // The host answers a failed attach with its generic controls and no word why: the line on
  // standard error is the user's one clue.
  auto bound = loadDelayX11();
  if (!bound) {
    kestle::logWithTime(bound.error().message());
    return bound.error();
  }
  // The shared pointer must exist before create runs, since create takes weak references to the
  // surface for its callbacks.
  std::shared_ptr<delayX11Surface> surface(new delayX11Surface(*bound, std::move(owner)));
  if (Error err = surface->create(parent, context)) {
    // Create can stop at any step; close looks at each resource on its own and undoes just what
    // was made.
    surface->close();
    kestle::logWithTime(err.message());
    return err;
  }
  return surface;
}

delayX11Surface::~delayX11Surface() {
  // A surface that was already closed passes through here without effect, as close empties what it
  // releases.
  close();
}

Error delayX11Surface::create(uint32_t parent, const kestle::editor::EditorContext& context) {
  const delayX11API* x = api_;
  int screenNumber = 0;
  connection_ = x->xcb_connect(nullptr, &screenNumber);
  // xcb_connect returns an object even when it fails, so the error has to be asked for. That
  // object is stored already, and close disconnects it.
  if (x->xcb_connection_has_error(connection_) != 0) {
    const char* display = std::getenv("DISPLAY");
    return kestle::errorf("Larkspan X11: cannot connect to the X display %q",
                          display != nullptr ? display : "");
  }
  parent_ = parent;
  // Waits for the server's answer. No reply means that the window id is not valid, and the root in
  // the reply identifies the screen.
  reply<xcb_get_geometry_reply_t> geometry(
      x->xcb_get_geometry_reply(connection_, x->xcb_get_geometry(connection_, parent), nullptr));
  if (!geometry) {
    return kestle::errorf("Larkspan X11: the parent window 0x%x does not exist", parent);
  }
  const xcb_setup_t* setup = x->xcb_get_setup(connection_);
  const xcb_screen_t* screen = nullptr;
  // The screen is the one holding the parent, not the default from the display name: a child
  // window with the wrong screen's visual or colormap would be refused.
  for (auto s = x->xcb_setup_roots_iterator(setup); s.rem; x->xcb_screen_next(&s)) {
    if (s.data->root == geometry->root) screen = s.data;
  }
  if (screen == nullptr || !paintsAsRGB24(x, setup, screen)) {
    return Error::New("Larkspan X11: the display is not 24-bit true colour");
  }

  // Everything from here on happens on the host's run loop, or not at all.
  std::weak_ptr<delayX11Surface> weak = weak_from_this();
  // The callback holds the surface weakly, so the host's watch does not keep it alive. It is set
  // up before the window exists, so a host without a run loop never shows a dead editor.
  auto watch = context.WatchInput(x->xcb_get_file_descriptor(connection_), [weak] {
    if (auto self = weak.lock()) self->onInput();
  });
  if (!watch) {
    return kestle::errorf("Larkspan X11: the host offers no run loop to serve the editor: %w",
                          watch.error());
  }
  stopWatch_ = std::move(*watch);

  const xcb_window_t window = x->xcb_generate_id(connection_);
  // Panel grey behind the picture, for any room a host gives beyond the editor's size.
  const uint32_t panel = (uint32_t(kPanel.r) << 16) | (uint32_t(kPanel.g) << 8) | kPanel.b;
  // The X protocol reads the values in the order of the mask bits, lowest first: background,
  // border, event mask, colormap. Another order would assign them to the wrong attributes.
  const uint32_t values[] = {panel, 0, kEventMask, screen->default_colormap};
  // The checked request waits for the server's verdict, so a refusal ends up here and not later
  // among the events.
  if (reply<xcb_generic_error_t> failed(x->xcb_request_check(
          connection_,
          x->xcb_create_window_checked(
              connection_, screen->root_depth, window, parent, 0, 0, kEditorWidth, kEditorHeight, 0,
              XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual,
              XCB_CW_BACK_PIXEL | XCB_CW_BORDER_PIXEL | XCB_CW_EVENT_MASK | XCB_CW_COLORMAP,
              values)));
      failed) {
    return kestle::errorf("Larkspan X11: could not create the editor window in 0x%x (X error %d)",
                          parent, failed->error_code);
  }
  // Stored only after success, so close never destroys a window that was not created.
  window_ = window;
  gc_ = x->xcb_generate_id(connection_);
  x->xcb_create_gc(connection_, gc_, window_, 0, nullptr);

  minKeycode_ = setup->min_keycode;
  // The count includes both ends: keycodes 8 to 255 make 248.
  reply<xcb_get_keyboard_mapping_reply_t> mapping(x->xcb_get_keyboard_mapping_reply(
      connection_,
      x->xcb_get_keyboard_mapping(connection_, setup->min_keycode,
                                  setup->max_keycode - setup->min_keycode + 1),
      nullptr));
  // Without a mapping the table stays empty, keysymOf finds nothing and all keys go on to the
  // host's window; the mouse still works.
  if (mapping) {
    keysymsPerKeycode_ = mapping->keysyms_per_keycode;
    const xcb_keysym_t* syms = x->xcb_get_keyboard_mapping_keysyms(mapping.get());
    // Copied, because the keysyms lie inside the reply, which is freed at the end of this
    // function.
    keysyms_.assign(syms, syms + x->xcb_get_keyboard_mapping_keysyms_length(mapping.get()));
  }

  image_ = x->cairo_image_surface_create(CAIRO_FORMAT_RGB24, kEditorWidth, kEditorHeight);
  // Cairo reports failure through the surface's status and not by a null pointer.
  if (x->cairo_surface_status(image_) != CAIRO_STATUS_SUCCESS) {
    return Error::New("Larkspan X11: could not create the editor's image");
  }
  x->xcb_map_window(connection_, window_);
  // Requests wait in xcb's buffer; without the flush the window might not appear until something
  // else is sent.
  x->xcb_flush(connection_);

  auto tick = context.StartTimer(kTickInterval, [weak] {
    // The strong reference keeps the surface alive through the tick, during which the owner may
    // let go of it.
    std::shared_ptr<delayX11Surface> self = weak.lock();
    if (!self) return;
    if (std::shared_ptr<delayCocoa> owner = self->owner_.lock()) owner->tick();
  });
  if (!tick) return kestle::errorf("Larkspan X11: editor timer: %w", tick.error());
  stopTick_ = std::move(*tick);
  return Error();
}

editorTime delayX11Surface::now() const {
  return std::chrono::duration_cast<editorTime>(
      std::chrono::steady_clock::now().time_since_epoch());
}

Error delayX11Surface::resize(EditorSize size) {
  // With no connection or no window there is nothing to resize, and that counts as success.
  if (connection_ == nullptr || windowGone_) return Error();
  const uint32_t values[] = {static_cast<uint32_t>(size.Width), static_cast<uint32_t>(size.Height)};
  // Only the window changes size. The image keeps the editor's fixed size, and the window's
  // background fills the rest.
  api_->xcb_configure_window(connection_, window_,
                             XCB_CONFIG_WINDOW_WIDTH | XCB_CONFIG_WINDOW_HEIGHT, values);
  api_->xcb_flush(connection_);
  return Error();
}

void delayX11Surface::close() {
  // The host stops watching the descriptor before it closes.
  if (auto stop = std::exchange(stopTick_, nullptr)) stop();
  if (auto stop = std::exchange(stopWatch_, nullptr)) stop();
  // Each member is emptied before its resource is released, so a second or nested close finds
  // nothing left to do.
  if (xcb_connection_t* c = std::exchange(connection_, nullptr)) {
    // A window that the host has destroyed took its id with it; destroying it again would only
    // raise an X error.
    if (window_ != 0 && !windowGone_) api_->xcb_destroy_window(c, window_);
    if (gc_ != 0) api_->xcb_free_gc(c, gc_);
    api_->xcb_flush(c);
    api_->xcb_disconnect(c);
  }
  // Kept apart from the connection, since lost drops the connection but leaves the image to be
  // freed here.
  if (cairo_surface_t* image = std::exchange(image_, nullptr)) api_->cairo_surface_destroy(image);
}

void delayX11Surface::repaint() {
  if (connection_ == nullptr || image_ == nullptr) return;
  cairo_t* cr = api_->cairo_create(image_);
  {
    // The canvas only borrows the context, so its scope ends before the context is destroyed.
    delayX11Canvas canvas(api_, cr);
    drawEditor(canvas, shown());
  }
  api_->cairo_destroy(cr);
  // Cairo may hold back drawing; the flush completes the pixels before copyToWindow reads them
  // directly.
  api_->cairo_surface_flush(image_);
  copyToWindow();
  api_->xcb_flush(connection_);
}

void delayX11Surface::copyToWindow() {
  if (connection_ == nullptr || windowGone_ || image_ == nullptr) return;
  const int stride = api_->cairo_image_surface_get_stride(image_);
  // Sends the whole image in rows of cairo's stride. A row is 301 pixels of 4 bytes, 1204 in all,
  // so 146 rows make 175784 bytes. X expects the same row length, which is why no repacking is
  // needed.
  api_->xcb_put_image(connection_, XCB_IMAGE_FORMAT_Z_PIXMAP, window_, gc_, kEditorWidth,
                      kEditorHeight, 0, 0, 0, 24, static_cast<uint32_t>(stride * kEditorHeight),
                      api_->cairo_image_surface_get_data(image_));
}

void delayX11Surface::onInput() {
  // The editor may close the surface from inside any event (the host removing the view while
  // it hears of an edit): the record stays until the round ends, the connection does not.
  std::shared_ptr<delayX11Surface> keep = shared_from_this();
  // The queue is emptied completely: xcb may read several events from the socket at once, and
  // those left in its memory would not make the descriptor readable again.
  while (connection_ != nullptr) {
    reply<xcb_generic_event_t> event(api_->xcb_poll_for_event(connection_));
    if (!event) break;
    handle(*event);
  }
  if (connection_ == nullptr) return;
  // A null event means either an empty queue or a broken connection; only this check tells them
  // apart.
  if (api_->xcb_connection_has_error(connection_) != 0) {
    lost();
    return;
  }
  // Sends what the handlers queued, such as the focus request and forwarded keys.
  api_->xcb_flush(connection_);
}

void delayX11Surface::handle(const xcb_generic_event_t& event) {
  // The top bit marks events sent by another client; it is masked off, so they are treated like
  // the server's own.
  switch (event.response_type & 0x7f) {
    case XCB_EXPOSE:
      // The count says how many expose events are still to follow. Waiting for the last copies the
      // finished image once, without drawing it anew.
      if (reinterpret_cast<const xcb_expose_event_t&>(event).count == 0) copyToWindow();
      break;
    case XCB_BUTTON_PRESS: {
      const auto& e = reinterpret_cast<const xcb_button_press_event_t&>(event);
      // The wheel and the other buttons also arrive as button presses and must not start a press
      // on a bar.
      if (e.detail != XCB_BUTTON_INDEX_1) break;
      // The keys follow the click, as they follow the first responder on macOS.
      api_->xcb_set_input_focus(connection_, XCB_INPUT_FOCUS_PARENT, window_, e.time);
      pointer(kPointerPress, e.event_x, e.event_y);
      break;
    }
    case XCB_MOTION_NOTIFY: {
      const auto& e = reinterpret_cast<const xcb_motion_notify_event_t&>(event);
      if ((e.state & XCB_BUTTON_MASK_1) != 0) pointer(kPointerDrag, e.event_x, e.event_y);
      break;
    }
    case XCB_BUTTON_RELEASE: {
      const auto& e = reinterpret_cast<const xcb_button_release_event_t&>(event);
      if (e.detail == XCB_BUTTON_INDEX_1) pointer(kPointerRelease, e.event_x, e.event_y);
      break;
    }
    case XCB_KEY_PRESS:
    case XCB_KEY_RELEASE:
      // Key press and release share one layout in xcb, so the same cast serves both.
      key(reinterpret_cast<const xcb_key_press_event_t&>(event),
          (event.response_type & 0x7f) == XCB_KEY_PRESS);
      break;
    case XCB_FOCUS_OUT: {
      // Focus moving into a window inside ours, or the pointer's pseudo-focus, is not a loss.
      const auto& e = reinterpret_cast<const xcb_focus_out_event_t&>(event);
      if (e.detail != XCB_NOTIFY_DETAIL_INFERIOR && e.detail != XCB_NOTIFY_DETAIL_POINTER) {
        pointer(kPointerFocusLost, 0, 0);
      }
      break;
    }
    case XCB_DESTROY_NOTIFY:
      if (reinterpret_cast<const xcb_destroy_notify_event_t&>(event).window == window_) {
        // From here on resize, copying and close leave the window alone, while the connection
        // stays open until close.
        windowGone_ = true;
      }
      break;
    default:
      break;  // errors of requests on a window the host destroyed, among others
  }
}

void delayX11Surface::key(const xcb_key_press_event_t& event, bool down) {
  const int16_t code = keyCodeOf(keysymOf(event.detail));
  // With one of the host's modifiers held the owner is not asked at all, and the key is forwarded.
  if (code != 0 && (event.state & kForeignModifiers) == 0) {
    if (std::shared_ptr<delayCocoa> owner = owner_.lock()) {
      const EditorKey k{0, code, static_cast<int16_t>((event.state & XCB_MOD_MASK_SHIFT) ? 1 : 0)};
      if (owner->key(k, down)) return;
    }
  }
  // The owner's work may have closed the surface, which leaves no connection to send on.
  if (connection_ == nullptr) return;
  // Not ours: the host's window hears it as if it had had the focus.
  xcb_key_press_event_t forwarded = event;
  forwarded.event = parent_;
  forwarded.child = window_;
  // Propagation is on, so if the parent window does not listen for keys, the event climbs to an
  // ancestor that does. The flush at the end of onInput sends it.
  api_->xcb_send_event(connection_, 1, parent_,
                       down ? XCB_EVENT_MASK_KEY_PRESS : XCB_EVENT_MASK_KEY_RELEASE,
                       reinterpret_cast<const char*>(&forwarded));
}

void delayX11Surface::pointer(int kind, int x, int y) {
  // Passes the surface along with the event, so the owner can tell which one is speaking; without
  // an owner the event is dropped.
  if (std::shared_ptr<delayCocoa> owner = owner_.lock()) owner->pointer(this, kind, x, y);
}

void delayX11Surface::lost() {
  kestle::logWithTime("Larkspan X11: the display connection closed; the editor stops drawing");
  // Both host callbacks stop before the disconnect, which closes the descriptor being watched. No
  // window or graphics context is freed, since the server can no longer be reached.
  if (auto stop = std::exchange(stopTick_, nullptr)) stop();
  if (auto stop = std::exchange(stopWatch_, nullptr)) stop();
  if (xcb_connection_t* c = std::exchange(connection_, nullptr)) api_->xcb_disconnect(c);
  // No release event can arrive any more, so the owner is told of a lost focus to end a press that
  // is still open.
  pointer(kPointerFocusLost, 0, 0);
}

xcb_keysym_t delayX11Surface::keysymOf(xcb_keycode_t code) const {
  if (code < minKeycode_ || keysymsPerKeycode_ == 0) return 0;
  // The table has one row per keycode, and the first column is the key without Shift, so shift-tab
  // usually still reads as Tab. With a lowest keycode of 8 and 7 keysyms each, keycode 23 starts
  // at (23 - 8) * 7 = 105.
  const size_t at = static_cast<size_t>(code - minKeycode_) * keysymsPerKeycode_;
  return at < keysyms_.size() ? keysyms_[at] : 0;
}

}  // namespace larkspan
