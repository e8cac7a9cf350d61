// The example Gain Pan through its built bundle: gain, pan and pan law on the audio, each value
// taking effect at its sample, and the parameter texts a host shows and reads.
#include <gtest/gtest.h>

#include <cmath>

#include "hosting/module.h"
#include "hosting/parameter_changes.h"
#include "hosting/plugin_instance.h"
#include "hosting/process_block.h"
#include "support/utf.h"

namespace {

using namespace Steinberg;
using namespace Steinberg::Vst;

// Feeds constant input through one running stereo instance and compares the output with values
// worked out by hand. SetUp creates the bundle's only class and takes it through setup, activation
// and processing, in that order. set() and text() take plain values and let the controller
// normalise them, while automation passes normalised values with a frame offset straight to
// process(). The last test covers both directions of the parameter texts.
enum : ParamID { kGain = 0, kPan = 1, kLaw = 2 };

class GainPan : public ::testing::Test {
 protected:
  void SetUp() override {
    auto loaded = kestle::hosting::Module::load(GAIN_PAN_BUNDLE);
    ASSERT_TRUE(loaded.ok()) << loaded.error().message();
    module = std::move(*loaded);
    auto classes = kestle::hosting::listClasses(module->factory());
    ASSERT_EQ(classes.size(), 1u);
    EXPECT_EQ(classes[0].name, "Gain Pan");
    auto made = kestle::hosting::PluginInstance::create(module->factory(), classes[0].cid, nullptr);
    ASSERT_TRUE(made.ok()) << made.error().message();
    plugin = std::move(*made);
    ProcessSetup setup = kestle::hosting::processSetup(48000, 64);
    ASSERT_EQ(plugin->processor()->setupProcessing(setup), kResultOk);
    ASSERT_EQ(plugin->component()->setActive(true), kResultOk);
    ASSERT_EQ(plugin->processor()->setProcessing(true), kResultOk);
  }
  // Plain values through the controller, as a host's generic editor sets them.
  void set(ParamID id, double plain) {
    IEditController* c = plugin->controller();
    // A failed ASSERT leaves only this helper; the calling test goes on.
    ASSERT_EQ(c->setParamNormalized(id, c->plainParamToNormalized(id, plain)), kResultOk);
  }
  std::string text(ParamID id, double plain) {
    String128 s{};
    IEditController* c = plugin->controller();
    EXPECT_EQ(c->getParamStringByValue(id, c->plainParamToNormalized(id, plain), s), kResultOk);
    return kestle::takeUTF16(reinterpret_cast<const char16_t*>(s));
  }

  // Declared before the plugin so that it is destroyed after it.
  std::unique_ptr<kestle::hosting::Module> module;
  std::unique_ptr<kestle::hosting::PluginInstance> plugin;
  kestle::hosting::ProcessBlock block{64};
};

TEST_F(GainPan, GainPanAndLawShapeBothChannels) {
  const struct {
    // With law 0 only the side panned away from is turned down: pan 50 gives left 0.5 * (1 - 0.5)
    // = 0.25 and leaves right at 0.5. With law 1 the pan becomes an angle from 0 to a quarter
    // turn, so centre is pi / 4 and both sides get about 0.354. A gain of -6 dB multiplies by
    // about 0.501.
    double gainDb, pan, law;
    float left, right;  // the output for an input of 0.5 on both channels
  } cases[] = {
      {0, 0, 0, 0.5f, 0.5f},
      {-6, 0, 0, static_cast<float>(0.5 * std::pow(10.0, -6.0 / 20)),
       static_cast<float>(0.5 * std::pow(10.0, -6.0 / 20))},
      {0, -100, 0, 0.5f, 0.0f},
      {0, 50, 0, 0.25f, 0.5f},
      {0, 0, 1, static_cast<float>(0.5 * std::cos(M_PI / 4)),
       static_cast<float>(0.5 * std::sin(M_PI / 4))},
      {0, 100, 1, static_cast<float>(0.5 * std::cos(M_PI / 2)), 0.5f},
  };
  for (const auto& c : cases) {
    set(kGain, c.gainDb);
    set(kPan, c.pan);
    set(kLaw, c.law);
    for (int ch = 0; ch < 2; ++ch) std::fill_n(block.input(ch), 64, 0.5f);
    ASSERT_EQ(plugin->processor()->process(block.data(64)), kResultOk);
    // Only the last frame is compared here; the automation test looks at each frame.
    EXPECT_FLOAT_EQ(block.output(0)[63], c.left) << c.gainDb << " " << c.pan << " " << c.law;
    EXPECT_FLOAT_EQ(block.output(1)[63], c.right) << c.gainDb << " " << c.pan << " " << c.law;
  }
}

TEST_F(GainPan, AutomationTakesEffectAtItsSample) {
  kestle::hosting::ParameterChanges changes(4, 4);
  changes.add(kPan, 0, 0.5);   // centre
  changes.add(kPan, 20, 0.0);  // hard left from frame 20
  for (int ch = 0; ch < 2; ++ch) std::fill_n(block.input(ch), 64, 1.0f);
  ASSERT_EQ(plugin->processor()->process(block.data(64, &changes)), kResultOk);
  for (int i = 0; i < 64; ++i) {
    EXPECT_EQ(block.output(0)[i], 1.0f) << i;
    // The change belongs to frame 20 itself: 19 is the last frame at full level, with no ramp
    // between them.
    EXPECT_EQ(block.output(1)[i], i < 20 ? 1.0f : 0.0f) << i;
  }
}

TEST_F(GainPan, TextsAreWhatTheControlsMean) {
  EXPECT_EQ(text(kGain, -6), "-6.0");
  EXPECT_EQ(text(kPan, 0), "C");
  EXPECT_EQ(text(kPan, -50), "L 50");
  EXPECT_EQ(text(kPan, 100), "R 100");
  EXPECT_EQ(text(kLaw, 1), "Equal Power");
  const struct {
    ParamID id;
    const char16_t* text;
    // Side letters work in either case and with spaces around them, and a bare number is a signed
    // pan. A letter for a side without a number is refused. "-3 dB" is a second way to name law 1.
    double plain;  // NaN: refused
  } reads[] = {{kPan, u"L 25", -25}, {kPan, u" r30 ", 30}, {kPan, u"c", 0},
               {kPan, u"-40", -40},  {kPan, u"L", NAN},    {kPan, u"up", NAN},
               {kLaw, u"-3 dB", 1},  {kGain, u"-12", -12}};
  for (const auto& r : reads) {
    String128 s{};
    std::u16string t = r.text;
    // Copies no terminator; the zeroed buffer supplies it.
    std::copy(t.begin(), t.end(), s);
    ParamValue n = -1;
    const tresult answer = plugin->controller()->getParamValueByString(r.id, s, n);
    if (std::isnan(r.plain)) {
      EXPECT_EQ(answer, kResultFalse) << r.id;
    } else {
      ASSERT_EQ(answer, kResultOk) << r.id;
      // Compared as plain values with a small tolerance, because going to normalised and back can
      // round.
      EXPECT_NEAR(plugin->controller()->normalizedParamToPlain(r.id, n), r.plain, 1e-9) << r.id;
    }
  }
}

}  // namespace
