// The call on the host's plug frame: the missing answer for a null frame, a null table and an
// empty slot, and the host's own answer otherwise.
#include "abi/view/frame_calls.h"

#include <gtest/gtest.h>

#include "c_table.h"
#include "hosting/plug_frame.h"

namespace kestle::abi {
namespace {

TEST(FrameCalls, ResizeViewAnswersForAUsableFrameOnly) {
  testing::CTable<4> empty;
  testing::CTable<4> tableless;
  tableless.object.table = nullptr;
  ViewRect rect(1, 2, 3, 4);
  for (auto* t : {&empty, &tableless}) {
    EXPECT_EQ(plugFrame_resizeView(t->as<IPlugFrame>(), nullptr, &rect), Steinberg::kResultFalse);
  }
  EXPECT_EQ(plugFrame_resizeView(nullptr, nullptr, &rect), Steinberg::kResultFalse);

  auto frame = hosting::make<hosting::PlugFrameRecorder>();
  frame->setAnswer(Steinberg::kInvalidArgument);
  EXPECT_EQ(plugFrame_resizeView(frame.get(), nullptr, &rect), Steinberg::kInvalidArgument);
  ASSERT_EQ(frame->resizeRequests().size(), 1u);
  EXPECT_EQ(frame->resizeRequests()[0].rect.bottom, 4);
}

}  // namespace
}  // namespace kestle::abi
