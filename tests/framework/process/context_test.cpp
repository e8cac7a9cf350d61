/*
 * Checks the context a processor works with during a block: parameter changes, channels, events
 * and transport. Changes are collected in an area whose size is fixed when the context is made;
 * once it is full, a new point overwrites the latest entry of its ID or is dropped, and counters
 * record both. Points can be sorted by sample offset, and a reset empties the area for the next
 * block. Applying a change to the registry is a separate step from collecting it.
 */
#include "framework/process/context.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>

#include "framework/bus/builder.h"
#include "framework/param/builder.h"

namespace kestle::process {
namespace {

std::vector<uint32_t> ids(std::span<const ParameterChange> changes) {
  std::vector<uint32_t> out;
  for (const ParameterChange& c : changes) out.push_back(c.ParamID);
  return out;
}

// The area has one entry per sample of the block, but at least 128 and at most 16384.
TEST(Context, ChangeAreaSizeFollowsTheBlockSizeWithinLimits) {
  struct Case {
    int32_t maxBlockSize;
    size_t entries;
  } cases[] = {{64, 128},    {-5, 128},      {0, 128},       {200, 200},
               {8192, 8192}, {16384, 16384}, {100000, 16384}};
  for (const Case& c : cases) {
    auto ctx = NewContext(c.maxBlockSize, nullptr);
    // 20000 exceeds the largest area and no ID repeats, so nothing can coalesce. A block size of
    // 200 keeps 200 points and drops 19800.
    for (uint32_t id = 0; id < 20000; ++id) ctx->AddParameterChange(id, 0.5, 0);
    EXPECT_EQ(ctx->GetParameterChanges().size(), c.entries) << c.maxBlockSize;
    EXPECT_EQ(ctx->DroppedParameterChanges(), static_cast<int32_t>(20000 - c.entries));
    EXPECT_EQ(ctx->CoalescedParameterChanges(), 0);
  }
}

TEST(Context, FullAreaCoalescesIntoTheLatestEntryOfTheIdOrDrops) {
  // A block size of 64 gives the minimum area of 128 entries, which the loop below fills exactly.
  auto ctx = NewContext(64, nullptr);
  // IDs 0..7 repeating: ID 3 sits at indexes 3, 11, …, 123.
  for (int i = 0; i < 128; ++i) ctx->AddParameterChange(i % 8, i / 1000.0, i);
  ASSERT_FALSE(ctx->GetParameterChanges().empty());

  ctx->AddParameterChange(3, 0.75, 200);
  // ID 99 has no entry to overwrite, so this point is lost.
  ctx->AddParameterChange(99, 0.25, 7);
  auto changes = ctx->GetParameterChanges();
  ASSERT_EQ(changes.size(), 128u);
  // 123 % 8 = 3 makes this the last entry of ID 3. It takes both the value and the offset of the
  // new point.
  EXPECT_EQ(changes[123].ParamID, 3u);
  EXPECT_EQ(changes[123].Value, 0.75);
  EXPECT_EQ(changes[123].SampleOffset, 200);
  EXPECT_EQ(changes[115].Value, 0.115);  // earlier entries of the ID stay
  EXPECT_EQ(changes[115].SampleOffset, 115);
  EXPECT_EQ(ctx->CoalescedParameterChanges(), 1);
  EXPECT_EQ(ctx->DroppedParameterChanges(), 1);

  // The reset clears the counters together with the entries.
  ctx->ResetParameterChanges();
  EXPECT_FALSE(ctx->HasParameterChanges());
  EXPECT_EQ(ctx->CoalescedParameterChanges(), 0);
  EXPECT_EQ(ctx->DroppedParameterChanges(), 0);
  // A negative offset is stored as given.
  ctx->AddParameterChange(42, 1, -3);
  ASSERT_EQ(ctx->GetParameterChanges().size(), 1u);
  EXPECT_EQ(ctx->GetParameterChanges()[0].SampleOffset, -3);
}

// The full area against the rule written out: a point finds the latest entry of its ID by
// looking back from the last entry. Many more points than the area holds, IDs in runs (queue by
// queue, as a block collects them) and scattered, across blocks, and with a sort in between,
// which moves entries and so where the latest of an ID is.
TEST(Context, FullAreaFollowsTheLatestEntryRuleForManyPoints) {
  struct Case {
    const char* name;
    // Maps the point number to an ID. With "queue by queue", ID 0 fills all 512 entries; its other
    // 4488 points coalesce and the 15000 points of IDs 1 to 3 are dropped. "scattered" has 37 IDs,
    // all present early, so nothing is dropped.
    std::function<uint32_t(int i)> id;
    bool sortHalfway;
  } cases[] = {
      {"queue by queue", [](int i) { return static_cast<uint32_t>(i / 5000); }, false},
      {"scattered", [](int i) { return static_cast<uint32_t>((i * 7919) % 37); }, false},
      {"wide IDs", [](int i) { return static_cast<uint32_t>(i % 300) * 0x01000193u; }, false},
      {"sorted halfway", [](int i) { return static_cast<uint32_t>(i % 11); }, true},
  };
  for (const Case& c : cases) {
    auto ctx = NewContext(512, nullptr);
    // The second block reuses the context with IDs shifted by one, so anything remembered about
    // the first block's entries would show as a mismatch.
    for (int block = 0; block < 2; ++block) {
      ctx->ResetParameterChanges();
      std::vector<ParameterChange> model;
      int coalesced = 0, dropped = 0;
      const auto add = [&](uint32_t id, double value, int32_t offset) {
        ctx->AddParameterChange(id, value, offset);
        if (model.size() < 512) {
          model.push_back({id, value, offset});
          return;
        }
        // Counts down from the last entry. Testing before decrementing keeps the unsigned index
        // from wrapping below 0.
        for (size_t k = model.size(); k-- > 0;) {
          if (model[k].ParamID == id) {
            model[k].Value = value;
            model[k].SampleOffset = offset;
            ++coalesced;
            return;
          }
        }
        ++dropped;
      };
      for (int i = 0; i < 20000; ++i) {
        add(c.id(i) + static_cast<uint32_t>(block), i * 1e-5, (i * 31 + block) % 600);
        // The area is long full at this point, so the sort moves entries that later points still
        // have to find.
        if (c.sortHalfway && i == 10000) {
          ctx->SortParameterChanges();
          // The model needs a stable sort as well: entries with equal offsets must keep the same
          // order on both sides for the comparison by index.
          std::stable_sort(model.begin(), model.end(), [](const auto& a, const auto& b) {
            return a.SampleOffset < b.SampleOffset;
          });
        }
      }
      auto changes = ctx->GetParameterChanges();
      ASSERT_EQ(changes.size(), model.size()) << c.name;
      for (size_t k = 0; k < model.size(); ++k) {
        ASSERT_EQ(changes[k].ParamID, model[k].ParamID) << c.name << " " << k;
        ASSERT_EQ(changes[k].Value, model[k].Value) << c.name << " " << k;
        ASSERT_EQ(changes[k].SampleOffset, model[k].SampleOffset) << c.name << " " << k;
      }
      EXPECT_EQ(ctx->CoalescedParameterChanges(), coalesced) << c.name;
      EXPECT_EQ(ctx->DroppedParameterChanges(), dropped) << c.name;
    }
  }
}

TEST(Context, SortIsStableBySampleOffset) {
  auto ctx = NewContext(512, nullptr);
  const uint32_t a = 10, b = 11, c = 12, d = 13;
  ctx->AddParameterChange(a, 0, 5);
  ctx->AddParameterChange(b, 0, 0);
  ctx->AddParameterChange(c, 0, 5);
  ctx->AddParameterChange(d, 0, 3);
  ctx->SortParameterChanges();
  // a and c share offset 5 and keep the order in which they were added.
  EXPECT_EQ(ids(ctx->GetParameterChanges()), (std::vector<uint32_t>{b, d, a, c}));
}

TEST(Context, NumSamplesPrefersTheExplicitLengthThenInputThenOutput) {
  float in[8] = {}, out[5] = {};
  struct Case {
    const char* name;
    std::vector<Channel> input, output;
    int32_t set;  // -1000: never set
    int32_t want;
  } cases[] = {
      {"nothing", {}, {}, -1000, 0},
      {"first input", {Channel(in, 8)}, {Channel(out, 5)}, -1000, 8},
      {"empty first input", {Channel()}, {Channel(out, 5)}, -1000, 5},
      {"only output", {}, {Channel(out, 5), Channel(in, 8)}, -1000, 5},
      {"explicit", {Channel(in, 8)}, {Channel(out, 5)}, 3, 3},
      {"explicit negative", {Channel(in, 8)}, {}, -7, 0},
  };
  // The first channel decides, not the longest: "only output" gives 5 although the second channel
  // has 8. An empty first input falls through to the output, whereas an explicit negative length
  // counts as 0 and does not fall back to the input.
  for (const Case& c : cases) {
    auto ctx = NewContext(64, nullptr);
    ctx->Input = c.input;
    ctx->Output = c.output;
    if (c.set != -1000) ctx->SetNumSamples(c.set);
    EXPECT_EQ(ctx->NumSamples(), c.want) << c.name;
  }
}

TEST(Context, ClearZeroesEveryOutputChannelAndNoInput) {
  float in[4] = {1, 2, 3, 4}, left[3] = {5, 6, 7}, right[6] = {8, 8, 8, 8, 8, 8};
  auto ctx = NewContext(64, nullptr);
  ctx->Input = {Channel(in)};
  ctx->Output = {Channel(left), Channel(right)};
  ctx->SetNumSamples(2);  // the length does not limit Clear
  ctx->Clear();
  // All 3 and all 6 samples are cleared, past the explicit length of 2.
  for (float s : left) EXPECT_EQ(s, 0.0f);
  for (float s : right) EXPECT_EQ(s, 0.0f);
  EXPECT_EQ(in[3], 4.0f);
}

TEST(Context, ApplyParameterChangeSetsOnlyRegisteredFiniteValues) {
  auto registry = std::make_shared<param::Registry>();
  auto p = param::New(1, "Mix").Build();
  ASSERT_FALSE(registry->Add({p}));
  auto ctx = NewContext(64, registry);
  const double nan = std::numeric_limits<double>::quiet_NaN();
  // The cases run in order on one parameter. For a refused value, want is what the previous case
  // left: 0.25 after the unknown ID 2 and after NaN, 1.0 after negative infinity. Finite values
  // outside 0..1 are clamped.
  struct Case {
    uint32_t id;
    double value, want;
  } cases[] = {{1, 0.25, 0.25},
               {2, 0.75, 0.25},
               {1, nan, 0.25},
               {1, 1.5, 1.0},
               {1, -std::numeric_limits<double>::infinity(), 1.0},
               {1, -0.5, 0.0}};
  for (const Case& c : cases) {
    // The value is the last argument here, while AddParameterChange takes it second.
    ctx->ApplyParameterChange(c.id, 99, c.value);
    EXPECT_EQ(p->GetNormalized(), c.want) << c.id << " " << c.value;
  }
  // Without a registry nothing happens at all.
  NewContext(64, nullptr)->ApplyParameterChange(1, 0, 0.5);
  EXPECT_EQ(p->GetNormalized(), 0.0);
}

TEST(Context, InputEventsInOffsetOrderAndOutputQueueReserved) {
  auto ctx = NewContext(64, nullptr);
  // A new context already has room for 128 output events.
  EXPECT_EQ(ctx->Events().Output().Capacity(), 128u);
  ctx->ReserveOutputEvents(4096);
  EXPECT_GE(ctx->Events().Output().Capacity(), 4096u);

  midi::Event e = midi::NewNoteOn(0, 1, 1);
  for (int32_t offset : {10, 5, 5}) {
    e.Offset = offset;
    // Numbers the events in the order of adding: 2 at offset 10, then 3 and 4 at offset 5.
    e.Data1 = static_cast<uint8_t>(e.Data1 + 1);
    ctx->AddInputEvent(e);
  }
  std::vector<midi::Event> in;
  ctx->AppendInputEvents(in);
  ASSERT_EQ(in.size(), 3u);
  // Sorted by offset, with 3 before 4 because equal offsets keep their order.
  EXPECT_EQ(in[0].Data1, 3);
  EXPECT_EQ(in[1].Data1, 4);
  EXPECT_EQ(in[2].Data1, 2);

  ctx->AddOutputEvent(e);
  ctx->ClearAllEvents();
  // The append methods add to the vector they are given, so the earlier events have to go first.
  in.clear();
  EXPECT_TRUE(ctx->AppendInputEvents(in).empty());
  EXPECT_TRUE(ctx->AppendOutputEvents(in).empty());
  // Clearing drops the events but keeps the reserved memory, so the reservation need not be
  // repeated.
  EXPECT_GE(ctx->Events().Output().Capacity(), 4096u);
}

// At tempo 120 a beat lasts 60 / 120 = 0.5 s, which is 24000 samples at 48000. Without the flag,
// or with a tempo that is zero, negative or NaN, the result is 0, so callers must check before
// dividing by it.
TEST(TransportInfo, SamplesPerBeatNeedsAValidPositiveTempo) {
  struct Case {
    bool hasTempo;
    double tempo, rate, want;
  } cases[] = {{true, 120, 48000, 24000},
               {false, 120, 48000, 0},
               {true, 0, 48000, 0},
               {true, -60, 48000, 0},
               {true, 90, 44100, 60.0 / 90 * 44100},
               {true, std::numeric_limits<double>::quiet_NaN(), 48000, 0}};
  for (const Case& c : cases) {
    TransportInfo t;
    t.HasTempo = c.hasTempo;
    t.Tempo = c.tempo;
    EXPECT_EQ(t.GetSamplesPerBeat(c.rate), c.want) << c.tempo;
  }
}

TEST(MultiBusContext, StartsWithEmptyBusListsAndKeepsTheConfiguration) {
  auto config = bus::EffectStereo();
  auto buses = NewMultiBusContext(config);
  EXPECT_TRUE(buses->InputBuses.empty());
  EXPECT_TRUE(buses->OutputBuses.empty());
  // Same object, not a copy.
  EXPECT_EQ(buses->BusConfig.get(), config.get());
  auto ctx = NewContext(64, nullptr);
  // A plain context has no bus lists attached, so code using Buses has to allow for null.
  EXPECT_EQ(ctx->Buses, nullptr);
}

}  // namespace
}  // namespace kestle::process
