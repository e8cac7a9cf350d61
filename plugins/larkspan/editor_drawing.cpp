// The editor's picture over the canvas interface. Effect layer.
#include "plugins/larkspan/editor_drawing.h"

#include <cmath>

#include "plugins/larkspan/editor_scrollbars.h"

namespace larkspan {

namespace {

// A 17 × 17 square with cut corners: a one-point edge round a light face.
void drawButton(editorCanvas& canvas, double o, double t) {
  // Two crossed rectangles leave a 2 × 2 notch at each corner, where what lies beneath shows
  // through. The face repeats the cross one point further in, so the edge stays visible round it.
  canvas.fillRect(kButtonEdge, {o + 2, t, 13, 17});
  canvas.fillRect(kButtonEdge, {o, t + 2, 17, 13});
  canvas.fillRect(kButtonFace, {o + 2, t + 1, 13, 15});
  canvas.fillRect(kButtonFace, {o + 1, t + 2, 15, 13});
}

// The tip is at x1, so x0 > x1 points left. The half points centre the line on whole pixels, and t
// + 8.5 is the middle of the 17 rows.
void drawChevron(editorCanvas& canvas, double x0, double x1, double t) {
  const canvasPoint points[] = {{x0, t + 5.5}, {x1, t + 8.5}, {x0, t + 11.5}};
  canvas.strokePath(kInk, points);
}

void drawBar(editorCanvas& canvas, double t, double thumb) {
  canvas.fillRect(kShadow, {7, t - 1, 286, 1});
  canvas.fillRect(kShadow, {7, t, 1, 17});
  canvas.fillRect(kHighlight, {8, t + 17, 286, 1});
  canvas.fillRect(kHighlight, {293, t, 1, 17});
  // Buttons are opaque, so the chevrons must follow them.
  for (double o : {double(kBarLeft), double(kRightArrow), thumb}) drawButton(canvas, o, t);
  drawChevron(canvas, 17.5, 14.5, t);
  drawChevron(canvas, 283.5, 286.5, t);
}

// The thumbs' left x for the readouts.
std::array<int, 3> thumbsOf(const editorReadouts& readouts) {
  std::array<int, 3> thumbs{};
  for (int i = 0; i < 3; ++i) thumbs[i] = kTrackLeft + thumbOffset(i, readouts[i].position);
  return thumbs;
}

}  // namespace

void drawEditor(editorCanvas& canvas, const editorPicture& picture) {
  const std::array<int, 3> thumbs = thumbsOf(picture.frame);
  canvas.beginShapes();
  canvas.fillRect(kPanel, {0, 0, kEditorWidth, kEditorHeight});
  for (int i = 0; i < 3; ++i) drawBar(canvas, barTops[i], thumbs[i]);
  const int f = picture.focus;
  // Any focus outside 0 … 2 draws no mark. The outline covers 9 pixels from offset 4, leaving 4 on
  // either side of the 17-point thumb. It stays the last shape, because a canvas may keep its dash
  // until endShapes.
  if (f >= 0 && f < 3) canvas.strokeDottedRect(kInk, {thumbs[f] + 4.5, barTops[f] + 4.5, 8, 8});
  canvas.endShapes();
  for (int i = 0; i < 3; ++i) {
    // A label 100 wide in the 301-point panel gives 100.5, so it starts at x = 101.
    const std::string& label = picture.frame[i].label;
    // Halves round away from zero.
    const double x = std::round((kEditorWidth - canvas.textWidth(label)) * 0.5);
    canvas.drawText(label, x, barTops[i] + 24);
  }
}

}  // namespace larkspan
