// Quillon's editor in a process without the macOS platform, as inside every real Linux host: the
// host gets a view that speaks "NSView" (and "X11EmbedWindowID"); attaching it to an NSView fails
// cleanly, leaves no timer with the host and no editor state behind, and the instance goes on
// working.
#include "quillon_view.h"

namespace quillonview {
namespace {

int parentStandIn;  // never touched

TEST(QuillonWithoutPlatform, AttachFailsCleanlyAndTheHostFallsBackToItsOwnControls) {
  QuillonHost host;
  ASSERT_TRUE(host.createView());
  EXPECT_EQ(host.view->isPlatformTypeSupported(kPlatformTypeNSView), kResultTrue);
  EXPECT_EQ(host.view->isPlatformTypeSupported(kPlatformTypeX11EmbedWindowID), kResultTrue);
  for (FIDString other : {kPlatformTypeHWND, "NSView2"}) {
    EXPECT_EQ(host.view->isPlatformTypeSupported(other), kResultFalse) << other;
  }
  for (int attempt = 0; attempt < 2; ++attempt) {
    EXPECT_EQ(host.view->attached(&parentStandIn, kPlatformTypeNSView), kResultFalse);
  }
  EXPECT_EQ(host.loop->timerCount(), 0);
  EXPECT_TRUE(host.loop->calls().empty());
  EXPECT_EQ(host.view->removed(), kResultFalse);
  host.view.reset();
  // The generic controls a host shows instead still work.
  EXPECT_EQ(host.controller()->setParamNormalized(0, 0.5), kResultOk);
  EXPECT_EQ(host.controller()->getParamNormalized(0), 0.5);
  EXPECT_TRUE(host.edits().empty());
}

}  // namespace
}  // namespace quillonview
