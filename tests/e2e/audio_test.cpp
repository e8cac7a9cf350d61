// The built Larkspan.vst3 renders as a host hears it: an impulse and a long signal against an
// independent model of the delay, automation taking effect at its exact sample, the edge cases of
// the block path, and program selection while audio runs.
#include <gtest/gtest.h>

#include "tests/e2e/quillon_host.h"

namespace e2e {
namespace {

using kestle::hosting::Module;

class Audio : public ::testing::Test {
 protected:
  void SetUp() override {
    kestle::Result<std::unique_ptr<Module>> loaded = Module::load(KESTLE_LARKSPAN_BUNDLE);
    ASSERT_TRUE(loaded.ok()) << loaded.error().message();
    module = std::move(*loaded);
  }
  std::unique_ptr<Module> module;
};

// A change of the three controls from a sample on, in the model's terms.
struct Segment {
  int64_t start;
  double delay, dry, wet;
};

// The model's output for frames [0, frames) of signal() with the controls of each segment.
std::vector<std::array<float, 2>> reference(double rate, int64_t frames,
                                            std::vector<Segment> segments) {
  ReferenceDelay model(rate);
  std::vector<std::array<float, 2>> out;
  size_t s = 0;
  for (int64_t i = 0; i < frames; ++i) {
    while (s < segments.size() && segments[s].start == i) {
      model.setControls(segments[s].delay, segments[s].dry, segments[s].wet);
      ++s;
    }
    out.push_back(model.step(signal(i, 0), signal(i, 1)));
  }
  return out;
}

// Feeds signal() from frame `from` into the block's inputs.
void fill(Quillon& q, int64_t from, int32_t n) {
  for (int32_t i = 0; i < n; ++i) {
    q.block.input(0)[i] = signal(from + i, 0);
    q.block.input(1)[i] = signal(from + i, 1);
  }
}

// Frames where the rendered output differs from the model's, as "frame:channel" (at most 5).
std::string mismatches(Quillon& q, const std::vector<std::array<float, 2>>& want, int64_t from,
                       int32_t n) {
  std::string out;
  int shown = 0;
  for (int32_t i = 0; i < n && shown < 5; ++i) {
    for (int c = 0; c < 2; ++c) {
      if (q.block.output(c)[i] != want[static_cast<size_t>(from + i)][static_cast<size_t>(c)]) {
        out += std::to_string(from + i) + ":" + std::to_string(c) + " ";
        ++shown;
      }
    }
  }
  return out;
}

TEST_F(Audio, AnImpulseComesBackAsTheModelSays) {
  struct Case {
    double rate;
    int64_t window;
    double c;
  } cases[] = {{44100, 441, 4.92856e-6}, {48000, 480, 5.36442e-6}};
  for (const Case& c : cases) {
    Quillon q(*module, c.rate, 256);
    ASSERT_TRUE(q.ok);
    ReferenceDelay model(c.rate);
    EXPECT_EQ(model.window(), c.window);
    EXPECT_NEAR(model.coefficient(), c.c, 1e-11);
    int64_t peakFrame = -1;
    float peak = 0;
    for (int64_t b = 0; b < 8; ++b) {
      q.block.silence();
      if (b == 0) {
        q.block.input(0)[0] = 1.0f;
        q.block.input(1)[3] = -0.5f;
      }
      ASSERT_EQ(q.run(256), kResultOk);
      for (int32_t i = 0; i < 256; ++i) {
        const int64_t frame = b * 256 + i;
        const std::array<float, 2> want =
            model.step(frame == 0 ? 1.0f : 0.0f, frame == 3 ? -0.5f : 0.0f);
        ASSERT_EQ(q.block.output(0)[i], want[0]) << c.rate << " frame " << frame;
        ASSERT_EQ(q.block.output(1)[i], want[1]) << c.rate << " frame " << frame;
        if (std::fabs(want[0]) > peak) {
          peak = std::fabs(want[0]);
          peakFrame = frame;
        }
      }
    }
    // L − 1 frames in the ring and almost one more in the allpass (its fraction is tiny).
    EXPECT_EQ(peakFrame, c.window);
    EXPECT_GT(peak, 0.99f);
  }
}

// A host that stops feeding input renders getTailSamples more frames: the longest delay's echo
// must arrive inside them. Before a setup there is no rate, so no tail.
TEST_F(Audio, TheTailHoldsTheLongestEchoOfTheSetUpRate) {
  using namespace kestle::testing;
  auto fresh = kestle::hosting::PluginInstance::create(module->factory(),
                                                       cidArgument(kQuillonClassID), nullptr);
  ASSERT_TRUE(fresh.ok()) << fresh.error().message();
  EXPECT_EQ((*fresh)->processor()->getTailSamples(), 0u);
  EXPECT_EQ((*fresh)->processor()->getLatencySamples(), 0u);

  const struct {
    double rate;
    uint32 tail;
  } cases[] = {{44100, 4412}, {48000, 4802}, {96000, 9602}};
  for (const auto& c : cases) {
    Quillon q(*module, c.rate, 512);
    ASSERT_TRUE(q.ok);
    const uint32 tail = q.processor()->getTailSamples();
    EXPECT_EQ(tail, c.tail) << c.rate;
    EXPECT_EQ(q.processor()->getLatencySamples(), 0u);
    q.changes.add(0, 0, 1.0);  // the longest delay
    int64_t first = -1, peak = -1;
    float loudest = 0;
    for (int64_t b = 0; b * 512 < tail + 512; ++b) {
      q.block.silence();
      if (b == 0) q.block.input(0)[0] = q.block.input(1)[0] = 1.0f;
      ASSERT_EQ(q.run(512), kResultOk);
      for (int32_t i = 0; i < 512; ++i) {
        const float v = std::fabs(q.block.output(0)[i]);
        if (v > 0 && first < 0) first = b * 512 + i;
        if (v > loudest) {
          loudest = v;
          peak = b * 512 + i;
        }
      }
    }
    // A click at the last input frame (0 here): the host renders frames 1 … tail after it.
    EXPECT_EQ(first, static_cast<int64_t>(c.rate / 10)) << c.rate;
    EXPECT_LE(peak, static_cast<int64_t>(tail)) << c.rate;
  }
}

TEST_F(Audio, ADelayChangeTakesEffectAtItsSample) {
  Quillon q(*module, 48000, 512);
  ASSERT_TRUE(q.ok);
  const std::vector<std::array<float, 2>> want =
      reference(48000, 1024, {{0, 0.1, 0, 1}, {300, 0.05, 0, 1}});
  // Off by one sample the audio differs, so the test sees the position.
  for (int64_t off : {299, 301}) {
    EXPECT_NE(reference(48000, 1024, {{0, 0.1, 0, 1}, {off, 0.05, 0, 1}}), want) << off;
  }
  for (int64_t b = 0; b < 2; ++b) {
    fill(q, b * 512, 512);
    if (b == 0) {
      ASSERT_TRUE(q.changes.add(0, 300, 0.05));
    }
    ASSERT_EQ(q.run(512), kResultOk);
    EXPECT_EQ(mismatches(q, want, b * 512, 512), "") << "block " << b;
  }
}

TEST_F(Audio, BlockEdgeCases) {
  struct Point {
    uint32_t id;
    int32_t offset;
    double value;
  };
  struct Case {
    const char* name;
    std::vector<int32_t> blocks;    // block lengths in turn
    std::vector<Point> points;      // all in the first block
    std::vector<Segment> segments;  // what the model hears, by frame
  } cases[] = {
      {"offsets 0, 64, 64",
       {128, 128},
       {{0, 0, 0.02}, {0, 64, 0.03}, {0, 64, 0.01}},
       {{0, 0.02, 0, 1}, {64, 0.01, 0, 1}}},
      {"offset beyond the block",
       {128, 128},
       {{0, 200, 0.02}},
       {{0, 0.1, 0, 1}, {128, 0.02, 0, 1}}},
      {"negative offset", {128, 128}, {{0, -5, 0.02}}, {{0, 0.02, 0, 1}}},
      {"two points in one queue",
       {128, 128},
       {{0, 10, 0.02}, {0, 20, 0.03}},
       {{0, 0.1, 0, 1}, {10, 0.02, 0, 1}, {20, 0.03, 0, 1}}},
      {"mix and delay at one sample",
       {96},
       {{2, 40, 0.5}, {1, 40, 0.25}, {0, 40, 0.0}},
       {{0, 0.1, 0, 1}, {40, 0.0, 0.25, 0.5}}},
      {"zero-length block with changes",
       {0, 128},
       {{0, 0, 0.02}, {1, 5, 0.5}},
       {{0, 0.02, 0.5, 1}}},
  };
  for (const Case& c : cases) {
    Quillon q(*module, 48000, 256);
    ASSERT_TRUE(q.ok) << c.name;
    int64_t total = 0;
    for (int32_t n : c.blocks) total += n;
    const std::vector<std::array<float, 2>> want = reference(48000, total, c.segments);
    int64_t at = 0;
    for (size_t b = 0; b < c.blocks.size(); ++b) {
      fill(q, at, c.blocks[b]);
      if (b == 0) {
        for (const Point& p : c.points) ASSERT_TRUE(q.changes.add(p.id, p.offset, p.value));
      }
      ASSERT_EQ(q.run(c.blocks[b]), kResultOk) << c.name;
      EXPECT_EQ(mismatches(q, want, at, c.blocks[b]), "") << c.name << " block " << b;
      at += c.blocks[b];
    }
  }
}

TEST_F(Audio, ProcessingOffAndADeactivatedOutputLeaveTheHostBuffersAlone) {
  Quillon q(*module, 48000, 128);
  ASSERT_TRUE(q.ok);
  const std::vector<std::array<float, 2>> want = reference(48000, 256, {{0, 0.1, 0, 1}});
  const auto untouched = [&](const char* what) {
    for (int c = 0; c < 2; ++c) {
      for (int i = 0; i < 128; ++i) ASSERT_EQ(q.block.output(c)[i], 7.0f) << what << " " << i;
    }
  };
  const auto sevens = [&] {
    for (int c = 0; c < 2; ++c) std::fill_n(q.block.output(c), 128, 7.0f);
  };
  fill(q, 0, 128);
  ASSERT_EQ(q.run(0), kResultOk);  // a zero-length block renders nothing and moves nothing
  ASSERT_EQ(q.run(128), kResultOk);
  EXPECT_EQ(mismatches(q, want, 0, 128), "");

  ASSERT_EQ(q.processor()->setProcessing(false), kResultOk);
  sevens();
  ASSERT_EQ(q.run(128), kResultOk);
  untouched("processing off");
  ASSERT_EQ(q.processor()->setProcessing(true), kResultOk);

  ASSERT_EQ(q.instance->component()->activateBus(Vst::kAudio, Vst::kOutput, 0, false), kResultOk);
  sevens();
  ASSERT_EQ(q.run(128), kResultOk);
  untouched("output bus off");
  ASSERT_EQ(q.instance->component()->activateBus(Vst::kAudio, Vst::kOutput, 0, true), kResultOk);

  // Neither block advanced the delay line: the next one continues where the audio stopped.
  fill(q, 128, 128);
  ASSERT_EQ(q.run(128), kResultOk);
  EXPECT_EQ(mismatches(q, want, 128, 128), "");
}

TEST_F(Audio, ProgramSelectionWhileProcessing) {
  // Program 0 is the default delay, program 1 plays the input dry, program 2 is all zeros.
  Quillon q(*module, 48000, 128);
  ASSERT_TRUE(q.ok);
  Vst::IEditController* ctl = q.controller();
  ASSERT_EQ(q.processor()->setProcessing(false), kResultOk);
  ASSERT_EQ(ctl->setParamNormalized(3, 0.5), kResultOk);
  EXPECT_EQ(ctl->getParamNormalized(3), 0.5);
  ASSERT_EQ(ctl->setParamNormalized(1, 1.0), kResultOk);
  ASSERT_EQ(q.processor()->setProcessing(true), kResultOk);
  const Segment prog0{0, 0.1, 0, 1}, prog1{0, 0, 1, 0}, prog2{0, 0, 0, 0};
  const auto at = [](Segment s, int64_t start) {
    s.start = start;
    return s;
  };
  const std::vector<std::array<float, 2>> want = reference(
      48000, 512,
      {at(prog1, 0), at(prog2, 128 + 64), at(prog1, 256), at(prog0, 256 + 32), at(prog2, 384)});

  fill(q, 0, 128);
  ASSERT_EQ(q.run(128), kResultOk);
  EXPECT_EQ(mismatches(q, want, 0, 128), "");

  // Selected from the controller, echoed by the host's automation at 64: applied there, once.
  ASSERT_EQ(ctl->setParamNormalized(3, 1.0), kResultOk);
  EXPECT_EQ(ctl->getParamNormalized(3), 0.5);  // held until a block applies it
  fill(q, 128, 128);
  ASSERT_TRUE(q.changes.add(3, 64, 1.0));
  ASSERT_EQ(q.run(128), kResultOk);
  EXPECT_EQ(mismatches(q, want, 128, 128), "");
  EXPECT_EQ(ctl->getParamNormalized(3), 1.0);

  // Back to program 1 at once (processing off), then a held selection of 2 meets automation
  // of program 0: 0 applies at its sample, 2 waits for the next block without program changes.
  ASSERT_EQ(q.processor()->setProcessing(false), kResultOk);
  ASSERT_EQ(ctl->setParamNormalized(3, 0.5), kResultOk);
  ASSERT_EQ(q.processor()->setProcessing(true), kResultOk);
  ASSERT_EQ(ctl->setParamNormalized(3, 1.0), kResultOk);
  fill(q, 256, 128);
  ASSERT_TRUE(q.changes.add(3, 32, 0.0));
  ASSERT_EQ(q.run(128), kResultOk);
  EXPECT_EQ(mismatches(q, want, 256, 128), "");
  EXPECT_EQ(ctl->getParamNormalized(3), 0.0);
  fill(q, 384, 128);
  ASSERT_EQ(q.run(128), kResultOk);
  EXPECT_EQ(mismatches(q, want, 384, 128), "");
  EXPECT_EQ(ctl->getParamNormalized(3), 1.0);
}

}  // namespace
}  // namespace e2e
