/*
 * Checks the translation of bus data into the VST 3 form: a channel count becomes a speaker bit
 * mask, and an Info snapshot fills a Steinberg BusInfo.
 */
#include "framework/bus/host_bus_info.h"

#include <gtest/gtest.h>

#include "framework/bus/builder.h"
#include "support/utf.h"

namespace kestle::bus {
namespace {

// Counts 1 to 8 come from a table, so 4 gives 0x33 and not 0xF. From 9 on the lowest bits are set,
// 9 giving 0x1FF. From 64 on the mask is full, since shifting a 64-bit value by 64 is undefined.
TEST(SpeakerArrangement, StandardLayoutsAndLowBitsOtherwise) {
  struct Case {
    int32_t channels;
    uint64_t want;
  } cases[] = {{1, 0x80000}, {2, 0x3},     {3, 0x7},   {4, 0x33},
               {5, 0x37},    {6, 0x3F},    {7, 0x637}, {8, 0x63F},
               {9, 0x1FF},   {0, 0},       {-3, 0},    {63, 0x7FFFFFFFFFFFFFFF},
               {64, ~0ull},  {1000, ~0ull}};
  for (const Case& c : cases) EXPECT_EQ(speakerArrangement(c.channels), c.want) << c.channels;
}

TEST(FillBusInfo, CopiesTheSnapshotAndFlagsDefaultActive) {
  auto config = EffectStereo();
  ASSERT_FALSE(config->SetBusActive(MediaType::Audio, Direction::Output, 0, false));
  Steinberg::Vst::BusInfo out{};
  fillBusInfo(*config->GetBusInfo(MediaType::Audio, Direction::Output, 0), out);
  EXPECT_EQ(out.mediaType, Steinberg::Vst::kAudio);
  EXPECT_EQ(out.direction, Steinberg::Vst::kOutput);
  EXPECT_EQ(out.channelCount, 2);
  EXPECT_EQ(out.busType, Steinberg::Vst::kMain);
  // Deactivated, yet still active by default.
  EXPECT_EQ(out.flags, static_cast<uint32_t>(Steinberg::Vst::BusInfo::kDefaultActive));
  EXPECT_EQ(takeUTF16(reinterpret_cast<const char16_t*>(out.name)), "Stereo Out");

  Info plain;
  plain.Name = "Off";
  // The struct still holds the stereo bus, so the flag must be cleared and the longer name cut off
  // by a terminator.
  fillBusInfo(plain, out);
  EXPECT_EQ(out.flags, 0u);
  EXPECT_EQ(takeUTF16(reinterpret_cast<const char16_t*>(out.name)), "Off");
}

}  // namespace
}  // namespace kestle::bus
