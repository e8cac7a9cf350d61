/*
 * Checks the exact bytes Manager::Save produces and the error it returns when a write, the custom
 * save function or the registry fails. Expected streams are assembled by hand with Stream, so the
 * layout is tested independently of Load. FailingWriter counts write calls, which ties the failure
 * test to Save making one write per field, in a fixed order.
 */
#include <gtest/gtest.h>

#include <bit>
#include <cstring>

#include "framework/state/manager.h"
#include "state_fixture.h"

namespace kestle::state {
namespace {

using testing::EffectLikeRegistry;
using testing::Stream;

// Fails the n-th write (counting from 0) and keeps what was written before it.
class FailingWriter final : public ByteWriter {
 public:
  // A negative failAt matches no call, since calls_ starts at 0 and counts up, so such a writer
  // only records.
  FailingWriter(int failAt, Error err) : failAt_(failAt), err_(std::move(err)) {}
  Error write(std::span<const uint8_t> bytes) override {
    // The count moves on for the failing call as well, so later writes succeed. A Save that
    // ignored the failure would return no error and be caught.
    if (calls_++ == failAt_) return err_;
    written.insert(written.end(), bytes.begin(), bytes.end());
    return {};
  }
  std::vector<uint8_t> written;

 private:
  int failAt_;
  int calls_ = 0;
  Error err_;
};

// Five leading bytes and 36 counting ones make the 41 bytes that the length field must state.
std::vector<uint8_t> block41() {
  std::vector<uint8_t> b = {'L', 'K', 'S', '1', 0};
  for (uint8_t i = 0; i < 36; ++i) b.push_back(i);
  return b;
}

TEST(Save, EffectStreamIs115BytesWithEntriesMarkerLengthAndBlock) {
  EffectLikeRegistry fx;
  fx.set({0.25, -0.0, 1.0, 0.5});
  Manager m = NewManager(fx.registry.get());
  m.SetCustomSaveFunc([](ByteWriter& w) { return w.write(block41()); });
  MemoryWriter out;
  ASSERT_FALSE(m.Save(out));

  Stream want;
  want.header(2, 4).entry(0, 0.25).entry(1, -0.0).entry(2, 1.0).entry(3, 0.5).u32(1).u64(41);
  const std::vector<uint8_t> block = block41();
  want.bytes.insert(want.bytes.end(), block.begin(), block.end());
  // 14 for the header, 4 * 12 for the entries, 4 for the marker, 8 for the length and 41 for the
  // block.
  EXPECT_EQ(out.bytes().size(), 115u);
  EXPECT_EQ(out.bytes(), want.bytes);  // -0.0 keeps its sign bit: the stored pattern is written
}

TEST(Save, WithoutCustomSaveEndsWithMarkerZero) {
  EffectLikeRegistry fx;
  MemoryWriter out;
  ASSERT_FALSE(NewManager(fx.registry.get()).Save(out));
  Stream want;
  // The fixture's defaults in normalized form: 100 in a range of 0 to 1000 is 0.1.
  want.header(2, 4).entry(0, 0.1).entry(1, 0).entry(2, 1).entry(3, 0).u32(0);
  EXPECT_EQ(out.bytes(), want.bytes);
  EXPECT_EQ(out.bytes().size(), 14u + 12 * 4 + 4);
}

TEST(Save, EveryWriteFailureIsWrappedWithItsField) {
  const Error diskFull = Error::New("disk full");
  // Writes in order: magic, version, count, then id and value per parameter, marker, length,
  // block.
  struct Case {
    // Index of the failing write. Parameter i has its ID at 3 + 2 * i and its value one later, so
    // parameter 3 fails at 9 and 10. Splitting or merging writes in Save would shift these
    // numbers.
    int failAt;
    const char* message;
  } cases[] = {
      {0, "write state header: disk full"},         {1, "write state version: disk full"},
      {2, "write parameter count: disk full"},      {3, "write parameter 0 id: disk full"},
      {4, "write parameter 0 value: disk full"},    {9, "write parameter 3 id: disk full"},
      {10, "write parameter 3 value: disk full"},   {11, "write custom state marker: disk full"},
      {12, "write custom state length: disk full"}, {13, "write custom state: disk full"},
  };
  EffectLikeRegistry fx;
  for (const Case& c : cases) {
    Manager m = NewManager(fx.registry.get());
    m.SetCustomSaveFunc([](ByteWriter& w) { return w.write(block41()); });
    FailingWriter w(c.failAt, diskFull);
    Error err = m.Save(w);
    EXPECT_EQ(err.message(), c.message);
    EXPECT_TRUE(is(err, diskFull)) << c.message;
  }
  // Without a custom save the marker is the twelfth write too.
  FailingWriter w(11, diskFull);
  EXPECT_EQ(NewManager(fx.registry.get()).Save(w).message(),
            "write custom state marker: disk full");
}

TEST(Save, CustomSaveFailureWritesNothingOfTheBlock) {
  EffectLikeRegistry fx;
  const Error refused = Error::New("bank busy");
  Manager m = NewManager(fx.registry.get());
  m.SetCustomSaveFunc([&](ByteWriter& w) {
    // This write succeeds and the function fails afterwards, so the test covers data that was
    // already produced and must be dropped.
    EXPECT_FALSE(w.write(block41()));  // goes to the in-memory buffer, not the stream
    return refused;
  });
  FailingWriter w(-1, Error());
  Error err = m.Save(w);
  EXPECT_EQ(err.message(), "save custom state: bank busy");
  EXPECT_TRUE(is(err, refused));
  // The custom save runs before the marker is written, so its failure leaves a stream that ends
  // after the entries.
  EXPECT_EQ(w.written.size(), 14u + 12 * 4);  // header and entries, no marker
}

TEST(Manager, NilRegistry) {
  Manager m = NewManager(nullptr);
  MemoryWriter out;
  EXPECT_TRUE(m.Save(out) == ErrNilRegistry);
  MemoryReader in(out.bytes());
  // The missing registry must be the error here, not a complaint about the stream's contents.
  EXPECT_TRUE(m.Load(in) == ErrNilRegistry);
  EXPECT_EQ(ErrNilRegistry.message(), "state manager requires a parameter registry");
}

}  // namespace
}  // namespace kestle::state
