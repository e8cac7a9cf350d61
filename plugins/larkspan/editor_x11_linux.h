// The X11 surface's binding of libxcb and libcairo, made once per process at the first X11
// attach, so that the module itself links neither: a host without them (a server, a build
// machine) loads the module, and only the editor's attach fails, with the loader's message.
// The headers give the functions' types; the addresses come from the libraries at run time.
// Effect layer (native surface); the binding is safe to make from any thread.
#pragma once

#include <cairo/cairo.h>
#include <xcb/xcb.h>
#include <xcb/xproto.h>

#include "support/result.h"

namespace larkspan {

// The functions the surface calls, each under its own name.
#define LARKSPAN_XCB_FUNCTIONS(F)                                                             \
  F(xcb_connect) F(xcb_disconnect) F(xcb_connection_has_error) F(xcb_get_setup)               \
  F(xcb_setup_roots_iterator) F(xcb_screen_next) F(xcb_setup_pixmap_formats_iterator)         \
  F(xcb_format_next) F(xcb_screen_allowed_depths_iterator) F(xcb_depth_next)                  \
  F(xcb_depth_visuals_iterator) F(xcb_visualtype_next) F(xcb_get_file_descriptor)             \
  F(xcb_generate_id) F(xcb_flush) F(xcb_poll_for_event) F(xcb_request_check)                  \
  F(xcb_get_geometry) F(xcb_get_geometry_reply) F(xcb_create_window_checked) F(xcb_map_window) \
  F(xcb_destroy_window) F(xcb_configure_window) F(xcb_create_gc) F(xcb_free_gc)               \
  F(xcb_put_image) F(xcb_set_input_focus) F(xcb_send_event) F(xcb_get_keyboard_mapping)       \
  F(xcb_get_keyboard_mapping_reply) F(xcb_get_keyboard_mapping_keysyms)                       \
  F(xcb_get_keyboard_mapping_keysyms_length)

#define LARKSPAN_CAIRO_FUNCTIONS(F)                                                            \
  F(cairo_image_surface_create) F(cairo_image_surface_get_data)                               \
  F(cairo_image_surface_get_stride) F(cairo_surface_flush) F(cairo_surface_destroy)           \
  F(cairo_surface_status) F(cairo_create) F(cairo_destroy) F(cairo_save)      \
  F(cairo_restore) F(cairo_set_antialias) F(cairo_set_source_rgb) F(cairo_rectangle)          \
  F(cairo_fill) F(cairo_set_line_width) F(cairo_new_path) F(cairo_move_to) F(cairo_line_to)   \
  F(cairo_stroke) F(cairo_set_dash) F(cairo_select_font_face) F(cairo_set_font_size)          \
  F(cairo_text_extents) F(cairo_font_extents) F(cairo_show_text)

struct delayX11API {
#define LARKSPAN_SLOT(name) decltype(&::name) name;
  LARKSPAN_XCB_FUNCTIONS(LARKSPAN_SLOT)
  LARKSPAN_CAIRO_FUNCTIONS(LARKSPAN_SLOT)
#undef LARKSPAN_SLOT
};

inline constexpr const char* kXcbLibrary = "libxcb.so.1";
inline constexpr const char* kCairoLibrary = "libcairo.so.2";

// The binding, made on first use; its error (the loader's message) is final. Any thread.
kestle::Result<const delayX11API*> loadDelayX11();

}  // namespace larkspan
