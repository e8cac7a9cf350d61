// The editor's canvas on X11: cairo over the surface's image, shapes and text alike. Text is set
// in DejaVu Sans, which every Debian desktop has (fontconfig picks its nearest stand-in
// elsewhere), at the labels' size of 11. Effect layer (native surface); main thread.
#pragma once

#include "plugins/larkspan/editor_drawing.h"
#include "plugins/larkspan/editor_x11_linux.h"

namespace larkspan {

inline constexpr const char* kLabelFont = "DejaVu Sans";
inline constexpr double kLabelSize = 11;

class delayX11Canvas final : public editorCanvas {
 public:
  delayX11Canvas(const delayX11API* api, cairo_t* cr);

  void beginShapes() override;
  void endShapes() override;
  void fillRect(rgb colour, canvasRect rect) override;
  void strokePath(rgb colour, std::span<const canvasPoint> points) override;
  void strokeDottedRect(rgb colour, canvasRect rect) override;
  double textWidth(std::string_view text) override;
  void drawText(std::string_view text, double x, double top) override;

 private:
  void source(rgb colour);

  const delayX11API* api_;
  cairo_t* cr_;
};

}  // namespace larkspan
