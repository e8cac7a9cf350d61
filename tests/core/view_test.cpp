// The editor bridge's two rectangle checks at the int32 edges, and view entries called with
// handles that name no view: each logs the failure under its own name and answers its neutral
// value.
#include <gtest/gtest.h>

#include <functional>
#include <limits>

#include "core/bridge/view_bridge.h"
#include "core/view/view_rect.h"

namespace kestle::core {
namespace {

// Checks two opposite conversions, rectSize from edges to a size and placeRect from an origin and
// a size to edges, with values on and just past the int32 limits; either gives an empty optional
// where the result would not fit. The last test then calls view entries through the bridge,
// relying on 77 and 0 naming no view in this process.
constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
constexpr int32_t kMin = std::numeric_limits<int32_t>::min();

TEST(ViewRect, SizesAreDifferencesThatFitInt32) {
  struct Case {
    Steinberg::ViewRect rect;
    bool fits;
    int32_t width, height;
  };
  // A rectangle with swapped edges still has a size: 10 to 5 gives -5. From kMin to -1 is exactly
  // kMax and fits, while from -1 to kMax is one more and does not. A row that does not fit leaves
  // its width and height unused.
  const Case cases[] = {
      {{0, 0, 400, 300}, true, 400, 300}, {{10, 20, 5, 0}, true, -5, -20},
      {{kMin, 0, -1, 0}, true, kMax, 0},  {{-1, 0, kMax, 0}, false, 0, 0},
      {{kMax, 0, kMin, 0}, false, 0, 0},  {{0, kMin, 0, 0}, false, 0, 0},
      {{0, 0, kMin, 0}, true, kMin, 0},
  };
  for (const Case& c : cases) {
    std::optional<editor::EditorSize> size = rectSize(c.rect);
    ASSERT_EQ(size.has_value(), c.fits) << c.rect.left << " " << c.rect.right;
    if (c.fits) {
      EXPECT_EQ(*size, (editor::EditorSize{c.width, c.height}));
    }
  }
}

TEST(ViewRect, PlacedSizesArePositiveAndEndWithinInt32) {
  struct Case {
    int32_t left, top;
    editor::EditorSize size;
    bool fits;
  };
  // Unlike rectSize, placeRect refuses zero and negative sizes. From kMax - 10, a width of 10 ends
  // exactly at kMax and 11 passes it; kMin plus kMax ends at -1.
  const Case cases[] = {
      {0, 0, {400, 300}, true}, {-50, 10, {1, 1}, true},          {0, 0, {0, 300}, false},
      {0, 0, {400, -1}, false}, {kMax - 10, 0, {10, 5}, true},    {kMax - 10, 0, {11, 5}, false},
      {0, kMax, {5, 1}, false}, {kMin, kMin, {kMax, kMax}, true},
  };
  for (const Case& c : cases) {
    std::optional<Steinberg::ViewRect> placed = placeRect(c.left, c.top, c.size);
    ASSERT_EQ(placed.has_value(), c.fits) << c.left << " " << c.size.Width;
    if (!c.fits) continue;
    EXPECT_EQ(placed->left, c.left);
    EXPECT_EQ(placed->top, c.top);
    // Widened to 64 bits so that a wrong edge shows up as a mismatch and cannot overflow in the
    // check itself.
    EXPECT_EQ(int64_t{placed->right} - placed->left, c.size.Width);
    EXPECT_EQ(int64_t{placed->bottom} - placed->top, c.size.Height);
  }
}

TEST(ViewEntries, AHandleThatNamesNoViewIsAFailureOfTheEntry) {
  Steinberg::ViewRect rect;
  struct Case {
    const char* entry;
    std::function<int32_t()> call;
    int32_t answer;
  };
  // Destroy and TimerTick have their result dropped by the comma, so for them only the log line is
  // a real check.
  const Case cases[] = {
      {"BridgePlugViewGetSize", [&] { return BridgePlugViewGetSize(77, &rect); }, 1},
      {"BridgePlugViewAttach",
       [] { return BridgePlugViewAttach(0, reinterpret_cast<void*>(1), "NSView"); }, 1},
      {"BridgePlugViewScale", [] { return BridgePlugViewScale(77, 2.0f); }, 1},
      {"BridgePlugViewDestroy", [] { return BridgePlugViewDestroy(77), 0; }, 0},
      {"BridgePlugViewTimerTick", [] { return BridgePlugViewTimerTick(77), 0; }, 0},
  };
  for (const Case& c : cases) {
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(c.call(), c.answer) << c.entry;
    const std::string log = ::testing::internal::GetCapturedStderr();
    // rfind from position 0 tests for a prefix; the rest of the message is left open.
    EXPECT_EQ(log.rfind(std::string("kestle: panic in ") + c.entry + ": no editor ", 0), 0u) << log;
  }
  // No component behind the handle: no view, and nothing logged.
  uint8_t scale = 0;
  ::testing::internal::CaptureStderr();
  EXPECT_EQ(BridgeEditControllerCreateView(77, nullptr, &scale), 0u);
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
  EXPECT_EQ(scale, 0);
}

}  // namespace
}  // namespace kestle::core
