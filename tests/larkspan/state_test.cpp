// The effect's custom block inside the framework's state stream, as the component saves and
// loads it.
#include <gtest/gtest.h>

#include <bit>
#include <cstring>

#include "framework/param/builder.h"
#include "framework/state/manager.h"
#include "plugins/larkspan/processor.h"
#include "support/io.h"

namespace larkspan {
namespace {

// The processor's registry with the program parameter the framework adds behind the controls.
std::unique_ptr<processor> withProgramParameter() {
  auto p = std::make_unique<processor>(false);
  std::vector<kestle::param::ChoiceOption> options;
  for (int i = 0; i < 3; ++i) options.push_back({static_cast<double>(i), "Init", {}});
  EXPECT_FALSE(p->GetParameters()->Add({kestle::param::Choice(3, "Program", options)
                                            .AddFlags(kestle::param::kIsProgramChange)
                                            .Build()}));
  return p;
}

// Both callbacks hold p by reference, so the manager must not outlive the processor; the two
// helpers below build one per call and drop it at once.
kestle::state::Manager managerOf(processor& p) {
  kestle::state::Manager m = kestle::state::NewManager(p.GetParameters().get());
  m.SetCustomSaveFunc([&p](kestle::ByteWriter& w) { return p.SaveCustomState(w); });
  m.SetCustomLoadFunc([&p](kestle::ByteReader& r) { return p.LoadCustomState(r); });
  return m;
}

std::vector<uint8_t> saveState(processor& p) {
  kestle::MemoryWriter w;
  EXPECT_FALSE(managerOf(p).Save(w));
  return w.take();
}

kestle::Error loadState(processor& p, const std::vector<uint8_t>& bytes) {
  kestle::MemoryReader r(bytes);
  return managerOf(p).Load(r);
}

TEST(State, FreshInstanceStreamIs115BytesWithTheBlockAtTheEnd) {
  auto p = withProgramParameter();
  const std::vector<uint8_t> bytes = saveState(*p);
  // The block starts at 74 and is 41 bytes long, so it ends at 74 + 41 = 115, the end of the
  // stream. A wrong size stops the test here, before the fixed offsets below are read.
  ASSERT_EQ(bytes.size(), 115u);
  EXPECT_EQ(bytes[62], 1);   // custom marker
  EXPECT_EQ(bytes[66], 41);  // custom length
  EXPECT_EQ(std::memcmp(bytes.data() + 74, "LKS1", 4), 0);
  EXPECT_EQ(bytes[78], 0);  // active program
}

TEST(State, RoundTripRestoresControlsBitForBitAndTheBank) {
  auto a = withProgramParameter();
  a->ApplyFactoryProgram(2);
  // Set after the program is applied, so these are the values saved, whatever the program put
  // there. 0.123456789 has no exact single-precision form, so a trip through float would change
  // its bits.
  a->controls()[kDelayLength]->SetNormalized(0.123456789);
  a->controls()[kWetMix]->SetNormalized(0.3);
  const std::vector<uint8_t> bytes = saveState(*a);

  auto b = withProgramParameter();
  ASSERT_FALSE(loadState(*b, bytes));
  for (int j = 0; j < kControlCount; ++j) {
    EXPECT_EQ(std::bit_cast<uint64_t>(b->controls()[j]->GetNormalized()),
              std::bit_cast<uint64_t>(a->controls()[j]->GetNormalized()))
        << j;
  }
  EXPECT_EQ(b->bank()->active.load(), 2);
  // Saving the restored instance again covers what the checks above leave out, such as the rest of
  // the bank: a saved field lost in loading would change the bytes.
  EXPECT_EQ(saveState(*b), bytes);
}

TEST(State, RefusedBlockFailsTheLoadAndChangesNothing) {
  auto a = withProgramParameter();
  a->controls()[kDryMix]->SetNormalized(0.9);
  std::vector<uint8_t> bytes = saveState(*a);
  bytes[78] = 3;  // active program out of range

  auto b = withProgramParameter();
  const auto bank = b->bank();
  kestle::Error err = loadState(*b, bytes);
  EXPECT_EQ(err.message(), "load custom state: Quillon: invalid program state");
  EXPECT_TRUE(kestle::is(err, errInvalidState));
  // The stream holds 0.9 for this control, so the 0 of a fresh instance shows that the refused
  // block also kept the control values from being applied.
  EXPECT_EQ(b->controls()[kDryMix]->GetNormalized(), 0);
  EXPECT_EQ(b->bank(), bank);
}

}  // namespace
}  // namespace larkspan
