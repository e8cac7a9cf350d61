// Quillon's editor of the built bundle opened in a host window on the test display, the way a
// Linux host opens it ("X11EmbedWindowID", the frame offering a recording run loop), with the
// run loop served by the test: input on the editor's connection, timer ticks on request.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <functional>

#include "tests/larkspan_editor/picture_checks.h"
#include "tests/quillon_view/quillon_view.h"
#include "xvfb_display.h"

namespace larkspanx11 {

using namespace Steinberg;
using quillonview::edit;

// The colours of the picture.
inline const rgba kPanel{245, 245, 245}, kShadow{166, 166, 166}, kHighlight{255, 255, 255},
    kEdge{174, 174, 174}, kFace{254, 254, 254}, kInk{0, 0, 0};
inline const editorpicture::palette<rgba> kColours{kPanel, kShadow, kHighlight, kEdge, kFace, kInk};
inline constexpr int kBarTops[] = {8, 53, 101};

// Descriptors this process has open now.
int openDescriptors();

// Public, so that tables of cases can act on the fixture.
class X11EditorTest : public ::testing::Test {
 public:
  void SetUp() override;
  void TearDown() override;

  tresult attach() { return attachTo(parent); }
  tresult attachTo(xcb_window_t window);
  // The editor's own window inside the host's; 0 when there is none.
  xcb_window_t editorWindow();
  // Serves the run loop's input until the condition holds (true) or a few seconds pass (false).
  bool serveUntil(const std::function<bool()>& done);
  // True once the condition holds; false when a few seconds pass first. The editor's own
  // connection reaches the server apart from the test's, so what it did shows a moment later.
  bool eventually(const std::function<bool()>& done);
  // Serves the run loop's input until none arrives for a moment.
  void serve();
  // One round of the run loop's timers, then its input.
  void tick();
  // The editor's pixels once it has drawn its panel.
  picture drawn();
  // Presses, drags and releases the first button at window coordinates.
  void press(int x, int y);
  void drag(int x, int y);
  void release();
  // Everything the editor registered or holds is back where it started.
  void expectNothingLeft();

  xvfbDisplay& x = display();
  quillonview::QuillonHost host;
  xcb_window_t parent = 0;
  int descriptorsBefore = 0;
};

}  // namespace larkspanx11
