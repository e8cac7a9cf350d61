// componentImpl's processing: setup, the switch, buffer mapping, and the sample-accurate chunk
// loop, with a processor that records every ProcessAudio call it gets.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <functional>
#include <map>
#include <string>

#include "core/bridge/bridge.h"
#include "core/component/component_impl.h"
#include "core/component/component_wrapper.h"
#include "core/component/factory_programs.h"
#include "core/component/handle_registry.h"
#include "fake_processor.h"
#include "hosting/event_list.h"
#include "hosting/parameter_changes.h"
#include "hosting/process_block.h"

namespace kestle::core {
namespace {

using Steinberg::Vst::ProcessContext;

// What one ProcessAudio call saw.
struct Call {
  // Values read at the start of the call. They are copied out because the context keeps changing:
  // the next chunk gets other views and another transport.
  int32_t numSamples;
  // Normalized values of parameters 0 and 1, read before the `during` hook runs, so they show what
  // had been applied when this chunk began.
  double gain, mix;
  size_t inputs, outputs;
  // 0 both when the context carries no bus view and when its first output bus has no channels.
  size_t busOutputs;
  // Kept for comparing addresses only. Pointer equality with the host's buffer shows that the
  // processor writes straight into it, not into a copy.
  const float* output0;
  // The first output channel as the bus view shows it, and the flat list's length of it.
  const float* busOutput0;
  size_t output0Length, busOutput0Length;
  process::TransportInfo transport;
  // Identifies the context by address. It may outlive the context it points to, so tests compare
  // it and do not read through it.
  const process::Context* ctx;
};

// The processor under test. It logs what reaches it through the plugin interfaces it implements,
// and two hooks, `during` and `throwIn`, let a test act or fail in the middle of a block.
class Recorder final : public testing::PlainProcessor,
                       public plugin::AutomationParameterProcessor,
                       public plugin::FactoryProgramProvider,
                       public plugin::HostCallObserver {
 public:
  using PlainProcessor::PlainProcessor;

  // The order matters: record, run the hook, mark the outputs, then throw. A call that fails has
  // therefore already written its number into the outputs, which lets the failure test see that
  // they are cleared afterwards.
  void ProcessAudio(process::Context& ctx) override {
    const std::shared_ptr<param::Registry> r = GetParameters();
    calls.push_back(Call{ctx.NumSamples(), r->Get(0)->GetNormalized(), r->Get(1)->GetNormalized(),
                         ctx.Input.size(), ctx.Output.size(),
                         ctx.Buses ? ctx.Buses->OutputBuses[0].Channels.size() : 0,
                         ctx.Output.empty() ? nullptr : ctx.Output[0].data(),
                         busOutput0(ctx).data(), ctx.Output.empty() ? 0 : ctx.Output[0].size(),
                         busOutput0(ctx).size(), ctx.Transport, &ctx});
    if (during) during();
    // Marks every output sample with the call's number.
    for (process::Channel& c : ctx.Output) std::fill(c.begin(), c.end(), float(calls.size()));
    // The record is pushed first, so the count is at least 1 here and a `throwIn` of 0 never
    // matches. Clearing `calls` restarts the count as well.
    if (throwIn == calls.size()) throw std::runtime_error("broken block");
  }
  // Returns an empty channel when there is no bus view or the bus is unmapped, so the caller can
  // take its data and size without a check.
  static process::Channel busOutput0(const process::Context& ctx) {
    if (!ctx.Buses || ctx.Buses->OutputBuses[0].Channels.empty()) return {};
    return ctx.Buses->OutputBuses[0].Channels[0];
  }
  void AutomationParameterChanged(uint32_t id, double v) override { automated.emplace_back(id, v); }
  // Three programs, chosen by automating parameter 3. Its normalized value spans indices 0 to 2,
  // so 0.5 picks program 1 and 1.0 picks program 2.
  plugin::FactoryProgramList FactoryPrograms() override {
    return {0, "Factory Programs", 3, {"A", "B", "C"}, 0};
  }
  // Index 1 sets parameter 0 to 0.2, for example. That is the gain a later chunk shows when no
  // automation follows the program.
  void ApplyFactoryProgram(int32_t index) override {
    applied.push_back(index);
    // A program sets both controls, so tests can see what automation overrides.
    GetParameters()->Get(0)->SetNormalized(0.1 * (index + 1));
  }
  // Counts points and blocks as the trace reports them, independently of what is applied. Points
  // that share an offset are thus still counted one by one.
  void ObserveHostCall(const plugin::HostCall& call) override {
    if (call.Method == "IAudioProcessor.process.parameter") traced.push_back(call.Int[1]);
    if (call.Method == "IAudioProcessor.process") ++processCalls;
  }

  std::vector<Call> calls;
  // ID and value pairs in the order the automation callback received them, so the last entry is
  // the change applied last.
  std::vector<std::pair<uint32_t, double>> automated;
  std::vector<int32_t> applied;
  std::vector<int64_t> traced;
  int processCalls = 0;
  // The number of the call that throws, counted from 1 since `calls` was last cleared. 0 means no
  // call throws.
  size_t throwIn = 0;
  // Runs inside ProcessAudio, so a test can look at the context or call back into the component
  // while a block is being rendered.
  std::function<void()> during;
};

// A component brought all the way to the processing state, with a host block and a change list to
// feed it. Errors convert to true on failure, which is why success is checked with EXPECT_FALSE.
struct Instance {
  explicit Instance(double rate = 48000, int32_t maxBlock = 512) : block(maxBlock, rate) {
    auto p = std::make_unique<Recorder>();
    // Taken before the move, which leaves `p` null. The processor itself does not move in memory,
    // so the pointer holds for as long as `impl` keeps it.
    rec = p.get();
    impl = std::make_shared<componentImpl>(std::move(p));
    impl->programs = newFactoryPrograms(*rec, rec->GetParameters().get()).value();
    EXPECT_FALSE(impl->Initialize(nullptr));
    const Steinberg::Vst::ProcessSetup setup = hosting::processSetup(rate, maxBlock);
    // The calls follow the order a VST3 host uses: initialize, set up, activate, start processing.
    // With processing off, Process returns without calling the processor.
    EXPECT_FALSE(impl->SetupProcessing(&setup));
    EXPECT_FALSE(impl->SetActive(true));
    EXPECT_FALSE(impl->SetProcessing(true));
  }
  // The change list is not cleared here. A test that runs a second block must clear it first, or
  // the same points are delivered again.
  Error run(int32_t n) { return impl->Process(&block.data(n, &changes)); }
  // The calls' lengths and the gain each saw.
  std::vector<std::pair<int32_t, double>> chunks() const {
    std::vector<std::pair<int32_t, double>> out;
    for (const Call& c : rec->calls) out.emplace_back(c.numSamples, c.gain);
    return out;
  }

  // Not owned: the processor belongs to `impl`.
  Recorder* rec;
  std::shared_ptr<componentImpl> impl;
  hosting::ProcessBlock block;
  hosting::ParameterChanges changes{8, 8};
};

using Chunks = std::vector<std::pair<int32_t, double>>;

// Points at one offset form one group, so 0/64/64 gives two calls, not three, and the second sees
// 0.75. Points at 10 and 20 cut 128 samples into 10, 10 and 108. An offset of -5 counts as the
// block's start. One of 200 causes no cut, yet its value is in the registry after the block. An
// empty block with changes applies them without calling ProcessAudio.
TEST(ProcessChunks, SplitsAtEachDistinctOffsetAndAppliesGroupsInOrder) {
  struct Point {
    uint32_t id;
    int32_t offset;
    double value;
  };
  struct Case {
    const char* name;
    int32_t length;
    std::vector<Point> points;
    Chunks chunks;
  } cases[] = {
      {"0/64/64", 128, {{0, 0, 0.25}, {0, 64, 0.5}, {0, 64, 0.75}}, {{64, 0.25}, {64, 0.75}}},
      {"beyond the block", 128, {{0, 200, 0.5}}, {{128, 0.0}}},
      {"before the block", 128, {{0, -5, 0.5}}, {{128, 0.5}}},
      {"one queue, two points",
       128,
       {{0, 10, 0.25}, {0, 20, 0.5}},
       {{10, 0.0}, {10, 0.25}, {108, 0.5}}},
      {"out of order", 100, {{0, 60, 0.5}, {0, 30, 0.25}}, {{30, 0.0}, {30, 0.25}, {40, 0.5}}},
      {"empty block", 0, {{0, 0, 0.5}, {0, 10, 0.75}}, {}},
  };
  for (const Case& c : cases) {
    Instance in;
    // Points are added in the order listed, so the "out of order" row hands over offset 60 before
    // 30 and relies on the component to sort them.
    for (const Point& p : c.points) ASSERT_TRUE(in.changes.add(p.id, p.offset, p.value));
    ASSERT_FALSE(in.run(c.length)) << c.name;
    EXPECT_EQ(in.chunks(), c.chunks) << c.name;
    // The latest offset wins, and among equal offsets the point collected last.
    const Point* last = &c.points[0];
    // The `>=` gives ties to the later point: at 64, 0.75 replaces 0.5. In the unordered row 30
    // does not replace 60, so 0.5 stays the expected final value.
    for (const Point& p : c.points) last = p.offset >= last->offset ? &p : last;
    EXPECT_EQ(in.rec->automated.back().second, last->value) << c.name;
    EXPECT_EQ(in.rec->GetParameters()->Get(0)->GetNormalized(), last->value) << c.name;
    // Grouping must not hide points from the trace: the first row has two chunks but three traced
    // points.
    EXPECT_EQ(in.rec->traced.size(), c.points.size()) << c.name;
  }
}

// A block of length 0 without changes still reaches the processor once, whereas one with changes
// makes no call at all.
TEST(ProcessChunks, WithoutChangesOneCallCoversTheBlockEvenWhenEmpty) {
  Instance in;
  ASSERT_FALSE(in.run(0));
  ASSERT_FALSE(in.run(64));
  EXPECT_EQ(in.chunks(), (Chunks{{0, 0.0}, {64, 0.0}}));
  // The channels are mapped even when they hold no samples, so the processor finds its usual two
  // outputs.
  EXPECT_EQ(in.rec->calls[0].outputs, 2u);
  EXPECT_TRUE(in.rec->automated.empty());
}

TEST(ProcessChunks, ChunkViewsAreSubRangesOfTheHostBuffers) {
  Instance in;
  // A change of parameter 1 cuts the block just as one of parameter 0 does: 160 samples become 100
  // and 60.
  ASSERT_TRUE(in.changes.add(1, 100, 0.5));
  ASSERT_FALSE(in.run(160));
  ASSERT_EQ(in.rec->calls.size(), 2u);
  EXPECT_EQ(in.rec->calls[0].output0, in.block.output(0));
  EXPECT_EQ(in.rec->calls[1].output0, in.block.output(0) + 100);
  EXPECT_EQ(in.rec->calls[1].busOutputs, 2u);
  // The recorder writes the call's number, so sample 99 is the last one of call 1 and sample 100
  // the first one of call 2. There is neither a gap nor an overlap.
  EXPECT_EQ(in.block.output(1)[99], 1.0f);
  EXPECT_EQ(in.block.output(1)[100], 2.0f);
  EXPECT_EQ(in.rec->calls[1].mix, 0.5);
  // The bus views show each chunk as the flat lists do.
  EXPECT_EQ(in.rec->calls[0].busOutput0, in.block.output(0));
  EXPECT_EQ(in.rec->calls[0].busOutput0Length, 100u);
  EXPECT_EQ(in.rec->calls[1].busOutput0, in.block.output(0) + 100);
  EXPECT_EQ(in.rec->calls[1].output0Length, 60u);
  EXPECT_EQ(in.rec->calls[1].busOutput0Length, 60u);
  // The next block, of the same buffers, sees them whole again.
  in.changes.clear();
  // Had the last chunk's view been left in place, this call would start at sample 100 and be 60
  // samples long.
  ASSERT_FALSE(in.run(160));
  ASSERT_EQ(in.rec->calls.size(), 3u);
  EXPECT_EQ(in.rec->calls[2].output0, in.block.output(0));
  EXPECT_EQ(in.rec->calls[2].output0Length, 160u);
  EXPECT_EQ(in.rec->calls[2].busOutput0, in.block.output(0));
  EXPECT_EQ(in.rec->calls[2].busOutput0Length, 160u);
}

TEST(ProcessChunks, TransportMovesWithTheChunkAndComesBack) {
  Instance in(48000, 512);
  ProcessContext& host = in.block.context();
  // Each flag vouches for its own fields. With all of these set, any field that fails to move in
  // the second chunk does so by rule, not for want of a flag.
  host.state = ProcessContext::kPlaying | ProcessContext::kTempoValid |
               ProcessContext::kProjectTimeMusicValid | ProcessContext::kContTimeValid |
               ProcessContext::kBarPositionValid | ProcessContext::kCycleValid |
               ProcessContext::kClockValid;
  host.tempo = 120;
  host.projectTimeMusic = 8;
  host.barPositionMusic = 4;
  host.continousTimeSamples = 1000;
  host.cycleStartMusic = 1;
  host.cycleEndMusic = 9;
  host.samplesToNextClock = 7;
  // At 120 bpm and 48000 Hz a quarter note lasts 24000 samples, so the second chunk starts
  // 256/24000 of a quarter after the block does.
  ASSERT_TRUE(in.changes.add(0, 256, 0.5));
  ASSERT_FALSE(in.run(512));  // the block starts at project sample 0
  ASSERT_EQ(in.rec->calls.size(), 2u);
  // These references point into `calls` and die when a further call makes the vector grow, so they
  // are read before the next block runs.
  const process::TransportInfo& first = in.rec->calls[0].transport;
  const process::TransportInfo& second = in.rec->calls[1].transport;
  EXPECT_TRUE(first.IsPlaying && first.HasTempo && first.HasMusicalTime && first.HasCycle);
  EXPECT_EQ(first.ProjectTimeSamples, 0);
  EXPECT_EQ(second.ProjectTimeSamples, 256);
  EXPECT_EQ(second.ProjectTimeMusic, 8 + 256.0 / 24000);
  EXPECT_EQ(second.ContinuousTimeSamples, 1256);
  // Bar start, cycle bounds and the clock distance are handed on as the host gave them for the
  // block. Only the three running positions advance with the chunk.
  EXPECT_EQ(second.BarPositionMusic, 4);
  EXPECT_EQ(second.CycleEndMusic, 9);
  EXPECT_EQ(second.SamplesToNextClock, 7);
  // After the block the context holds the block's own position again, so anyone reading it later
  // does not see the last chunk's.
  const process::TransportInfo& after = in.impl->processContext()->Transport;
  EXPECT_EQ(after.ProjectTimeSamples, 0);
  EXPECT_EQ(after.ProjectTimeMusic, 8);

  host.state = ProcessContext::kTempoValid;  // stopped: chunks keep the block's position
  in.changes.clear();
  ASSERT_TRUE(in.changes.add(0, 100, 0.25));
  ASSERT_FALSE(in.run(200));
  // Call 3 is the second chunk of the second block. That block starts at 512, and since the
  // transport is stopped the chunk reports 512 and not 612.
  EXPECT_EQ(in.rec->calls[3].transport.ProjectTimeSamples, 512);
  // The host struct still holds a musical time of 8, but without its flag it must not be reported.
  EXPECT_FALSE(in.rec->calls[3].transport.HasMusicalTime);
}

// A chunk's positions are worked out from its own block's transport: its tempo, its marks and its
// position, block after block, whatever the blocks before carried.
TEST(ProcessChunks, EachBlocksChunksMoveWithThatBlocksTransport) {
  constexpr uint32_t kPlayingMusic = ProcessContext::kPlaying | ProcessContext::kTempoValid |
                                     ProcessContext::kProjectTimeMusicValid |
                                     ProcessContext::kContTimeValid;
  // A quarter note lasts 48000 * 60 / tempo samples: 24000 at 120 bpm, 32000 at 90 and 48000 at
  // 60. Without a tempo the musical time stays at the block's 2 while the sample count still moves
  // from 50 to 150. Without continuous time that field stays 0, and when stopped nothing moves.
  // The first row comes back last to show that nothing was kept from the rows between.
  const struct {
    const char* name;
    uint32_t state;
    double tempo, music;
    int64_t continuous;
    // The second chunk's, which starts at 100.
    double chunkMusic;
    int64_t chunkContinuous;
  } blocks[] = {
      {"120 bpm", kPlayingMusic, 120, 8, 1000, 8 + 100.0 / 24000, 1100},
      {"90 bpm", kPlayingMusic, 90, 2, 50, 2 + 100.0 / 32000, 150},
      {"no tempo", kPlayingMusic & ~ProcessContext::kTempoValid, 90, 2, 50, 2, 150},
      {"no continuous time", kPlayingMusic & ~ProcessContext::kContTimeValid, 60, 3, 0,
       3 + 100.0 / 48000, 0},
      {"stopped", kPlayingMusic & ~ProcessContext::kPlaying, 120, 5, 70, 5, 70},
      {"120 bpm again", kPlayingMusic, 120, 8, 1000, 8 + 100.0 / 24000, 1100},
  };
  Instance in(48000, 512);
  ProcessContext& host = in.block.context();
  // Tracked here independently of the component. The test host advances its position by the block
  // length even for the stopped row.
  int64_t blockStart = 0;
  for (const auto& b : blocks) {
    host.state = b.state;
    host.tempo = b.tempo;
    host.projectTimeMusic = b.music;
    host.continousTimeSamples = b.continuous;
    in.changes.clear();
    ASSERT_TRUE(in.changes.add(0, 100, 0.5));
    // Calls pile up over the rows, so each row finds its two chunks relative to this index.
    const size_t first = in.rec->calls.size();
    ASSERT_FALSE(in.run(200)) << b.name;
    ASSERT_EQ(in.rec->calls.size(), first + 2) << b.name;
    const process::TransportInfo& chunk = in.rec->calls[first + 1].transport;
    // Without kPlaying the second chunk repeats the block's sample position instead of adding 100.
    const bool playing = (b.state & ProcessContext::kPlaying) != 0;
    EXPECT_EQ(in.rec->calls[first].transport.ProjectTimeSamples, blockStart) << b.name;
    EXPECT_EQ(chunk.ProjectTimeSamples, blockStart + (playing ? 100 : 0)) << b.name;
    EXPECT_EQ(chunk.ProjectTimeMusic, b.chunkMusic) << b.name;
    EXPECT_EQ(chunk.ContinuousTimeSamples, b.chunkContinuous) << b.name;
    const process::TransportInfo& after = in.impl->processContext()->Transport;
    EXPECT_EQ(after.ProjectTimeSamples, blockStart) << b.name;
    EXPECT_EQ(after.ProjectTimeMusic, b.music) << b.name;
    EXPECT_EQ(after.ContinuousTimeSamples,
              (b.state & ProcessContext::kContTimeValid) ? b.continuous : 0)
        << b.name;
    blockStart += 200;
  }
}

// Every field of the copied transport by name, flags as 0 or 1, but the position (the test host
// moves it block by block).
std::map<std::string, double> transportFields(const process::TransportInfo& t) {
  // Comparing whole maps catches a field that should have stayed 0 as well as one that is wrong,
  // and a failure prints the field's name.
  return {{"IsPlaying", t.IsPlaying},
          {"IsCycling", t.IsCycling},
          {"IsRecording", t.IsRecording},
          {"HasTempo", t.HasTempo},
          {"Tempo", t.Tempo},
          {"HasTimeSignature", t.HasTimeSignature},
          {"TimeSigNumerator", t.TimeSigNumerator},
          {"TimeSigDenominator", t.TimeSigDenominator},
          {"HasMusicalTime", t.HasMusicalTime},
          {"ProjectTimeMusic", t.ProjectTimeMusic},
          {"HasBarPosition", t.HasBarPosition},
          {"BarPositionMusic", t.BarPositionMusic},
          {"HasCycle", t.HasCycle},
          {"CycleStartMusic", t.CycleStartMusic},
          {"CycleEndMusic", t.CycleEndMusic},
          {"HasContinuousTime", t.HasContinuousTime},
          {"ContinuousTimeSamples", static_cast<double>(t.ContinuousTimeSamples)},
          {"SamplesToNextClock", t.SamplesToNextClock}};
}

// All host values are filled once and only the state changes. A value that gets through without
// its flag therefore shows up as nonzero, and so does one left over from the block before.
// SamplesToNextClock has no flag of its own in the transport, so there the value alone tells.
TEST(ProcessTransport, EachMarkPassesItsOwnFieldsAndOnlyThose) {
  const struct {
    uint32_t mark;
    std::map<std::string, double> set;  // every other field is 0
  } cases[] = {
      {0, {}},
      {ProcessContext::kPlaying, {{"IsPlaying", 1}}},
      {ProcessContext::kCycleActive, {{"IsCycling", 1}}},
      {ProcessContext::kRecording, {{"IsRecording", 1}}},
      {ProcessContext::kTempoValid, {{"HasTempo", 1}, {"Tempo", 120}}},
      {ProcessContext::kTimeSigValid,
       {{"HasTimeSignature", 1}, {"TimeSigNumerator", 7}, {"TimeSigDenominator", 8}}},
      {ProcessContext::kProjectTimeMusicValid, {{"HasMusicalTime", 1}, {"ProjectTimeMusic", 8.5}}},
      {ProcessContext::kBarPositionValid, {{"HasBarPosition", 1}, {"BarPositionMusic", 4.25}}},
      {ProcessContext::kCycleValid,
       {{"HasCycle", 1}, {"CycleStartMusic", 1.5}, {"CycleEndMusic", 9.5}}},
      {ProcessContext::kContTimeValid, {{"HasContinuousTime", 1}, {"ContinuousTimeSamples", 1000}}},
      {ProcessContext::kClockValid, {{"SamplesToNextClock", 7}}},
  };
  Instance in(48000, 512);
  ProcessContext& host = in.block.context();
  host.tempo = 120;
  host.timeSigNumerator = 7;
  host.timeSigDenominator = 8;
  host.projectTimeMusic = 8.5;
  host.barPositionMusic = 4.25;
  host.cycleStartMusic = 1.5;
  host.cycleEndMusic = 9.5;
  host.continousTimeSamples = 1000;
  host.samplesToNextClock = 7;
  for (const auto& c : cases) {
    host.state = c.mark;
    ASSERT_FALSE(in.run(64));
    // A default transport supplies the full set of names, all at 0.
    std::map<std::string, double> want = transportFields({});
    // A misspelt name in a case would add a key here and make the comparison fail, so it cannot
    // pass unnoticed.
    for (const auto& [field, value] : c.set) want[field] = value;
    EXPECT_EQ(transportFields(in.rec->calls.back().transport), want) << "mark " << c.mark;
  }
}

// Block after block, with the host's values moving on every block and its marks kept for a few
// blocks, changed, dropped with the whole context and brought back: every block sees exactly the
// values of its own host context, a value only under its mark and 0 without it.
TEST(ProcessTransport, EveryBlockSeesItsOwnHostValuesWhileTheMarksStayOrChange) {
  constexpr uint32_t kAll = ProcessContext::kPlaying | ProcessContext::kCycleActive |
                            ProcessContext::kRecording | ProcessContext::kTempoValid |
                            ProcessContext::kTimeSigValid | ProcessContext::kProjectTimeMusicValid |
                            ProcessContext::kBarPositionValid | ProcessContext::kCycleValid |
                            ProcessContext::kContTimeValid | ProcessContext::kClockValid;
  constexpr uint32_t kPlayingTempo = ProcessContext::kPlaying | ProcessContext::kTempoValid |
                                     ProcessContext::kProjectTimeMusicValid;
  // Stored as int64_t so that -1 cannot be confused with any 32-bit state.
  constexpr int64_t kNone = -1;  // the block carries no host context
  // Repeated states check that values are refreshed while the flags stay the same. The changes go
  // from few flags to all, to none, to no context at all, then back to all and down to few.
  const int64_t states[] = {kPlayingTempo, kPlayingTempo, kPlayingTempo, kAll, kAll,         0,
                            kNone,         kNone,         kAll,          kAll, kPlayingTempo};
  Instance in(48000, 512);
  for (size_t b = 0; b < std::size(states); ++b) {
    ProcessContext& host = in.block.context();
    // Derived from the block number so that neighbouring blocks differ in each field. Block 0 has
    // tempo 101 and signature 3/4, block 1 has tempo 102 and 4/5. A stale value cannot match by
    // chance.
    const double v = static_cast<double>(b + 1);
    host.tempo = 100 + v;
    host.timeSigNumerator = static_cast<int32_t>(b + 3);
    host.timeSigDenominator = static_cast<int32_t>(b + 4);
    host.projectTimeMusic = v / 4;
    host.barPositionMusic = v / 8;
    host.cycleStartMusic = v / 16;
    host.cycleEndMusic = v * 2;
    host.continousTimeSamples = static_cast<int64_t>(b) * 1000 + 1;
    host.samplesToNextClock = static_cast<int32_t>(b + 7);
    // With no context the flags are 0 too, so the expectations below stay at zero without a
    // special case.
    host.state = states[b] == kNone ? 0 : static_cast<uint32_t>(states[b]);
    Steinberg::Vst::ProcessData& data = in.block.data(64);
    // Read after data() has prepared the block and before it is processed, because the test host
    // moves this position from block to block.
    const int64_t position = host.projectTimeSamples;
    // Only this block loses its context. The next call of data() supplies it again, as the later
    // rows with flags require.
    if (states[b] == kNone) data.processContext = nullptr;
    ASSERT_FALSE(in.impl->Process(&data));

    const process::TransportInfo& seen = in.rec->calls.back().transport;
    std::map<std::string, double> want = transportFields({});
    const uint32_t marks = host.state;
    // Writes the expected fields only if the host set the flag, mirroring the rule under test.
    const auto under = [&](uint32_t mark, std::initializer_list<std::pair<const char*, double>> f) {
      if (!(marks & mark)) return;
      for (const auto& [field, value] : f) want[field] = value;
    };
    under(ProcessContext::kPlaying, {{"IsPlaying", 1}});
    under(ProcessContext::kCycleActive, {{"IsCycling", 1}});
    under(ProcessContext::kRecording, {{"IsRecording", 1}});
    under(ProcessContext::kTempoValid, {{"HasTempo", 1}, {"Tempo", host.tempo}});
    under(ProcessContext::kTimeSigValid, {{"HasTimeSignature", 1},
                                          {"TimeSigNumerator", host.timeSigNumerator},
                                          {"TimeSigDenominator", host.timeSigDenominator}});
    under(ProcessContext::kProjectTimeMusicValid,
          {{"HasMusicalTime", 1}, {"ProjectTimeMusic", host.projectTimeMusic}});
    under(ProcessContext::kBarPositionValid,
          {{"HasBarPosition", 1}, {"BarPositionMusic", host.barPositionMusic}});
    under(ProcessContext::kCycleValid, {{"HasCycle", 1},
                                        {"CycleStartMusic", host.cycleStartMusic},
                                        {"CycleEndMusic", host.cycleEndMusic}});
    under(ProcessContext::kContTimeValid,
          {{"HasContinuousTime", 1},
           {"ContinuousTimeSamples", static_cast<double>(host.continousTimeSamples)}});
    under(ProcessContext::kClockValid, {{"SamplesToNextClock", host.samplesToNextClock}});
    EXPECT_EQ(transportFields(seen), want) << "block " << b;
    // The sample position needs no flag: the block with state 0 still reports it. Only a missing
    // context makes it 0.
    EXPECT_EQ(seen.ProjectTimeSamples, states[b] == kNone ? 0 : position) << "block " << b;
  }
}

// A host that reads and writes through long buffers moves its channel pointers with every block,
// may change the length, and may hand over its bus records from another place: every block's
// channels, in the flat list and in the bus view alike, are that block's, and a block with a
// fault in between leaves the next one mapped right again.
TEST(ProcessMapping, MovingPointersAreFollowedBlockByBlock) {
  Instance in;
  std::array<std::vector<float>, 2> longOut;
  for (std::vector<float>& channel : longOut) channel.assign(4096, 0.0f);
  std::array<float*, 2> outPointers{};
  std::array<Steinberg::Vst::AudioBusBuffers, 2> busCopies{};
  size_t position = 0;
  for (int b = 0; b < 12; ++b) {
    // Lengths cycle through 16, 24 and 32, so neighbouring blocks differ in length as well as in
    // position.
    const int32_t n = 16 + (b % 3) * 8;
    Steinberg::Vst::ProcessData& data = in.block.data(n);
    for (size_t c = 0; c < 2; ++c) outPointers[c] = longOut[c].data() + position;
    // Every third block the host's bus record sits somewhere else.
    Steinberg::Vst::AudioBusBuffers& outBus = busCopies[size_t(b / 3 % 2)];
    // Copies the host's record first, so that the channel count and the other fields stay valid,
    // then replaces only the channel array.
    outBus = data.outputs[0];
    outBus.channelBuffers32 = outPointers.data();
    data.outputs = &outBus;
    const bool nullChannel = b == 7;
    // Block 7 loses its right channel. The loop refills both pointers at its top, so block 8 is
    // whole again.
    if (nullChannel) outPointers[1] = nullptr;
    ASSERT_FALSE(in.impl->Process(&data)) << b;
    const Call& call = in.rec->calls.back();
    if (nullChannel) {
      // One null channel takes the whole bus away: the processor sees no outputs, not just the
      // left one.
      EXPECT_EQ(call.outputs, 0u) << b;
      // Skips the advance too, so block 8 writes where block 7 would have.
      continue;
    }
    EXPECT_EQ(call.outputs, 2u) << b;
    EXPECT_EQ(call.output0, longOut[0].data() + position) << b;
    EXPECT_EQ(call.busOutput0, call.output0) << b;
    EXPECT_EQ(call.output0Length, size_t(n)) << b;
    EXPECT_EQ(call.busOutput0Length, size_t(n)) << b;
    // Each block makes one call, so the last right-hand sample must hold the current call count.
    // This shows that the second channel was mapped to its full length.
    EXPECT_EQ(longOut[1][position + size_t(n) - 1], float(in.rec->calls.size())) << b;
    position += size_t(n);
  }
}

// A bus the host describes wrongly, or one that is inactive, is left out as a whole. The block
// itself still succeeds, and the inputs are not affected.
TEST(ProcessMapping, OnlyActiveBusesWithTheirChannelCountAreMapped) {
  Instance in;
  Steinberg::Vst::ProcessData& data = in.block.data(32);
  enum Fault { none, monoBus, nullChannel, nullChannelArray, nullBusArray, deactivated };
  struct Case {
    const char* name;
    Fault fault;
    size_t outputs;
  } cases[] = {{"stereo", none, 2},
               {"mono host bus", monoBus, 0},
               {"null channel", nullChannel, 0},
               {"null channel array", nullChannelArray, 0},
               {"null bus array", nullBusArray, 0},
               {"deactivated bus", deactivated, 0}};
  // The originals are kept because `data` is fetched once and shared by all rows. Each row damages
  // it in place and must put it back.
  Steinberg::Vst::AudioBusBuffers* outputs = data.outputs;
  float** channels = outputs[0].channelBuffers32;
  float* right = channels[1];
  for (const Case& c : cases) {
    in.rec->calls.clear();
    in.block.silence();
    // The instance's bus is stereo, so a host bus with one channel does not match and none of it
    // is mapped.
    if (c.fault == monoBus) outputs[0].numChannels = 1;
    if (c.fault == nullChannel) channels[1] = nullptr;
    if (c.fault == nullChannelArray) outputs[0].channelBuffers32 = nullptr;
    if (c.fault == nullBusArray) data.outputs = nullptr;
    const bool deactivate = c.fault == deactivated;
    if (deactivate) {
      // The arguments follow the VST3 constants: media type 0 is audio, direction 1 is output, and
      // then come the bus index and the new state.
      ASSERT_FALSE(in.impl->ActivateBus(0, 1, 0, false));
    }
    ASSERT_FALSE(in.impl->Process(&data)) << c.name;
    ASSERT_EQ(in.rec->calls.size(), 1u);
    EXPECT_EQ(in.rec->calls[0].outputs, c.outputs) << c.name;
    EXPECT_EQ(in.rec->calls[0].inputs, 2u) << c.name;
    // `calls` was cleared, so a mapped output holds 1. The 0 in the other rows shows that the left
    // channel stays untouched even when only the right one is faulty.
    EXPECT_EQ(in.block.output(0)[0], c.outputs ? 1.0f : 0.0f) << c.name;
    data.outputs = outputs;
    outputs[0].numChannels = 2;
    outputs[0].channelBuffers32 = channels;
    channels[1] = right;
    ASSERT_FALSE(in.impl->ActivateBus(0, 1, 0, true));
  }
}

// Blocks whose host buffers keep their shape keep their mapping; any change the host makes
// between blocks — a channel pointer in the same array, another array, another bus record, a
// length, the number of buses it gives — is mapped afresh.
TEST(ProcessMapping, ABlockSeesTheHostBuffersOfThatBlock) {
  Instance in;
  Steinberg::Vst::ProcessData& data = in.block.data(32);
  Steinberg::Vst::AudioBusBuffers* outputs = data.outputs;
  float** channels = outputs[0].channelBuffers32;
  std::array<std::vector<float>, 2> other{std::vector<float>(64), std::vector<float>(64)};
  std::array<float*, 2> otherArray{other[0].data(), other[1].data()};
  // Copied while the host's record is intact. Its channel array is replaced only in the row that
  // uses it.
  Steinberg::Vst::AudioBusBuffers otherBus = outputs[0];
  // The host's output bus followed by one the instance does not have.
  std::array<Steinberg::Vst::AudioBusBuffers, 2> twoBuses{outputs[0], outputs[0]};
  enum Change {
    none,
    rightInPlace,
    newArray,
    newBusRecord,
    shorter,
    noBuses,
    noBusArray,
    extraBus,
    noInputs,
    deactivatedByHost,
    deactivatedByProcessor
  };
  struct Case {
    const char* name;
    Change change;
    float* left;  // where the block must write its left and right outputs; null: nowhere
    float* right;
    int32_t length;
    size_t inputs = 2;
  } cases[] = {
      {"same buffers", none, in.block.output(0), in.block.output(1), 32},
      {"right channel replaced in the same array", rightInPlace, in.block.output(0),
       other[1].data(), 32},
      {"another channel array", newArray, other[0].data(), other[1].data(), 32},
      {"another bus record", newBusRecord, other[0].data(), other[1].data(), 32},
      {"a shorter block", shorter, in.block.output(0), in.block.output(1), 16},
      {"no output buses", noBuses, nullptr, nullptr, 32},
      {"an output bus count without a bus array", noBusArray, nullptr, nullptr, 32},
      {"a second output bus beyond the instance's", extraBus, in.block.output(0),
       in.block.output(1), 32},
      {"no input buses", noInputs, in.block.output(0), in.block.output(1), 32, 0},
      {"the output bus deactivated by the host", deactivatedByHost, nullptr, nullptr, 32},
      {"the output bus deactivated through the processor's buses", deactivatedByProcessor, nullptr,
       nullptr, 32},
  };
  for (const Case& c : cases) {
    // Makes sure there is a mapping from the normal shape that could wrongly be reused for the
    // changed block.
    ASSERT_FALSE(in.impl->Process(&data)) << c.name;  // the unchanged shape first
    data.numSamples = c.length;
    // The array keeps its address and only an entry changes, so comparing array addresses alone
    // would miss this.
    if (c.change == rightInPlace) channels[1] = other[1].data();
    if (c.change == newArray) outputs[0].channelBuffers32 = otherArray.data();
    if (c.change == newBusRecord) {
      otherBus.channelBuffers32 = otherArray.data();
      data.outputs = &otherBus;
    }
    if (c.change == noBuses) data.numOutputs = 0;
    if (c.change == noBusArray) data.outputs = nullptr;
    if (c.change == extraBus) {
      data.outputs = twoBuses.data();
      data.numOutputs = 2;
    }
    if (c.change == noInputs) data.numInputs = 0;
    if (c.change == deactivatedByHost) {
      ASSERT_FALSE(in.impl->ActivateBus(0, 1, 0, false));
    }
    if (c.change == deactivatedByProcessor) {
      // Goes straight to the processor's bus list, past ActivateBus, so the component gets no call
      // that could tell it to map again.
      ASSERT_FALSE(in.rec->GetBuses()->SetBusActive(bus::MediaType::Audio, bus::Direction::Output,
                                                    0, false));
    }
    // Clears the marks of the first block, so that whatever is found afterwards was written by the
    // changed one.
    in.block.silence();
    for (std::vector<float>& o : other) std::fill(o.begin(), o.end(), 0.0f);
    in.rec->calls.clear();
    ASSERT_FALSE(in.impl->Process(&data)) << c.name;
    ASSERT_EQ(in.rec->calls.size(), 1u) << c.name;
    EXPECT_EQ(in.rec->calls[0].inputs, c.inputs) << c.name;
    EXPECT_EQ(in.rec->calls[0].outputs, c.left ? 2u : 0u) << c.name;
    EXPECT_EQ(in.rec->calls[0].output0, c.left) << c.name;
    if (c.left) {
      EXPECT_EQ(c.left[c.length - 1], 1.0f) << c.name;
      EXPECT_EQ(c.right[c.length - 1], 1.0f) << c.name;
      // For the shorter block this is sample 16, which lay inside the previous 32-sample mapping
      // and would be written if the old length were kept.
      EXPECT_EQ(c.left[c.length], 0.0f) << c.name;  // nothing past the block
    } else {
      EXPECT_EQ(in.block.output(0)[0], 0.0f) << c.name;  // the host's buffers untouched
    }
    // Undoes whatever the row changed. The rows share one instance and one `data`, and the next
    // one must begin with the normal shape.
    data.numSamples = 32;
    data.numInputs = data.numOutputs = 1;
    ASSERT_FALSE(in.impl->ActivateBus(0, 1, 0, true));
    channels[1] = in.block.output(1);
    outputs[0].channelBuffers32 = channels;
    data.outputs = outputs;
  }
}

// A null block and 64-bit samples are errors. Switched-off processing is not: Process succeeds,
// calls nobody and leaves the buffers alone.
TEST(ProcessChecks, RefusalsAndTheSwitch) {
  Instance in;
  EXPECT_EQ(in.impl->Process(nullptr), errNilProcessData);
  Steinberg::Vst::ProcessData& data = in.block.data(16);
  data.symbolicSampleSize = Steinberg::Vst::kSample64;
  EXPECT_EQ(in.impl->Process(&data).message(),
            "process: host requested an unsupported sample size");
  data.symbolicSampleSize = Steinberg::Vst::kSample32;
  ASSERT_FALSE(in.impl->SetProcessing(false));
  // A value the recorder does not write here and silencing would erase, so it shows that the
  // output was neither rendered nor cleared.
  in.block.output(0)[0] = 42;
  EXPECT_FALSE(in.impl->Process(&data));
  EXPECT_EQ(in.block.output(0)[0], 42.0f);
  EXPECT_TRUE(in.rec->calls.empty());
  EXPECT_EQ(in.rec->processCalls, 1);  // the 64-bit block only: nothing is traced while off
  EXPECT_EQ(in.impl->SetupProcessing(nullptr).message(), "setup processing: nil process setup");
}

// A host's parameter changes with a missing queue, points the host refuses to hand over, and
// values that are not numbers.
class HostileChanges final : public Steinberg::Vst::IParameterChanges,
                             public Steinberg::Vst::IParamValueQueue {
 public:
  Steinberg::tresult PLUGIN_API queryInterface(const Steinberg::TUID, void**) override {
    return Steinberg::kNoInterface;
  }
  // Constant counts do, because the object lives on the test's stack and is not freed through
  // release().
  Steinberg::uint32 PLUGIN_API addRef() override { return 1; }
  Steinberg::uint32 PLUGIN_API release() override { return 1; }
  Steinberg::int32 PLUGIN_API getParameterCount() override { return 3; }
  Steinberg::Vst::IParamValueQueue* PLUGIN_API getParameterData(Steinberg::int32 i) override {
    return i == 1 ? nullptr : this;
  }
  Steinberg::Vst::IParamValueQueue* PLUGIN_API addParameterData(const Steinberg::Vst::ParamID&,
                                                                Steinberg::int32&) override {
    return nullptr;
  }
  Steinberg::Vst::ParamID PLUGIN_API getParameterId() override { return 0; }
  Steinberg::int32 PLUGIN_API getPointCount() override { return 4; }
  Steinberg::tresult PLUGIN_API getPoint(Steinberg::int32 i, Steinberg::int32& offset,
                                         Steinberg::Vst::ParamValue& value) override {
    static constexpr double kValues[] = {0.25, NAN, INFINITY, 0.75};
    // Refuses before writing anything, so the infinity in the table is never handed over. Index 1
    // does deliver its NaN, at offset 8.
    if (i == 2) return Steinberg::kResultFalse;
    offset = 8 * i;
    value = kValues[i];
    return Steinberg::kResultOk;
  }
  Steinberg::tresult PLUGIN_API addPoint(Steinberg::int32, Steinberg::Vst::ParamValue,
                                         Steinberg::int32&) override {
    return Steinberg::kResultFalse;
  }
};

TEST(ProcessChanges, MissingQueuesRefusedPointsAndNonFiniteValuesAreSkipped) {
  Instance in;
  HostileChanges hostile;
  ASSERT_FALSE(in.impl->Process(&in.block.data(32, &hostile)));
  // Two queues of points 0, 1 and 3 (offsets 0, 8, 24), collected twice over; NaN keeps 0.25.
  EXPECT_EQ(in.chunks(), (Chunks{{8, 0.25}, {16, 0.25}, {8, 0.75}}));
  for (const auto& [id, value] : in.rec->automated) EXPECT_TRUE(std::isfinite(value)) << id;
  // Two queues with two finite values each, 0.25 and 0.75. The NaN is not reported to the
  // processor.
  EXPECT_EQ(in.rec->automated.size(), 4u);
}

// Of 130 points for parameter 0 the first 128 fill the area. The last two are merged into an entry
// of the same parameter, which keeps the newest value. The single point of parameter 1 has no
// entry to merge with and is dropped.
TEST(ProcessChanges, AFullChangeAreaCoalescesOrDropsAndTheBlockStillRenders) {
  Instance in(48000, 64);  // the area holds its minimum of 128 entries
  hosting::ParameterChanges many(2, 200);
  // Dividing by 256 gives values a double holds exactly, so they can be compared with ==.
  for (int32_t i = 0; i < 130; ++i) ASSERT_TRUE(many.add(0, i, i / 256.0));
  ASSERT_TRUE(many.add(1, 5, 0.5));
  ASSERT_FALSE(in.impl->Process(&in.block.data(64, &many)));
  const process::Context* ctx = in.impl->processContext();
  EXPECT_EQ(ctx->CoalescedParameterChanges(), 2);
  EXPECT_EQ(ctx->DroppedParameterChanges(), 1);
  // Offsets 0 to 63 each start a chunk. Those from 64 on lie beyond the block and only take effect
  // after its last sample.
  EXPECT_EQ(in.rec->calls.size(), 64u);  // one chunk per sample of the block
  EXPECT_EQ(in.rec->calls[63].gain, 63 / 256.0);
  // The newest of the merged values wins. A plain drop of the overflow would have left 127/256.
  EXPECT_EQ(in.rec->GetParameters()->Get(0)->GetNormalized(), 129 / 256.0);
  // The change for which there was no room never reaches its parameter.
  EXPECT_EQ(in.rec->GetParameters()->Get(1)->GetNormalized(), 0.0);
}

// Blocks find the target of a change in a table made at setup; a parameter registered after the
// setup, and an ID nobody registered, must still get the registry's answer.
// Small IDs are found in a table indexed by ID, large ones by a search; either way a parameter
// registered after the setup is still found.
TEST(ProcessChanges, ChangesReachTheRegisteredParameterOfTheirID) {
  struct Case {
    const char* name;
    uint32_t id;
    bool registered;
    uint32_t lateID;  // registered after the setup
    bool setUpAgain;  // and then set up again
  } cases[] = {
      {"first control", 0, true, 9, false},
      {"second control", 1, true, 9, false},
      {"registered after setup", 9, true, 9, false},
      {"never registered", 7, false, 9, false},
      {"highest ID", 0xFFFFFFFFu, false, 9, false},
      {"large ID, registered after setup", 70000, true, 70000, false},
      {"large ID, set up again", 70000, true, 70000, true},
      {"first control beside a large ID", 0, true, 70000, true},
      {"missing beside a large ID", 7, false, 70000, true},
  };
  for (const Case& c : cases) {
    Instance in;
    // The constructor of Instance has already run the setup, so this parameter is registered too
    // late for that setup's table.
    ASSERT_FALSE(in.rec->GetParameters()->Add({param::New(c.lateID, "Late").Build()}));
    if (c.setUpAgain) {
      const Steinberg::Vst::ProcessSetup setup = hosting::processSetup(48000, 512);
      ASSERT_FALSE(in.impl->SetupProcessing(&setup));
    }
    ASSERT_TRUE(in.changes.add(c.id, 4, 0.625));
    ASSERT_FALSE(in.run(8)) << c.name;
    const std::shared_ptr<param::Registry> r = in.rec->GetParameters();
    // Also checks the parameters that were not addressed: a change that reached the wrong one
    // would show as 0.625 there.
    for (uint32_t id : {0u, 1u, c.lateID}) {
      EXPECT_EQ(r->Get(id)->GetNormalized(), id == c.id ? 0.625 : 0.0) << c.name << " " << id;
    }
    using Automated = std::vector<std::pair<uint32_t, double>>;
    // A change for an unknown ID is not an error. The block succeeds and the processor hears
    // nothing of it.
    const Automated expected = c.registered ? Automated{{c.id, 0.625}} : Automated{};
    EXPECT_EQ(in.rec->automated, expected) << c.name;
  }
}

// A block with more notes than the module holds gives the processor the first ones and drops
// the rest; the count is reported on standard error from the main thread, at the next setup or
// at terminate, once.
TEST(ProcessNotes, NotesBeyondTheRoomAreDroppedAndReportedFromTheMainThread) {
  Instance in;
  // Seven more than a block may hold, so one block drops 7 events and two blocks drop 14.
  hosting::EventList events(static_cast<int32_t>(kMaxBlockEvents) + 7);
  for (size_t i = 0; i < kMaxBlockEvents + 7; ++i) {
    // The modulo keeps each offset inside the 64-sample block, so no note can be left out for its
    // position.
    Steinberg::Vst::Event note = hosting::noteOnEvent(static_cast<int32_t>(i % 64), 0, 60, 0.5f);
    ASSERT_EQ(events.addEvent(note), Steinberg::kResultOk);
  }
  size_t seen = 0;
  // The events are read from inside ProcessAudio, while their block is running, the way a
  // processor would read them.
  in.rec->during = [&] {
    std::vector<midi::Event> notes;
    seen = in.impl->processContext()->AppendInputEvents(notes).size();
  };
  // Runs the call and returns what it printed to standard error, so both silence and an exact
  // message can be checked.
  const auto dropReports = [](const std::function<void()>& call) {
    ::testing::internal::CaptureStderr();
    call();
    return ::testing::internal::GetCapturedStderr();
  };
  EXPECT_EQ(dropReports([&] {
              ASSERT_FALSE(in.impl->Process(&in.block.data(64, nullptr, &events)));
              ASSERT_FALSE(in.impl->Process(&in.block.data(64, nullptr, &events)));
            }),
            "");  // nothing from the audio thread
  EXPECT_EQ(seen, kMaxBlockEvents);
  const Steinberg::Vst::ProcessSetup setup = hosting::processSetup(48000, 512);
  EXPECT_EQ(dropReports([&] { ASSERT_FALSE(in.impl->SetupProcessing(&setup)); }),
            "kestle: process: dropped 14 input events beyond 4096 in a block\n");
  // Reporting resets the count, so a second setup has nothing to say. The block below starts again
  // from 0 and ends with 7.
  EXPECT_EQ(dropReports([&] { ASSERT_FALSE(in.impl->SetupProcessing(&setup)); }), "");
  ASSERT_FALSE(in.impl->Process(&in.block.data(64, nullptr, &events)));
  EXPECT_EQ(dropReports([&] { ASSERT_FALSE(in.impl->Terminate()); }),
            "kestle: process: dropped 7 input events beyond 4096 in a block\n");
}

TEST(ProcessSetup, ReinitialisesAndKeepsTheOldContextOnFailure) {
  Instance in(44100, 256);
  EXPECT_EQ(in.rec->journal->sampleRate, 44100);
  EXPECT_EQ(in.rec->journal->maxBlockSize, 256);
  process::Context* first = in.impl->processContext();
  EXPECT_EQ(first->SampleRate, 0);  // refreshed by the first block

  Steinberg::Vst::ProcessSetup setup = hosting::processSetup(96000, 0);
  // The journal is shared with the processor. While this error is set, the processor's own
  // initialization fails and the setup passes the text on with its prefix.
  in.rec->journal->initializeError = Error::New("no");
  EXPECT_EQ(in.impl->SetupProcessing(&setup).message(),
            "setup processing: initialize processor: no");
  // The context is replaced only after the processor accepted the setup, so a failed one leaves
  // the component able to run as before.
  EXPECT_EQ(in.impl->processContext(), first);
  in.rec->journal->initializeError = Error();
  ASSERT_FALSE(in.impl->SetupProcessing(&setup));
  EXPECT_EQ(in.rec->journal->maxBlockSize, 256);  // a block size of 0 keeps the previous one
  EXPECT_NE(in.impl->processContext(), first);
  ASSERT_FALSE(in.run(8));
  // The new rate reaches the context with the first block after the setup, not with the setup
  // itself.
  EXPECT_EQ(in.impl->processContext()->SampleRate, 96000);
}

// A tail counts samples at the host's rate, so there is none to report before a setup gave one.
TEST(ProcessSetup, TheTailIsTheProcessorsOnceASetupSucceeded) {
  // Held by the test as well as by the processor, so answers and errors can be changed after the
  // processor has been moved into the component.
  auto journal = std::make_shared<testing::Journal>();
  journal->tailSamples = 4802;
  componentImpl impl(std::make_unique<testing::PlainProcessor>(journal));
  ASSERT_FALSE(impl.Initialize(nullptr));
  EXPECT_EQ(impl.GetTailSamples(), 0u);

  Steinberg::Vst::ProcessSetup setup = hosting::processSetup(48000, 512);
  journal->initializeError = Error::New("no");
  ASSERT_TRUE(impl.SetupProcessing(&setup));
  // A failed first setup counts as none: the tail stays 0 although the processor would answer
  // 4802.
  EXPECT_EQ(impl.GetTailSamples(), 0u);
  journal->initializeError = Error();
  ASSERT_FALSE(impl.SetupProcessing(&setup));
  EXPECT_EQ(impl.GetTailSamples(), 4802u);

  // A later setup that fails leaves the earlier one in force, and its processor answers.
  journal->initializeError = Error::New("no");
  ASSERT_TRUE(impl.SetupProcessing(&setup));
  EXPECT_EQ(impl.GetTailSamples(), 4802u);
  EXPECT_EQ(impl.GetLatencySamples(), 0u);
}

TEST(ProcessSetup, ABlockInFlightKeepsTheContextItStartedWith) {
  // A host that breaks the rule and sets up again while a block runs: the block, inside its
  // bridge entry, finishes on its own context, which stays alive until no entry can hold it.
  Instance in;
  // The block must come in through the bridge with a registered handle, since it is the bridge
  // entry that keeps the replaced context alive until the block is done.
  auto wrapper = std::make_shared<componentWrapper>(in.impl);
  const Handle h = registerComponent(wrapper);
  Steinberg::Vst::ProcessSetup setup = hosting::processSetup(44100, 256);
  in.rec->during = [&] {
    in.rec->during = nullptr;
    EXPECT_FALSE(in.impl->SetupProcessing(&setup));
  };
  // Two points give chunks of 10, 10 and 44 samples. The setup happens in the first, so two more
  // must run on the context it replaced.
  ASSERT_TRUE(in.changes.add(0, 10, 0.5));
  ASSERT_TRUE(in.changes.add(0, 20, 0.25));
  ASSERT_EQ(BridgeAudioProcess(h, &in.block.data(64, &in.changes)), 0);
  in.changes.clear();
  ASSERT_EQ(in.rec->calls.size(), 3u);
  // The third chunk still has the address of the first one's context and the right place in the
  // host's buffer, although the component already holds the new context.
  EXPECT_EQ(in.rec->calls[2].ctx, in.rec->calls[0].ctx);
  EXPECT_EQ(in.rec->calls[2].output0, in.block.output(0) + 20);
  EXPECT_NE(in.impl->processContext(), in.rec->calls[0].ctx);
  ASSERT_FALSE(in.impl->SetupProcessing(&setup));  // now the old one goes
  ASSERT_EQ(BridgeAudioProcess(h, &in.block.data(64, &in.changes)), 0);
  EXPECT_EQ(in.rec->calls.back().ctx, in.impl->processContext());
  EXPECT_EQ(in.impl->processContext()->SampleRate, 44100);
  unregisterComponent(h);
}

TEST(ProcessPrograms, ProgramsApplyBeforeTheOtherChangesOfTheirSample) {
  Instance in;
  ASSERT_TRUE(in.changes.add(0, 50, 0.9));
  // Applied in queue order, program 2 would overwrite the control's 0.9 at the same sample.
  // Programs go first, so the chunk at 50 sees 0.9.
  ASSERT_TRUE(in.changes.add(3, 50, 1.0));  // program 2, queued after the control
  ASSERT_TRUE(in.changes.add(3, 80, 0.5));
  ASSERT_FALSE(in.run(100));
  EXPECT_EQ(in.rec->applied, (std::vector<int32_t>{2, 1}));
  // Automation at 50 overrides what program 2 set; program 1 at 80 sets 0.2.
  EXPECT_EQ(in.chunks(), (Chunks{{50, 0.0}, {30, 0.9}, {20, 0.2}}));
  // The program parameter is handled by applying the program, so the processor gets no automation
  // callback for it as well.
  for (const auto& [id, value] : in.rec->automated) EXPECT_NE(id, 3u);
  EXPECT_EQ(in.impl->programs->parameter->GetPlain(), 1);
}

TEST(ProcessFailure, ACaughtFailureAnswersFalseAndSilencesTheMappedOutputs) {
  Instance in;
  auto wrapper = std::make_shared<componentWrapper>(in.impl);
  const Handle h = registerComponent(wrapper);
  // The second chunk fails after the first has finished. By then the marks 1 and 2 fill all 64
  // samples, so the zeros below show that the whole block is silenced, not only the chunk that
  // failed.
  in.rec->throwIn = 2;
  ASSERT_TRUE(in.changes.add(0, 10, 0.5));
  ::testing::internal::CaptureStderr();
  EXPECT_EQ(BridgeAudioProcess(h, &in.block.data(64, &in.changes)), 1);
  EXPECT_NE(::testing::internal::GetCapturedStderr().find("broken block"), std::string::npos);
  for (int c = 0; c < 2; ++c) {
    for (int i = 0; i < 64; ++i) ASSERT_EQ(in.block.output(c)[i], 0.0f) << c << " " << i;
  }
  // The next block runs on a context the failure did not spoil.
  in.rec->throwIn = 0;
  in.rec->calls.clear();
  in.changes.clear();
  ASSERT_TRUE(in.changes.add(0, 20, 0.25));
  EXPECT_EQ(BridgeAudioProcess(h, &in.block.data(64, &in.changes)), 0);
  // The first chunk starts at 0.5, the value the failed block had already applied: a failure
  // silences the audio but does not take parameter changes back.
  EXPECT_EQ(in.chunks(), (Chunks{{20, 0.5}, {44, 0.25}}));
  EXPECT_EQ(in.rec->calls[1].outputs, 2u);
  EXPECT_EQ(in.rec->calls[1].output0, in.block.output(0) + 20);
  // A failure in a chunk, then a block without changes: it sees the whole block's channels.
  in.rec->calls.clear();
  in.rec->throwIn = 2;
  // The change at 20 is still in the list, so this block splits again and fails in its second
  // chunk, while the views are narrowed to samples 20 to 63.
  EXPECT_EQ(BridgeAudioProcess(h, &in.block.data(64, &in.changes)), 1);
  in.rec->throwIn = 0;
  in.rec->calls.clear();
  EXPECT_EQ(BridgeAudioProcess(h, &in.block.data(64)), 0);
  ASSERT_EQ(in.rec->calls.size(), 1u);
  // If the narrowed views had survived the failure, this pointer would be 20 samples further on
  // and the length 44.
  EXPECT_EQ(in.rec->calls[0].output0, in.block.output(0));
  EXPECT_EQ(in.rec->calls[0].busOutput0, in.block.output(0));
  EXPECT_EQ(in.rec->calls[0].output0Length, 64u);
  EXPECT_EQ(in.rec->calls[0].busOutput0Length, 64u);
  unregisterComponent(h);
}

}  // namespace
}  // namespace kestle::core
