// The editor bridge in a process without the simulated platform, as in a real Linux host: with no
// host run loop and no UI timer to fall back on, StartTimer fails and nothing is left running.
#include "view_fixture.h"

namespace viewtest {
namespace {

using namespace std::chrono_literals;

TEST_F(ViewTest, WithNeitherRunLoopNorUITimerStartTimerFails) {
  Ref<IPlugView> view = createView();
  ASSERT_TRUE(view);
  auto frame = make<PlugFrameRecorder>();
  ASSERT_EQ(view->setFrame(frame.get()), kResultOk);
  ASSERT_EQ(view->attached(kParent, "NSView"), kResultOk);
  EXPECT_EQ(probe->startTimer(20ms), "not implemented");
  EXPECT_TRUE(probe->stops.empty());
  EXPECT_EQ(view->removed(), kResultOk);
}

}  // namespace
}  // namespace viewtest
