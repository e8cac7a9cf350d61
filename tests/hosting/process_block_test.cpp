// Process records: buses point at the owned buffers, the position advances, counts are bounded.
#include "hosting/process_block.h"

#include <gtest/gtest.h>

#include "hosting/parameter_changes.h"

namespace kestle::hosting {
namespace {

using namespace Steinberg;

// Checks the process record that a block hands to a plug-in: its buses share memory with the
// block's buffers, and it carries the lists, the mode and the time position. Calling data again
// refills the same record and moves the time on.
TEST(ProcessBlock, WiresStereoBusesListsAndContext) {
  ProcessBlock block(64, 44100.0);
  auto changes = make<ParameterChanges>(1, 1);
  block.input(1)[5] = 0.5f;

  Vst::ProcessData& d = block.data(32, changes.get());
  EXPECT_EQ(d.numSamples, 32);
  EXPECT_EQ(d.symbolicSampleSize, Vst::kSample32);
  ASSERT_EQ(d.numInputs, 1);
  ASSERT_EQ(d.numOutputs, 1);
  EXPECT_EQ(d.inputs[0].numChannels, 2);
  EXPECT_EQ(d.inputs[0].channelBuffers32[1][5], 0.5f);
  EXPECT_EQ(d.outputs[0].channelBuffers32[0], block.output(0));
  EXPECT_EQ(d.inputParameterChanges, changes.get());
  EXPECT_EQ(d.inputEvents, nullptr);
  EXPECT_EQ(d.processContext->sampleRate, 44100.0);
  EXPECT_EQ(d.processContext->projectTimeSamples, 0);

  EXPECT_EQ(block.data(1000).numSamples, 64);  // never beyond the buffers
  EXPECT_EQ(block.data(-3).numSamples, 0);
  // The granted 32 and 64 frames add up to 96, not the 1000 or -3 asked for. After data(32) alone
  // the position still read 0, since a block carries its starting time.
  EXPECT_EQ(block.context().projectTimeSamples, 96);
  EXPECT_EQ(d.processMode, Vst::kOffline);

  block.setProcessMode(Vst::kRealtime);
  EXPECT_EQ(block.data(1).processMode, Vst::kRealtime);

  block.silence();
  EXPECT_EQ(block.input(1)[5], 0.0f);

  const Vst::ProcessSetup setup = processSetup(48000.0, 256);
  EXPECT_EQ(setup.symbolicSampleSize, Vst::kSample32);
  EXPECT_EQ(setup.maxSamplesPerBlock, 256);
  EXPECT_EQ(setup.processMode, Vst::kOffline);
}

}  // namespace
}  // namespace kestle::hosting
