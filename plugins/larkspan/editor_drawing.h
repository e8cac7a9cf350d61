// The editor's picture, drawn once for every platform against a small canvas interface: the
// panel, the three sunken bars with raised arrow buttons and thumb, the chevrons, the dotted focus
// mark and the centred labels. Each native surface implements the canvas with its own drawing
// library. Effect layer; main thread, inside a surface's paint.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string_view>

#include "plugins/larkspan/editor_state.h"

namespace larkspan {

// A colour as 8-bit channels; canvases scale them to what their library takes.
struct rgb {
  int r, g, b;
  friend bool operator==(const rgb&, const rgb&) = default;
};
// A channel as the 0 … 1 that CoreGraphics and cairo take.
inline double unitChannel(int channel) {
  return channel / 255.0;
}
inline constexpr rgb kPanel{245, 245, 245};
inline constexpr rgb kShadow{166, 166, 166};
inline constexpr rgb kHighlight{255, 255, 255};
inline constexpr rgb kButtonEdge{174, 174, 174};
inline constexpr rgb kButtonFace{254, 254, 254};
inline constexpr rgb kInk{0, 0, 0};

// In points, origin top-left, y down.
struct canvasPoint {
  double x, y;
};
struct canvasRect {
  double x, y, w, h;
};

// What a surface showed last: three readouts and the visible focus.
struct editorPicture {
  editorReadouts frame;
  int focus = -1;  // -1 for none
};

// The primitives the picture needs. Shapes are drawn between beginShapes and endShapes, with
// anti-aliasing off so that one-point lines fall on whole pixels; text after them.
class editorCanvas {
 public:
  virtual ~editorCanvas() = default;
  // Keeps the drawing state to restore, and turns anti-aliasing off.
  virtual void beginShapes() = 0;
  // Restores the state kept by beginShapes.
  virtual void endShapes() = 0;
  virtual void fillRect(rgb colour, canvasRect rect) = 0;
  // An open path of one-point lines through the points.
  virtual void strokePath(rgb colour, std::span<const canvasPoint> points) = 0;
  // The outline of the rectangle, one point wide, dotted: one point on, one point off, starting
  // at its top-left corner.
  virtual void strokeDottedRect(rgb colour, canvasRect rect) = 0;
  // The width of one line of UTF-8 text in the labels' font.
  virtual double textWidth(std::string_view text) = 0;
  // Draws one line of text with its top-left corner at (x, top).
  virtual void drawText(std::string_view text, double x, double top) = 0;
};

// Paints the whole editor from the picture.
void drawEditor(editorCanvas& canvas, const editorPicture& picture);

}  // namespace larkspan
