// The automation schedule: every point lands in its block at its offset, in order.
#include "hosting/automation_schedule.h"

#include <gtest/gtest.h>

namespace kestle::hosting {
namespace {

using namespace Steinberg;

// Checks how scheduled points are cut into blocks: fill takes a start frame and a length, and
// landed flattens the resulting queues, in queue and then point order, so that a whole block
// compares as one list. One changes object serves all the blocks, so it is cleared before each
// fill.
struct Landed {
  Vst::ParamID id;
  int32_t offset;
  double value;
  bool operator==(const Landed&) const = default;
};

std::vector<Landed> landed(ParameterChanges& changes) {
  std::vector<Landed> out;
  for (int32 i = 0; i < changes.getParameterCount(); ++i) {
    Vst::IParamValueQueue* q = changes.getParameterData(i);
    for (int32 p = 0; p < q->getPointCount(); ++p) {
      int32 offset = 0;
      double value = 0;
      q->getPoint(p, offset, value);
      out.push_back({q->getParameterId(), offset, value});
    }
  }
  return out;
}

TEST(AutomationSchedule, PointsLandOnTheirFramesAcrossBlocks) {
  // The points are given unsorted. Frame 127 is offset 63 in the block that starts at 64, while
  // frames 128 and 130 are offsets 0 and 2 in the block that starts at 128.
  AutomationSchedule schedule({{130, 1, 0.3}, {0, 1, 0.0}, {127, 2, 0.2}, {128, 1, 0.1},
                               {128, 1, 0.15}, {500, 2, 1.0}});
  auto changes = schedule.makeChanges();
  const int32_t block = 64;

  std::vector<std::vector<Landed>> perBlock;
  for (int64_t start = 0; start < 256; start += block) {
    changes->clear();
    ASSERT_TRUE(schedule.fill(start, block, *changes));
    perBlock.push_back(landed(*changes));
  }
  EXPECT_EQ(perBlock[0], (std::vector<Landed>{{1, 0, 0.0}}));
  EXPECT_EQ(perBlock[1], (std::vector<Landed>{{2, 63, 0.2}}));
  // Same frame keeps the given order; one queue per parameter.
  EXPECT_EQ(perBlock[2], (std::vector<Landed>{{1, 0, 0.1}, {1, 0, 0.15}, {1, 2, 0.3}}));
  EXPECT_TRUE(perBlock[3].empty());
  EXPECT_EQ(schedule.pending(), 1u);  // frame 500 lies beyond the frames handed out
}

TEST(AutomationSchedule, ChangesHoldEveryPointOfOneParameterInOneBlock) {
  std::vector<ScheduledPoint> points;
  for (int i = 0; i < 100; ++i) points.push_back({i, 5, i / 100.0});
  // All 100 points fall on frames 0 to 99 of one block, so the changes made from this schedule
  // need a queue with room for every one of them.
  AutomationSchedule schedule(points);
  auto changes = schedule.makeChanges();
  EXPECT_TRUE(schedule.fill(0, 4096, *changes));
  EXPECT_EQ(changes->getParameterData(0)->getPointCount(), 100);
}

}  // namespace
}  // namespace kestle::hosting
