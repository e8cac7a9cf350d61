// The editor's canvas on macOS: CoreGraphics for the shapes on the view's graphics context, the
// toolkit's text line for the labels. Effect layer (native surface); main thread, inside drawRect:.
#pragma once

#include "plugins/larkspan/editor_cocoa_darwin.h"
#include "plugins/larkspan/editor_drawing.h"

namespace larkspan {

class delayCocoaCanvas final : public editorCanvas {
 public:
  // attributes: the labels' text attribute dictionary.
  delayCocoaCanvas(const delayCocoaAPI* api, void* cg, void* attributes)
      : api_(api), cg_(cg), attributes_(attributes) {}

  void beginShapes() override;
  void endShapes() override;
  void fillRect(rgb colour, canvasRect rect) override;
  void strokePath(rgb colour, std::span<const canvasPoint> points) override;
  void strokeDottedRect(rgb colour, canvasRect rect) override;
  double textWidth(std::string_view text) override;
  void drawText(std::string_view text, double x, double top) override;

 private:
  const delayCocoaAPI* api_;
  void* cg_;
  void* attributes_;
};

}  // namespace larkspan
