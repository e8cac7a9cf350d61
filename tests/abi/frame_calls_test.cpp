// Calls on the host's plug frame and run loop: the missing answers for a null object, a null
// table and an empty slot, and the host's own answers otherwise.
#include "abi/view/frame_calls.h"

#include <gtest/gtest.h>

#include "c_table.h"
#include "hosting/plug_frame.h"
#include "hosting/run_loop.h"

namespace kestle::abi {
namespace {

using hosting::make;
using hosting::refCount;
using Steinberg::kResultFalse;
using Steinberg::kResultOk;
using Steinberg::Linux::IRunLoop;
using Steinberg::Linux::ITimerHandler;

TEST(FrameCalls, UnusableFramesAndRunLoopsGetTheMissingAnswers) {
  testing::CTable<7> empty;
  testing::CTable<7> tableless;
  tableless.object.table = nullptr;
  ViewRect rect(0, 0, 10, 10);
  for (auto* t : {&empty, &tableless}) {
    EXPECT_EQ(plugFrame_resizeView(t->as<IPlugFrame>(), nullptr, &rect), kResultFalse);
    EXPECT_EQ(plugFrame_runLoop(t->as<IPlugFrame>()), nullptr);
    EXPECT_EQ(runLoop_registerTimer(t->as<IRunLoop>(), nullptr, 20), kResultFalse);
    EXPECT_EQ(runLoop_unregisterTimer(t->as<IRunLoop>(), nullptr), kResultFalse);
  }
  EXPECT_EQ(plugFrame_resizeView(nullptr, nullptr, &rect), kResultFalse);
  EXPECT_EQ(plugFrame_runLoop(nullptr), nullptr);
  EXPECT_EQ(runLoop_registerTimer(nullptr, nullptr, 20), kResultFalse);
  EXPECT_EQ(runLoop_unregisterTimer(nullptr, nullptr), kResultFalse);
}

TEST(FrameCalls, UsableObjectsAnswerForThemselves) {
  auto loop = make<hosting::RunLoopRecorder>();
  auto frame = make<hosting::PlugFrameRecorder>(loop->unknown());
  frame->setAnswer(Steinberg::kInvalidArgument);
  ViewRect rect(1, 2, 3, 4);
  EXPECT_EQ(plugFrame_resizeView(frame.get(), nullptr, &rect), Steinberg::kInvalidArgument);
  ASSERT_EQ(frame->resizeRequests().size(), 1u);
  EXPECT_EQ(frame->resizeRequests()[0].rect.bottom, 4);

  // The run loop comes with a reference for the caller; a frame without one offers none.
  IRunLoop* offered = plugFrame_runLoop(frame.get());
  EXPECT_EQ(offered, static_cast<IRunLoop*>(loop.get()));
  EXPECT_EQ(refCount(loop->unknown()), 3);
  EXPECT_EQ(runLoop_registerTimer(offered, nullptr, 20), Steinberg::kInvalidArgument);
  EXPECT_EQ(runLoop_unregisterTimer(offered, nullptr), kResultFalse);
  offered->release();
  EXPECT_EQ(plugFrame_runLoop(make<hosting::PlugFrameRecorder>().get()), nullptr);
}

}  // namespace
}  // namespace kestle::abi
