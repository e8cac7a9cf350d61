// The cairo canvas. Effect layer (native surface).
#include "plugins/larkspan/editor_drawing_linux.h"

#include <string>

namespace larkspan {

// Turns the editor's drawing calls into cairo calls on one context that it borrows and never
// destroys, so the context must outlive the canvas. The font is chosen once here, which is why
// textWidth and drawText agree on face and size. Shapes go between beginShapes and endShapes, and
// each stroke or text call starts a new path so that nothing left over is drawn with it.
delayX11Canvas::delayX11Canvas(const delayX11API* api, cairo_t* cr) : api_(api), cr_(cr) {
  api_->cairo_select_font_face(cr_, kLabelFont, CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
  api_->cairo_set_font_size(cr_, kLabelSize);
}

void delayX11Canvas::source(rgb c) {
  api_->cairo_set_source_rgb(cr_, unitChannel(c.r), unitChannel(c.g), unitChannel(c.b));
}

void delayX11Canvas::beginShapes() {
  // The save confines the hard-edged mode to the shapes: endShapes restores the earlier
  // antialiasing, so each call needs its partner.
  api_->cairo_save(cr_);
  api_->cairo_set_antialias(cr_, CAIRO_ANTIALIAS_NONE);
}

void delayX11Canvas::endShapes() {
  api_->cairo_restore(cr_);
}

void delayX11Canvas::fillRect(rgb c, canvasRect r) {
  source(c);
  api_->cairo_rectangle(cr_, r.x, r.y, r.w, r.h);
  api_->cairo_fill(cr_);
}

void delayX11Canvas::strokePath(rgb c, std::span<const canvasPoint> points) {
  if (points.empty()) return;
  source(c);
  api_->cairo_set_line_width(cr_, 1);
  api_->cairo_new_path(cr_);
  api_->cairo_move_to(cr_, points[0].x, points[0].y);
  for (const canvasPoint& p : points.subspan(1)) api_->cairo_line_to(cr_, p.x, p.y);
  api_->cairo_stroke(cr_);
}

void delayX11Canvas::strokeDottedRect(rgb c, canvasRect r) {
  static const double dots[] = {1, 1};
  source(c);
  api_->cairo_set_line_width(cr_, 1);
  api_->cairo_set_dash(cr_, dots, 2, 0);
  api_->cairo_new_path(cr_);
  api_->cairo_rectangle(cr_, r.x, r.y, r.w, r.h);
  api_->cairo_stroke(cr_);
  // Zero dashes means solid again; otherwise the next strokePath would come out dotted.
  api_->cairo_set_dash(cr_, nullptr, 0, 0);
}

double delayX11Canvas::textWidth(std::string_view text) {
  // A string_view need not end in a NUL, which cairo requires, hence the copy.
  const std::string line(text);
  cairo_text_extents_t extents{};
  api_->cairo_text_extents(cr_, line.c_str(), &extents);
  return extents.x_advance;
}

void delayX11Canvas::drawText(std::string_view text, double x, double top) {
  const std::string line(text);
  cairo_font_extents_t font{};
  api_->cairo_font_extents(cr_, &font);
  source(kInk);
  api_->cairo_new_path(cr_);
  // Cairo places text by its baseline, so the ascent is added to the top edge.
  api_->cairo_move_to(cr_, x, top + font.ascent);
  api_->cairo_show_text(cr_, line.c_str());
}

}  // namespace larkspan
