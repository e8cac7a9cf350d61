// The host pieces together against a plug-in module in bundle form: classes, an instance,
// sample-accurate automation through a block, state out and in.
#include "hosting/plugin_instance.h"

#include <gtest/gtest.h>

#include <cstring>

#include "hosting/host_application.h"
#include "hosting/memory_stream.h"
#include "hosting/module.h"
#include "hosting/offline_render.h"
#include "hosting/parameter_changes.h"
#include "hosting/process_block.h"

namespace kestle::hosting {
namespace {

using namespace Steinberg;

// Loads the fake gain bundle for each test and drives its classes through the host's own pieces:
// class list, instance, parameter changes, process blocks and state. Settings reach the sound as
// parameter changes handed to process, and state travels as bytes through the component and on to
// the controller. The tests compare samples just before and at a change, so an offset that is
// wrong by one frame shows.
class FakeGain : public ::testing::Test {
 protected:
  void SetUp() override {
    auto m = Module::load(FAKE_GAIN_BUNDLE);
    ASSERT_TRUE(m) << m.error().message();
    module_ = std::move(*m);
    classes_ = listClasses(module_->factory());
    // The tests index entries 0 to 3 directly; a fatal failure here keeps their bodies from
    // running on a shorter list.
    ASSERT_EQ(classes_.size(), 4u);
  }
  // Members are destroyed in reverse order, so the module goes last, and the instances are locals
  // of the test bodies and go before it. Plug-in code has to stay loaded until its last object is
  // released.
  std::unique_ptr<Module> module_;
  std::vector<ClassEntry> classes_;
  Ref<HostApplication> host_ = make<HostApplication>("hosting test");
};

TEST_F(FakeGain, ClassList) {
  EXPECT_EQ(classes_[0].name, "Fake Gain");
  EXPECT_EQ(classes_[1].name, "Fake Gain Wide");
  EXPECT_EQ(classes_[0].category, "Audio Module Class");
  EXPECT_EQ(classes_[3].category, "Component Controller Class");
  EXPECT_EQ(classes_[0].cardinality, PClassInfo::kManyInstances);
  EXPECT_EQ(cidHex(classes_[1].cid), "46616B654761696E0000000000000002");
  EXPECT_TRUE(classes_[0].subCategories.empty());  // no IPluginFactory2
}

TEST_F(FakeGain, AutomationLandsOnItsSampleAndStateRoundTrips) {
  auto inst = PluginInstance::create(module_->factory(), classes_[0].cid, host_->unknown());
  ASSERT_TRUE(inst) << inst.error().message();
  // A reference into the result, valid as long as inst lives.
  PluginInstance& p = **inst;
  ASSERT_NE(p.processor(), nullptr);
  ASSERT_NE(p.controller(), nullptr);
  EXPECT_FALSE(p.separateController());

  // The largest block announced here is the 16 frames that are processed below.
  Vst::ProcessSetup setup = processSetup(48000, 16);
  ASSERT_EQ(p.processor()->setupProcessing(setup), kResultOk);
  ProcessBlock block(16);
  for (int i = 0; i < 16; ++i) block.input(0)[i] = block.input(1)[i] = 1.0f;
  auto changes = make<ParameterChanges>(2, 4);
  changes->add(7, 5, 0.25);  // gain 0.5 from frame 5
  ASSERT_EQ(p.processor()->process(block.data(16, changes.get())), kResultOk);
  // Frame 4 still has the default gain of 1; at frame 5 the value 0.25 of the range 2 gives 0.5.
  EXPECT_EQ(block.output(0)[4], 1.0f);
  EXPECT_EQ(block.output(1)[5], 0.5f);

  Result<std::vector<uint8_t>> state = p.getState();
  ASSERT_TRUE(state);
  EXPECT_EQ(state->size(), 20u);
  // Moves the controller away from 0.25, so that finding 0.25 again proves the state was applied
  // to it.
  p.controller()->setParamNormalized(7, 1.0);
  // An Error converts to true when something failed, so ASSERT_FALSE means success here.
  ASSERT_FALSE(p.setState(*state));
  EXPECT_EQ(p.controller()->getParamNormalized(7), 0.25);

  Error refused = p.setState({1, 2, 3});
  ASSERT_TRUE(refused);
  EXPECT_EQ(refused.message(), "set component state: plug-in answered kResultFalse");
}

TEST_F(FakeGain, SeparateControllerIsCreatedConnectedAndToldTheComponentState) {
  auto inst = PluginInstance::create(module_->factory(), classes_[2].cid, host_->unknown());
  ASSERT_TRUE(inst) << inst.error().message();
  PluginInstance& p = **inst;
  ASSERT_TRUE(p.separateController());
  ASSERT_NE(p.controller(), nullptr);
  // Two interface pointers belong to one object exactly when their FUnknown pointers are equal, so
  // the comparison goes through FUnknown.
  EXPECT_NE(queryInterface<FUnknown>(p.controller()).get(), queryInterface<FUnknown>(p.component()).get());
  // Connected both ways: besides the instance's own references, each side holds the other.
  EXPECT_EQ(refCount(p.component()), 4);
  EXPECT_EQ(refCount(p.controller()), 3);

  // State reaches the controller through the host; the controller's edits do not reach the
  // processor, only parameter changes do.
  auto stream = make<MemoryStream>();
  ASSERT_EQ(p.component()->getState(stream.get()), kResultOk);
  std::vector<uint8_t> state = stream->bytes();
  const double quarter = 0.25;
  // Overwrites the gain in the saved bytes: an eight-byte double that starts after the first four.
  std::memcpy(state.data() + 4, &quarter, 8);
  ASSERT_FALSE(p.setState(state));
  EXPECT_EQ(p.controller()->getParamNormalized(7), 0.25);
  // If this edit reached the processor, frame 0 below would come out as 2 instead of 0.5.
  p.controller()->setParamNormalized(7, 1.0);

  Vst::ProcessSetup setup = processSetup(48000, 4);
  ASSERT_EQ(p.processor()->setupProcessing(setup), kResultOk);
  ProcessBlock block(4);
  block.input(0)[0] = block.input(0)[1] = 1.0f;
  auto changes = make<ParameterChanges>(1, 1);
  // The value 0.5 of the range 2 is a gain of 1 from frame 1, while frame 0 keeps the gain from
  // the state.
  changes->add(7, 1, 0.5);
  ASSERT_EQ(p.processor()->process(block.data(4, changes.get())), kResultOk);
  EXPECT_EQ(block.output(0)[0], 0.5f);  // 0.25 of the range 2
  EXPECT_EQ(block.output(0)[1], 1.0f);
}

TEST_F(FakeGain, OfflineRenderBlocksScheduleAndTail) {
  auto inst = PluginInstance::create(module_->factory(), classes_[1].cid, host_->unknown());
  ASSERT_TRUE(inst);
  Vst::ProcessSetup setup = processSetup(48000, 4);
  ASSERT_EQ((*inst)->processor()->setupProcessing(setup), kResultOk);
  StereoAudio in{std::vector<float>(10, 1.0f), std::vector<float>(10, -1.0f)};
  // The triple is frame, parameter id and normalized value. With blocks of 4, frame 5 is offset 1
  // of the block that covers frames 4 to 7.
  AutomationSchedule schedule({{5, 7, 0.125}});
  Result<StereoAudio> out = renderOffline(*(*inst)->processor(), in, 4, schedule, 3);
  ASSERT_TRUE(out) << out.error().message();
  // Ten frames of input and three of tail.
  ASSERT_EQ(out->left.size(), 13u);
  EXPECT_EQ(out->left[4], 2.0f);    // the wide class's default gain
  EXPECT_EQ(out->left[5], 0.5f);    // 0.125 of the range 4, from frame 5 inside the second block
  EXPECT_EQ(out->right[9], -0.5f);
  EXPECT_EQ(out->left[10], 0.0f);   // the tail is silence in
  // Nothing pending means the render consumed the one scheduled point.
  EXPECT_EQ(schedule.pending(), 0u);
}

TEST_F(FakeGain, UnknownClassIsRefused) {
  const TUID none = {};
  auto inst = PluginInstance::create(module_->factory(), none, host_->unknown());
  ASSERT_FALSE(inst);
  // The message joins the step that failed with the factory's own result code.
  EXPECT_EQ(inst.error().message(), "create component: factory answered kNoInterface");
}

}  // namespace
}  // namespace kestle::hosting
