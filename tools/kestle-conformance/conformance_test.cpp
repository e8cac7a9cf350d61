// What every host expects of a VST 3 module built on Kestle, checked through the built bundle:
// the entry points and factory, and for every audio effect class its buses, parameters and their
// texts, processing at several rates and block sizes with sample-accurate automation, state that
// round-trips and refuses damage unchanged, and a block path that neither allocates nor frees.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "hosting/module.h"
#include "hosting/parameter_changes.h"
#include "hosting/plugin_instance.h"
#include "hosting/process_block.h"
#include "pluginterfaces/vst/ivstaudioprocessor.h"
#include "pluginterfaces/vst/ivsteditcontroller.h"
#include "support/utf.h"
#include "tests/common/allocation_counter.h"
#include "tools/kestle-conformance/bundle_path.h"

namespace kestle::conformance {
namespace {

using namespace Steinberg;
using namespace Steinberg::Vst;
using hosting::ClassEntry;
using hosting::Module;
using hosting::PluginInstance;

// Only a pointer reaches the conversion, with no length, so the text must end in a terminator
// within its 128 units.
std::string text(const String128 s) {
  return takeUTF16(reinterpret_cast<const char16_t*>(s));
}

// The parameters a host automates: all but a program selector.
std::vector<ParamID> automatable(IEditController& ctl) {
  std::vector<ParamID> ids;
  for (int32 i = 0; i < ctl.getParameterCount(); ++i) {
    ParameterInfo info{};
    // A parameter that cannot be described is left out here without a failure; the parameter test
    // is the one that insists on every description.
    if (ctl.getParameterInfo(i, info) != kResultOk) continue;
    if (!(info.flags & ParameterInfo::kIsProgramChange)) ids.push_back(info.id);
  }
  return ids;
}

// Loads the bundle anew for each test and collects its audio effect classes. The tests loop over
// those classes and make their own instances, so no test sees parameter values left behind by
// another.
class Bundle : public ::testing::Test {
 protected:
  // A fatal failure in here keeps the test body from running, so the tests may use module and
  // effects without checking them.
  void SetUp() override {
    Result<std::unique_ptr<Module>> loaded = Module::load(bundlePath());
    ASSERT_TRUE(loaded.ok()) << loaded.error().message();
    module = std::move(*loaded);
    for (const ClassEntry& c : hosting::listClasses(module->factory())) {
      if (c.category == kVstAudioEffectClass) effects.push_back(c);
    }
    // With an empty list every loop over effects would pass without checking anything, so a bundle
    // without effects has to fail here.
    ASSERT_FALSE(effects.empty()) << "no audio effect class in " << bundlePath();
  }

  // Returns null after recording a failure. ASSERT cannot be used in a function that returns a
  // value, so each caller has to check the pointer before using it.
  std::unique_ptr<PluginInstance> create(const ClassEntry& c) {
    auto made = PluginInstance::create(module->factory(), c.cid, nullptr);
    EXPECT_TRUE(made.ok()) << c.name << ": " << made.error().message();
    return made.ok() ? std::move(*made) : nullptr;
  }

  // Whether the class has the one stereo input and output the process tests drive.
  static bool stereo(PluginInstance& p) {
    BusInfo in{}, out{};
    // The counts are asked first, and && stops at the first failure, so bus 0 is only queried
    // where it exists.
    return p.component()->getBusCount(kAudio, kInput) == 1 &&
           p.component()->getBusCount(kAudio, kOutput) == 1 &&
           p.component()->getBusInfo(kAudio, kInput, 0, in) == kResultOk &&
           p.component()->getBusInfo(kAudio, kOutput, 0, out) == kResultOk &&
           in.channelCount == 2 && out.channelCount == 2;
  }

  // The order is the one VST 3 prescribes: set up while inactive, then activate, then switch
  // processing on. A refusal ends the chain, so later steps never run on an instance that missed
  // an earlier one.
  static bool start(PluginInstance& p, double rate, int32_t block) {
    ProcessSetup setup = hosting::processSetup(rate, block);
    return p.processor()->setupProcessing(setup) == kResultOk &&
           p.component()->setActive(true) == kResultOk &&
           p.processor()->setProcessing(true) == kResultOk;
  }
  // Undoes start in reverse order: processing goes off before the component is deactivated.
  static void stop(PluginInstance& p) {
    EXPECT_EQ(p.processor()->setProcessing(false), kResultOk);
    EXPECT_EQ(p.component()->setActive(false), kResultOk);
  }

  // Must outlive every instance made from its factory. The instances are locals of the test
  // bodies, so they are gone before the fixture lets go of the module.
  std::unique_ptr<Module> module;
  std::vector<ClassEntry> effects;
};

TEST_F(Bundle, ExportsTheEntryPointsAndListsDistinctNamedClasses) {
  // bundleEntry and bundleExit belong to macOS, ModuleEntry and ModuleExit to Linux; all of them
  // are required whatever the platform.
  for (const char* name :
       {"GetPluginFactory", "bundleEntry", "bundleExit", "ModuleEntry", "ModuleExit"}) {
    EXPECT_NE(module->symbol(name), nullptr) << name;
  }
  PFactoryInfo info{};
  ASSERT_EQ(module->factory()->getFactoryInfo(&info), kResultOk);
  EXPECT_GT(std::strlen(info.vendor), 0u);
  std::set<std::string> ids;
  for (const ClassEntry& c : hosting::listClasses(module->factory())) {
    EXPECT_FALSE(c.name.empty());
    EXPECT_TRUE(ids.insert(hosting::cidHex(c.cid)).second) << "duplicate class ID " << c.name;
  }
  // Compares the distinct IDs with the factory's own count, so a class that the listing dropped
  // shows up as well as a duplicate.
  EXPECT_EQ(static_cast<int32_t>(ids.size()), module->factory()->countClasses());
}

TEST_F(Bundle, BusesAnswerConsistentlyAndTheirOwnArrangementsAreAccepted) {
  for (const ClassEntry& c : effects) {
    SCOPED_TRACE(c.name);
    auto p = create(c);
    ASSERT_TRUE(p && p->processor() && p->controller());
    // Indexed by bus direction: kInput is 0 and kOutput is 1. The same order is used for the two
    // halves of setBusArrangements below.
    std::vector<SpeakerArrangement> arrangements[2];
    for (BusDirection dir : {kInput, kOutput}) {
      for (int32 i = 0; i < p->component()->getBusCount(kAudio, dir); ++i) {
        BusInfo bus{};
        ASSERT_EQ(p->component()->getBusInfo(kAudio, dir, i, bus), kResultOk);
        EXPECT_GT(bus.channelCount, 0);
        SpeakerArrangement a = 0;
        ASSERT_EQ(p->processor()->getBusArrangement(dir, i, a), kResultOk);
        arrangements[dir].push_back(a);
      }
      BusInfo none{};
      EXPECT_NE(p->component()->getBusInfo(kAudio, dir, 99, none), kResultOk);
    }
    // The class is offered exactly the arrangements it has just reported, so it has no ground to
    // refuse. A direction without buses goes in with a count of 0.
    EXPECT_EQ(
        p->processor()->setBusArrangements(arrangements[0].data(), int32(arrangements[0].size()),
                                           arrangements[1].data(), int32(arrangements[1].size())),
        kResultOk);
    EXPECT_EQ(p->processor()->canProcessSampleSize(kSample32), kResultOk);
  }
}

// Every parameter has a title and a unique ID, and every text it writes reads back as itself.
TEST_F(Bundle, ParametersAreDescribedAndTheirTextsReadBack) {
  for (const ClassEntry& c : effects) {
    SCOPED_TRACE(c.name);
    auto p = create(c);
    ASSERT_TRUE(p && p->controller());
    IEditController* ctl = p->controller();
    std::set<ParamID> ids;
    for (int32 i = 0; i < ctl->getParameterCount(); ++i) {
      ParameterInfo info{};
      ASSERT_EQ(ctl->getParameterInfo(i, info), kResultOk) << i;
      const std::string title = text(info.title);
      SCOPED_TRACE(title);
      EXPECT_FALSE(title.empty());
      EXPECT_TRUE(ids.insert(info.id).second) << "duplicate ID " << info.id;
      EXPECT_GE(info.defaultNormalizedValue, 0.0);
      EXPECT_LE(info.defaultNormalizedValue, 1.0);
      // The instance is new and nothing has been set, so its current value has to be the default,
      // compared exactly.
      EXPECT_EQ(ctl->getParamNormalized(info.id), info.defaultNormalizedValue);
      // Both ends, two inner values and the default. The texts are compared and not the values,
      // because a text may be rounded or name a step: what 0.25 is written as may read back as a
      // nearby value, but that value must give the same text again.
      for (double v : {0.0, 0.25, 0.5, 1.0, info.defaultNormalizedValue}) {
        String128 written{};
        ASSERT_EQ(ctl->getParamStringByValue(info.id, v, written), kResultOk) << v;
        ParamValue back = -1;
        ASSERT_EQ(ctl->getParamValueByString(info.id, written, back), kResultOk) << text(written);
        String128 again{};
        ASSERT_EQ(ctl->getParamStringByValue(info.id, back, again), kResultOk);
        EXPECT_EQ(text(again), text(written)) << v;
      }
      // Values a host may send by mistake are clamped or ignored, never stored as they are.
      ctl->setParamNormalized(info.id, 2.0);
      // The result need not be exactly 1.0, since ignoring the bad value and keeping the old one
      // is also accepted.
      EXPECT_LE(ctl->getParamNormalized(info.id), 1.0);
      // NaN needs a check of its own: every ordered comparison with it is false, so a clamp made
      // of comparisons can let it through.
      ctl->setParamNormalized(info.id, std::nan(""));
      EXPECT_FALSE(std::isnan(ctl->getParamNormalized(info.id)));
    }
    ParameterInfo none{};
    // Indices end at the count minus one, so the count itself is the first index that must be
    // refused.
    EXPECT_NE(ctl->getParameterInfo(ctl->getParameterCount(), none), kResultOk);
  }
}

// Blocks of every awkward length, at several rates, with automation on every parameter at
// offsets inside and beyond the block: the output stays finite and the same input gives the same
// output in a second instance.
TEST_F(Bundle, ProcessesAnyBlockWithAutomationTheSameWayTwice) {
  for (const ClassEntry& c : effects) {
    SCOPED_TRACE(c.name);
    for (double rate : {44100.0, 48000.0, 96000.0}) {
      std::vector<float> first;
      // Each run gets a new instance, so state left from the first cannot affect the second. The
      // first output is kept and the second must equal it sample for sample.
      for (int run = 0; run < 2; ++run) {
        auto p = create(c);
        ASSERT_TRUE(p && p->processor());
        if (!stereo(*p)) GTEST_SKIP() << "the process checks drive one stereo input and output";
        ASSERT_TRUE(start(*p, rate, 512)) << rate;
        // The block holds 512 frames, the maximum announced to start and the largest length used
        // below.
        hosting::ProcessBlock block(512, rate);
        hosting::ParameterChanges changes(64, 8);
        std::vector<float> rendered;
        int64_t frame = 0;
        const std::vector<ParamID> ids = automatable(*p->controller());
        // Full, single-frame, empty and odd lengths follow each other in one instance, 1843 frames
        // in total. The block of 0 frames carries parameter changes but no audio.
        for (int32 n : {512, 1, 0, 511, 7, 512, 300}) {
          for (size_t i = 0; i < ids.size(); ++i) {
            // One point lies mid-block, the other three frames past the end: offsets 256 and 515
            // for 512 frames, 0 and 3 for the empty block. The first parameter gets 0.37 at frame
            // 0 and 0.59 at frame 512, since 512 % 5 is 2; fmod keeps the value below 1.
            changes.add(ids[i], n / 2,
                        std::fmod(0.37 * double(i + 1) + 0.11 * double(frame % 5), 1.0));
            changes.add(ids[i], n + 3, 0.5);
          }
          // frame runs on across blocks, so the sine and cosine continue without a jump where one
          // block ends and the next begins.
          for (int32 i = 0; i < n; ++i, ++frame) {
            block.input(0)[i] = static_cast<float>(std::sin(0.01 * double(frame)));
            block.input(1)[i] = static_cast<float>(std::cos(0.013 * double(frame)));
          }
          ASSERT_EQ(p->processor()->process(block.data(n, &changes)), kResultOk) << n;
          // Points left in the lists would be sent again with the next block, at offsets meant for
          // this one.
          changes.clear();
          for (int32 i = 0; i < n; ++i) {
            for (int ch = 0; ch < 2; ++ch) {
              // frame has already moved on by n, so frame - n + i is the position of this sample
              // in the whole run.
              ASSERT_TRUE(std::isfinite(block.output(ch)[i])) << "frame " << frame - n + i;
              rendered.push_back(block.output(ch)[i]);
            }
          }
        }
        stop(*p);
        if (run == 0)
          first = rendered;
        else
          EXPECT_EQ(rendered, first) << rate;
      }
    }
  }
}

TEST_F(Bundle, RefusesWhatItCannotProcess) {
  for (const ClassEntry& c : effects) {
    SCOPED_TRACE(c.name);
    auto p = create(c);
    ASSERT_TRUE(p && p->processor());
    ASSERT_TRUE(start(*p, 48000, 256));
    ProcessData doubles{};
    doubles.symbolicSampleSize = kSample64;
    EXPECT_NE(p->processor()->process(doubles), kResultOk);
    // The result is left unchecked because either answer is acceptable; what counts is that the
    // call returns although there are 64 frames and no buffers.
    ProcessData empty{};  // no buses at all: nothing to write, nothing to crash on
    empty.numSamples = 64;
    p->processor()->process(empty);
    stop(*p);
    // 48000 * 600 is 28,800,000 samples. The limit also rules out the infinite tail, which VST 3
    // expresses as the largest 32-bit value.
    EXPECT_LE(p->processor()->getTailSamples(), 48000u * 600) << "a tail longer than ten minutes";
  }
}

// A saved state restores every value in a fresh instance; damaged states are refused and change
// nothing.
TEST_F(Bundle, StateRoundTripsAndDamagedStatesChangeNothing) {
  for (const ClassEntry& c : effects) {
    SCOPED_TRACE(c.name);
    auto a = create(c);
    ASSERT_TRUE(a && a->controller());
    std::vector<std::pair<ParamID, double>> set;
    for (int32 i = 0; i < a->controller()->getParameterCount(); ++i) {
      ParameterInfo info{};
      ASSERT_EQ(a->controller()->getParameterInfo(i, info), kResultOk);
      if (info.flags & ParameterInfo::kIsProgramChange) continue;
      // The values cycle through 0.3, 0.4, 0.5, 0.6 and 0.7, so neighbouring parameters differ and
      // a state that mixes them up is noticed.
      ASSERT_EQ(a->controller()->setParamNormalized(info.id, 0.3 + 0.1 * (i % 5)), kResultOk);
      // The value is read back and not taken from what was sent, because a parameter may settle on
      // a nearby step.
      set.emplace_back(info.id, a->controller()->getParamNormalized(info.id));
    }
    Result<std::vector<uint8_t>> saved = a->getState();
    ASSERT_TRUE(saved.ok()) << saved.error().message();

    auto b = create(c);
    ASSERT_TRUE(b);
    // setState returns an error that is true on failure, so false here means the state was
    // accepted.
    ASSERT_FALSE(b->setState(*saved)) << "a state the class saved itself";
    for (const auto& [id, value] : set)
      EXPECT_EQ(b->controller()->getParamNormalized(id), value) << id;
    Result<std::vector<uint8_t>> again = b->getState();
    ASSERT_TRUE(again.ok());
    // Saving again must give the same bytes, which also covers anything in the state that the
    // parameter values do not show.
    EXPECT_EQ(*again, *saved);

    auto fresh = create(c);
    ASSERT_TRUE(fresh);
    // The reference for every refusal below: an instance still at its defaults, so values leaking
    // in from the saved state would change these bytes.
    Result<std::vector<uint8_t>> before = fresh->getState();
    ASSERT_TRUE(before.ok());
    std::vector<std::vector<uint8_t>> damaged = {{}, {'x'}};
    // Cut in half and short of just the last byte. Both cuts and the flip below need a saved state
    // that is not empty, as size() - 1 would wrap at 0.
    for (size_t cut : {saved->size() / 2, saved->size() - 1}) {
      damaged.emplace_back(saved->begin(), saved->begin() + static_cast<std::ptrdiff_t>(cut));
    }
    std::vector<uint8_t> flipped = *saved;
    // The length stays right and only the first byte changes, so this one has to be refused for
    // its content.
    flipped[0] ^= 0xFF;
    damaged.push_back(flipped);
    // The same instance takes all the damaged states in turn, each compared with the one
    // reference, so even a partial change would show.
    for (const std::vector<uint8_t>& bytes : damaged) {
      EXPECT_TRUE(fresh->setState(bytes)) << bytes.size() << " bytes accepted";
      Result<std::vector<uint8_t>> after = fresh->getState();
      ASSERT_TRUE(after.ok());
      EXPECT_EQ(*after, *before) << "a refused state of " << bytes.size()
                                 << " bytes changed the instance";
    }
  }
}

TEST_F(Bundle, TheBlockPathNeitherAllocatesNorFrees) {
  KESTLE_REQUIRE_ALLOCATION_COUNTING();
  for (const ClassEntry& c : effects) {
    SCOPED_TRACE(c.name);
    auto p = create(c);
    ASSERT_TRUE(p && p->processor());
    if (!stereo(*p)) GTEST_SKIP() << "the process checks drive one stereo input and output";
    ASSERT_TRUE(start(*p, 48000, 256));
    hosting::ProcessBlock block(256, 48000);
    hosting::ParameterChanges changes(64, 8);
    const std::vector<ParamID> ids = automatable(*p->controller());
    // Spreads the points over the block and the values over 0, 1/3, 2/3 and 1. Block 7 puts the
    // first parameter's point at 259 % 256 = 3 with value 1, so every offset stays inside the 256
    // frames.
    auto automate = [&](int b) {
      for (size_t i = 0; i < ids.size(); ++i) {
        changes.add(ids[i], (b * 37 + int(i) * 11) % 256, double((b + int(i)) % 4) / 3.0);
      }
    };
    for (int b = 0; b < 4; ++b) {  // the lists reach their working size
      automate(b);
      p->processor()->process(block.data(256, &changes));
      changes.clear();
    }
    // Opened only after creation, start and the warm-up blocks, which may all use the heap. The
    // loop below contains the test's own automate and clear too, so their lists must have stopped
    // growing by now.
    testing::AllocationScope scope;
    for (int b = 0; b < 64; ++b) {
      automate(b);
      EXPECT_EQ(p->processor()->process(block.data(256, &changes)), kResultOk);
      changes.clear();
    }
    // Checked before stop, because deactivating may free what activation allocated.
    KESTLE_EXPECT_NO_HEAP_USE(scope);
    stop(*p);
  }
}

}  // namespace
}  // namespace kestle::conformance
