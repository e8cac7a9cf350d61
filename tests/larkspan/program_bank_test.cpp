/*
 * Checks the bank of three programs behind the controls: switching between programs, saving,
 * loading and the counts of mix writes. The controls hold the active program, and its slot in the
 * bank is brought up to date when the program is left; a save therefore takes the active program
 * from the controls and the others from the bank. Programs are stored in single precision, so
 * values that have been through the bank are compared with widened floats. The last test runs
 * switches and saves on two threads, where a record must show one consistent moment.
 */
#include "plugins/larkspan/program_bank.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstring>
#include <limits>
#include <thread>
#include <vector>

#include "plugins/larkspan/processor.h"
#include "support/io.h"

namespace larkspan {
namespace {

std::vector<uint8_t> save(processor& p) {
  kestle::MemoryWriter w;
  EXPECT_FALSE(p.SaveCustomState(w));
  return w.take();
}

kestle::Error load(processor& p, const std::vector<uint8_t>& bytes) {
  kestle::MemoryReader r(bytes);
  return p.LoadCustomState(r);
}

// Builds the expected record by hand: four magic bytes, the active index, then three programs of
// three values, 4 + 1 + 9 * 4 = 41 bytes. Program p starts at value 3 * p, in the order delay,
// dry, wet.
std::vector<uint8_t> block(uint8_t active, const std::array<float, 9>& values) {
  std::vector<uint8_t> b = {'L', 'K', 'S', '1', active};
  for (float v : values) {
    const uint32_t bits = std::bit_cast<uint32_t>(v);
    // The low byte goes first whatever the machine's own byte order, so 1.0f, with the bits
    // 0x3F800000, is written as 00 00 80 3F.
    for (int i = 0; i < 4; ++i) b.push_back(static_cast<uint8_t>(bits >> (8 * i)));
  }
  return b;
}

std::array<double, 3> live(const processor& p) {
  return {p.controls()[0]->GetNormalized(), p.controls()[1]->GetNormalized(),
          p.controls()[2]->GetNormalized()};
}

// The arguments pass through float before they become double, because 0.1f widened is not equal to
// the double 0.1.
std::array<double, 3> widened(float a, float b, float c) {
  return {a, b, c};
}

TEST(ProgramBank, FactoryProgramList) {
  processor p(false);
  kestle::plugin::FactoryProgramList list = p.FactoryPrograms();
  EXPECT_EQ(list.ID, 0);
  EXPECT_EQ(list.Name, "Factory Programs");
  // Controls take the IDs 0 to 2, so the program parameter has the next free one.
  EXPECT_EQ(list.ParameterID, 3u);
  EXPECT_EQ(list.Names, (std::vector<std::string>{"Init", "Init", "Init"}));
  EXPECT_EQ(list.DefaultIndex, 0);
}

TEST(ProgramBank, SwitchingStoresTheProgramLeftAndLoadsTheOneEntered) {
  processor p(false);
  p.ApplyFactoryProgram(1);
  EXPECT_EQ(live(p), (std::array<double, 3>{0, 0, 0}));
  // A completed switch raises the revision by two, so the three switches in this test end at 6.
  EXPECT_EQ(p.bank()->revision.load(), 2u);
  EXPECT_EQ(p.bank()->active.load(), 1);
  EXPECT_EQ(p.mixWrites(0), 1u);
  EXPECT_EQ(p.mixWrites(1), 1u);

  p.controls()[kDryMix]->SetNormalized(0.3);
  p.ApplyFactoryProgram(0);  // the defaults come back as their 32-bit copies
  EXPECT_EQ(live(p), widened(0.1f, 0.0f, 1.0f));
  p.ApplyFactoryProgram(1);
  EXPECT_EQ(live(p), widened(0.0f, 0.3f, 0.0f));
  EXPECT_EQ(p.bank()->revision.load(), 6u);
  // Recall counts one write per mix control and switch. Setting Dry Mix directly, as above, adds
  // nothing.
  EXPECT_EQ(p.mixWrites(1), 3u);
}

TEST(ProgramBank, CurrentOrOutOfRangeIndicesChangeNothing) {
  for (int32_t index : {0, 3, -1, 1000}) {
    processor p(false);
    p.ApplyFactoryProgram(index);
    EXPECT_EQ(p.bank()->revision.load(), 0u) << index;
    EXPECT_EQ(p.bank()->active.load(), 0) << index;
    EXPECT_EQ(p.mixWrites(0), 0u) << index;
    // The delay must still be the double 0.1. Storing and reloading the program would have left
    // the widened 0.1f instead.
    EXPECT_EQ(live(p), (std::array<double, 3>{0.1, 0, 1})) << index;
  }
}

TEST(ProgramBank, FreshSaveIsMagicActiveZeroLiveDefaultsAndZeros) {
  processor p(false);
  const std::vector<uint8_t> bytes = save(p);
  EXPECT_EQ(bytes.size(), kCustomStateSize);
  EXPECT_EQ(bytes, block(0, {0.1f, 0, 1, 0, 0, 0, 0, 0, 0}));
}

TEST(ProgramBank, SaveTakesTheActiveProgramFromTheLiveControls) {
  processor p(false);
  p.ApplyFactoryProgram(2);
  p.controls()[kDelayLength]->SetNormalized(0.75);
  p.controls()[kWetMix]->SetNormalized(0.5);
  // Program 0 was stored when it was left, so its defaults come from the bank. Program 2 was
  // entered as zeros, and its two changed values exist only in the controls when the save begins.
  EXPECT_EQ(save(p), block(2, {0.1f, 0, 1, 0, 0, 0, 0.75f, 0, 0.5f}));
}

TEST(ProgramBank, LoadSetsTheControlsFromTheActiveSlotAndReplacesTheBank) {
  processor p(false);
  const auto old = p.bank();
  const std::vector<uint8_t> bytes = block(2, {0.5f, 0.25f, 0.125f, 1, 1, 1, 0.2f, 0.4f, 0.6f});
  ASSERT_FALSE(load(p, bytes));
  EXPECT_NE(p.bank(), old);
  EXPECT_EQ(p.bank()->active.load(), 2);
  // The new bank starts counting at zero, so a revision is meaningful only together with the bank
  // it came from.
  EXPECT_EQ(p.bank()->revision.load(), 0u);
  EXPECT_EQ(live(p), widened(0.2f, 0.4f, 0.6f));
  EXPECT_EQ(p.mixWrites(0), 1u);
  EXPECT_EQ(p.mixWrites(1), 1u);
  EXPECT_EQ(save(p), bytes);

  p.ApplyFactoryProgram(0);
  // The inactive programs of the record were taken over too: leaving program 2 brings up the
  // loaded program 0.
  EXPECT_EQ(live(p), widened(0.5f, 0.25f, 0.125f));
}

TEST(ProgramBank, LoadRefusesAnyOtherBlockAndChangesNothing) {
  const std::vector<uint8_t> good = block(1, {0.5f, 0.5f, 0.5f, 0.1f, 0.2f, 0.3f, 0, 0, 0});
  auto with = [&](auto change) {
    std::vector<uint8_t> b = good;
    change(b);
    return b;
  };
  // The slot counts through all nine values, and program 1, values 3 to 5, is active. The cases at
  // 0, 2 and 8 show that a bad value in an inactive program also refuses the whole record.
  auto withValue = [&](int slot, float v) {
    std::array<float, 9> values = {0.5f, 0.5f, 0.5f, 0.1f, 0.2f, 0.3f, 0, 0, 0};
    values[slot] = v;
    return block(1, values);
  };
  struct Case {
    const char* what;
    std::vector<uint8_t> bytes;
  } cases[] = {
      {"empty", {}},
      {"40 bytes", with([](auto& b) { b.pop_back(); })},
      {"42 bytes", with([](auto& b) { b.push_back(0); })},
      {"100 bytes", with([](auto& b) { b.resize(100); })},
      {"magic", with([](auto& b) { b[3] = '2'; })},
      {"active 3", with([](auto& b) { b[4] = 3; })},
      {"active 255", with([](auto& b) { b[4] = 255; })},
      {"above one", withValue(8, 1.0000001f)},
      {"NaN", withValue(0, std::numeric_limits<float>::quiet_NaN())},
      {"negative", withValue(4, -1e-45f)},
      {"infinity", withValue(2, std::numeric_limits<float>::infinity())},
  };
  for (const Case& c : cases) {
    processor p(false);
    // A value other than the default makes an unwanted reset of the controls visible too.
    p.controls()[kDryMix]->SetNormalized(0.7);
    const auto bank = p.bank();
    const auto before = live(p);
    EXPECT_TRUE(load(p, c.bytes) == errInvalidState) << c.what;
    EXPECT_EQ(errInvalidState.message(), "Quillon: invalid program state");
    EXPECT_EQ(p.bank(), bank) << c.what;
    EXPECT_EQ(live(p), before) << c.what;
    EXPECT_EQ(p.mixWrites(0), 0u) << c.what;
  }
  processor p(false);
  EXPECT_FALSE(load(p, withValue(0, -0.0f)));  // -0 lies within [0, 1]
}

// A reader that hands out one byte per call, or fails after some bytes.
class trickleReader final : public kestle::ByteReader {
 public:
  // A failAt beyond the data, such as SIZE_MAX, is never reached, so the reader then ends
  // normally.
  trickleReader(std::vector<uint8_t> data, size_t failAt, kestle::Error failure)
      : data_(std::move(data)), failAt_(failAt), failure_(std::move(failure)) {}
  kestle::Result<size_t> read(std::span<uint8_t> buffer) override {
    // The failure is tested before the end of the data, so it also wins when both fall on the same
    // position.
    if (pos_ == failAt_) return failure_;
    if (pos_ == data_.size()) return kestle::ErrEOF;
    // One byte is returned however large the buffer is, so the caller has to keep reading until it
    // has the whole record. The buffer must hold at least one byte.
    buffer[0] = data_[pos_++];
    return size_t{1};
  }

 private:
  std::vector<uint8_t> data_;
  size_t pos_ = 0, failAt_;
  kestle::Error failure_;
};

// Refuses what it is given with a fixed error, but notes the number of calls and the size of the
// last write.
class failingWriter final : public kestle::ByteWriter {
 public:
  explicit failingWriter(kestle::Error e) : e_(std::move(e)) {}
  kestle::Error write(std::span<const uint8_t> bytes) override {
    ++calls;
    size = bytes.size();
    return e_;
  }
  int calls = 0;
  size_t size = 0;

 private:
  kestle::Error e_;
};

TEST(ProgramBank, StreamsArePassedThroughAsTheyAnswer) {
  const std::vector<uint8_t> good = block(0, {0.5f, 0.5f, 0.5f, 0, 0, 0, 0, 0, 0});
  processor p(false);
  trickleReader trickle(good, SIZE_MAX, {});
  EXPECT_FALSE(p.LoadCustomState(trickle));
  EXPECT_EQ(live(p), widened(0.5f, 0.5f, 0.5f));

  const kestle::Error broken = kestle::Error::New("stream broke");
  // Ten bytes cover the magic, the active index, one value and a quarter of the next, so the
  // stream fails in the middle of the record. Its own error must come back, not errInvalidState.
  trickleReader failing(good, 10, broken);
  EXPECT_TRUE(p.LoadCustomState(failing) == broken);

  failingWriter writer(broken);
  EXPECT_TRUE(p.SaveCustomState(writer) == broken);
  EXPECT_EQ(writer.calls, 1);
  // The record is handed over whole in a single write, and a failed write is not tried again.
  EXPECT_EQ(writer.size, kCustomStateSize);
}

TEST(ProgramBank, MixWritesCountOnlyMixControlsOfTheEditorClass) {
  struct Case {
    bool headless;
    uint32_t id;
    uint64_t dry, wet;
  } cases[] = {{false, 0, 0, 0}, {false, 1, 1, 0}, {false, 2, 0, 1},
               {false, 3, 0, 0}, {true, 1, 0, 0},  {true, 2, 0, 0}};
  for (const Case& c : cases) {
    processor p(c.headless);
    // Two notifications arrive per case, one from the controller and one from automation, hence
    // the factor of two in the expectations.
    p.ControllerParameterChanged(c.id, 0.5);
    p.AutomationParameterChanged(c.id, 0.5);
    EXPECT_EQ(p.mixWrites(0), 2 * c.dry) << c.headless << " " << c.id;
    EXPECT_EQ(p.mixWrites(1), 2 * c.wet) << c.headless << " " << c.id;
  }
  processor headless(true);
  headless.ApplyFactoryProgram(1);  // recall counts even without an editor
  EXPECT_EQ(headless.mixWrites(0), 1u);
  EXPECT_EQ(headless.mixWrites(1), 1u);
}

// Program changes on one thread, saves on another: a saved record never mixes two programs.
TEST(ProgramBank, SaveNeverMixesProgramsDuringAChange) {
  processor p(false);
  p.controls()[0]->SetNormalized(0.125);
  p.controls()[1]->SetNormalized(0.25);
  p.controls()[2]->SetNormalized(0.375);
  // This switch stores the first three values as program 0. All six values are exact in single
  // precision, so repeated switching does not alter them.
  p.ApplyFactoryProgram(1);
  p.controls()[0]->SetNormalized(0.625);
  p.controls()[1]->SetNormalized(0.75);
  p.controls()[2]->SetNormalized(0.875);
  const std::vector<uint8_t> asProgram1 =
      block(1, {0.125f, 0.25f, 0.375f, 0.625f, 0.75f, 0.875f, 0, 0, 0});
  std::vector<uint8_t> asProgram0 = asProgram1;
  // Switching only moves the values between controls and bank, so the two valid records differ in
  // the active index alone, byte 4.
  asProgram0[4] = 0;

  std::atomic<bool> stop{false};
  // The switcher yields between changes: a save retries while a change is written, and a
  // switcher that never lets go could keep it retrying for minutes on a loaded machine.
  std::thread switcher([&] {
    for (int i = 0; !stop.load(); ++i) {
      // Program 1 is active at the start, so beginning with index 0 makes each call a real change.
      p.ApplyFactoryProgram(i % 2);
      std::this_thread::yield();
    }
  });
  for (int i = 0; i < 100000; ++i) {
    const std::vector<uint8_t> bytes = save(p);
    if (bytes != asProgram0 && bytes != asProgram1) {
      ADD_FAILURE() << "mixed record at save " << i;
      // Leaving the loop rather than the test lets the thread be stopped and joined; destroying a
      // thread that is still joinable would end the process.
      break;
    }
  }
  stop.store(true);
  switcher.join();
}

}  // namespace
}  // namespace larkspan
