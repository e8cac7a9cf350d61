/*
 * Runs Manager::Load over hand-built streams, plus one produced by Save, and compares the returned
 * error, the parameter values and often the bytes left in the reader. A stream is a 14-byte header
 * (magic, version, count), 12-byte entries, a four-byte marker and, when the marker is not zero,
 * custom data. Version 2 puts a 64-bit length before that data, while version 1 lets it run to the
 * end. The tests pin the order inside Load: everything is read first, the custom loader runs next,
 * and the entries are applied last. A failure on the way therefore leaves the parameters alone.
 */
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <limits>

#include "framework/state/manager.h"
#include "state_fixture.h"

namespace kestle::state {
namespace {

using testing::EffectLikeRegistry;
using testing::Stream;

// Differs from the fixture's defaults (0.1, 0, 1, 0) in each position, so an entry that was not
// applied shows up in the comparison.
const std::vector<double> kChanged = {0.7, 0.6, 0.5, 1.0};

// A stream of the effect's shape whose entries carry kChanged.
Stream entries(uint32_t version) {
  // Stops before the marker, at 14 + 4 * 12 = 62 bytes, so that each test can append its own
  // ending.
  Stream s;
  s.header(version, 4);
  for (uint32_t id = 0; id < 4; ++id) s.entry(id, kChanged[id]);
  return s;
}

// Hands out one byte per call, as a host stream may; fails with err once data runs out when
// err is set.
class TrickleReader final : public ByteReader {
 public:
  explicit TrickleReader(std::vector<uint8_t> data, Error err = ErrEOF)
      : data_(std::move(data)), err_(std::move(err)) {}
  Result<size_t> read(std::span<uint8_t> buffer) override {
    // Answered before the end check, so a zero-length read gives 0 bytes and not err_, even when
    // the data has run out.
    if (buffer.empty()) return size_t{0};
    if (pos_ >= data_.size()) return err_;
    // However large the buffer is, one byte comes back, so a caller that takes a single read for a
    // whole field fails here.
    buffer[0] = data_[pos_++];
    return size_t{1};
  }

 private:
  std::vector<uint8_t> data_;
  Error err_;
  size_t pos_ = 0;
};

TEST(Load, RoundTripRestoresEveryValueBitForBit) {
  EffectLikeRegistry fx;
  // These need the full 64 bits: the second is tiny and the third is the largest double below 1,
  // which a float would round to 1.
  fx.set({0.123456789012345, 1e-300, std::nextafter(1.0, 0.0), 0.5});
  // Read back from the registry rather than repeated as literals, so the comparison covers the
  // save and load alone and not what SetNormalized made of the inputs.
  const std::vector<double> saved = fx.values();
  std::vector<uint8_t> custom;
  Manager m = NewManager(fx.registry.get());
  m.SetCustomSaveFunc([](ByteWriter& w) {
    const uint8_t b[] = {'L', 'K', 'S', '1', 2};
    return w.write(b);
  });
  m.SetCustomLoadFunc([&](ByteReader& r) {
    custom.resize(5);
    return readFull(r, custom);
  });
  MemoryWriter out;
  ASSERT_FALSE(m.Save(out));
  // Without this reset a Load that applied nothing would still pass.
  fx.set({0, 0, 0, 0});
  TrickleReader in(out.bytes());
  ASSERT_FALSE(m.Load(in));
  for (size_t i = 0; i < saved.size(); ++i) {
    // Compares bit patterns because == on doubles takes 0.0 and -0.0 as equal.
    EXPECT_EQ(std::bit_cast<uint64_t>(fx.values()[i]), std::bit_cast<uint64_t>(saved[i]));
  }
  EXPECT_EQ(custom, (std::vector<uint8_t>{'L', 'K', 'S', '1', 2}));
}

TEST(Load, MalformedStreamsFailWithTheirMessageAndChangeNothing) {
  Stream noLength = entries(2).u32(1);
  // A field with no bytes at all gives EOF, one that stops partway gives unexpected EOF. For
  // example, entry(2, 0.5).cut(5) keeps the ID and 3 of the value's 8 bytes, so the value is
  // reported as cut. The length 67108865 is one above the limit, and it is refused for its size
  // although no block follows.
  struct Case {
    const char* name;
    Stream stream;
    const char* message;
    Error cause;
  } cases[] = {
      {"empty", Stream(), "read state header: EOF", ErrEOF},
      {"5 bytes", Stream().raw("KESTL"), "read state header: unexpected EOF", ErrUnexpectedEOF},
      {"bad magic", Stream().raw("KESTLF").u32(2).u32(0).u32(0),
       "invalid state format: bad magic header", ErrInvalidFormat},
      {"no version", Stream().raw("KESTLE"), "read state version: EOF", ErrEOF},
      {"short version", Stream().raw("KESTLE").u32(2).cut(2), "read state version: unexpected EOF",
       ErrUnexpectedEOF},
      {"version 0", Stream().header(0, 0).u32(0), "unsupported state version: 0 (supported: 1..2)",
       ErrUnsupportedVersion},
      {"version 3", Stream().header(3, 0).u32(0), "unsupported state version: 3 (supported: 1..2)",
       ErrUnsupportedVersion},
      {"no count", Stream().raw("KESTLE").u32(2), "read parameter count: EOF", ErrEOF},
      {"count -1", Stream().header(2, -1), "invalid state format: negative parameter count -1",
       ErrInvalidFormat},
      {"missing entry", Stream().header(2, 5).entry(0, 0.7), "read parameter id: EOF", ErrEOF},
      {"short id", Stream().header(2, 1).u32(2).cut(1), "read parameter id: unexpected EOF",
       ErrUnexpectedEOF},
      {"short value", Stream().header(2, 1).entry(2, 0.5).cut(5),
       "read parameter 2 value: unexpected EOF", ErrUnexpectedEOF},
      {"no marker", entries(2), "read custom state marker: EOF", ErrEOF},
      {"no marker v1", entries(1), "read custom state marker: EOF", ErrEOF},
      {"short marker", entries(2).u32(0).cut(1), "read custom state marker: unexpected EOF",
       ErrUnexpectedEOF},
      {"no length", noLength, "read custom state length: EOF", ErrEOF},
      {"length above limit", entries(2).u32(1).u64(67108865),
       "invalid state format: custom state length 67108865 exceeds limit 67108864",
       ErrInvalidFormat},
      {"huge length", entries(2).u32(1).u64(~uint64_t{0}),
       "invalid state format: custom state length 18446744073709551615 exceeds limit 67108864",
       ErrInvalidFormat},
      {"block cut inside", entries(2).u32(1).u64(50).raw("LKS1"),
       "read custom state: unexpected EOF", ErrUnexpectedEOF},
      {"block missing", entries(2).u32(1).u64(50), "read custom state: EOF", ErrEOF},
  };
  for (Case& c : cases) {
    // Built anew for each case, so a value changed by one stream cannot leak into the next
    // comparison.
    EffectLikeRegistry fx;
    const std::vector<double> before = fx.values();
    bool loaderRan = false;
    Manager m = NewManager(fx.registry.get());
    // Must not be called, even for the block that declares 50 bytes and holds 4: the whole block
    // has to be there before the loader runs.
    m.SetCustomLoadFunc([&](ByteReader&) {
      loaderRan = true;
      return Error();
    });
    MemoryReader in(c.stream.bytes);
    Error err = m.Load(in);
    EXPECT_EQ(err.message(), c.message) << c.name;
    EXPECT_TRUE(is(err, c.cause)) << c.name;
    EXPECT_EQ(fx.values(), before) << c.name;
    EXPECT_FALSE(loaderRan) << c.name;
  }
}

TEST(Load, ReaderFailuresAreWrappedAsTheyCame) {
  const Error broken = Error::New("vst3: stream read failed with tresult 0x00000001");
  Stream s = entries(2);
  // The cut points fall before the magic, 2 bytes into the version (6 + 2), 2 bytes into the first
  // value (14 + 4 + 2) and right after the last entry, where the marker read fails. In that last
  // case all four values were read, and still none may be applied.
  for (size_t keep : {size_t{0}, size_t{8}, size_t{20}, s.bytes.size()}) {
    EffectLikeRegistry fx;
    TrickleReader in(std::vector<uint8_t>(s.bytes.begin(), s.bytes.begin() + keep), broken);
    Error err = NewManager(fx.registry.get()).Load(in);
    EXPECT_TRUE(is(err, broken)) << keep << ": " << err.message();
    EXPECT_EQ(fx.values(), EffectLikeRegistry().values());
  }
}

TEST(Load, EntriesApplyBySetNormalizedAndUnknownIdsAreSkipped) {
  EffectLikeRegistry fx;
  // A start value that is no parameter's default, so an untouched parameter can be told from one
  // that was reset.
  fx.set({0.3, 0.3, 0.3, 0.3});
  Stream s;
  // The count covers the unknown ID and the repeated one. 1.5 is clamped to 1.0, NaN leaves ID 1
  // at 0.3, and -2 is overwritten by the later 0.4.
  s.header(2, 5)
      .entry(77, 0.9)
      .entry(0, 1.5)
      .entry(1, std::numeric_limits<double>::quiet_NaN())
      .entry(2, -2)
      .entry(2, 0.4)  // a later entry of the same ID wins
      .u32(0);
  MemoryReader in(s.bytes);
  EXPECT_FALSE(NewManager(fx.registry.get()).Load(in));
  EXPECT_EQ(fx.values(), (std::vector<double>{1.0, 0.3, 0.4, 0.3}));  // ID 3 not mentioned
}

TEST(Load, CustomLoaderRunsFirstAndTheEntriesWin) {
  EffectLikeRegistry fx;
  std::vector<double> seenByLoader;
  Manager m = NewManager(fx.registry.get());
  m.SetCustomLoadFunc([&](ByteReader& r) {
    // Taken before the loader changes anything. Had the entries been applied first, this would
    // hold kChanged instead of the defaults.
    seenByLoader = fx.values();
    fx.set({0.9, 0.9, 0.9, 0.9});  // as a program bank recall does
    uint8_t b[4];
    return readFull(r, b);
  });
  Stream s = entries(2).u32(1).u64(4).raw("LKS1");
  MemoryReader in(s.bytes);
  ASSERT_FALSE(m.Load(in));
  EXPECT_EQ(seenByLoader, EffectLikeRegistry().values());
  EXPECT_EQ(fx.values(), kChanged);
}

TEST(Load, FailingLoaderChangesNoParameter) {
  EffectLikeRegistry fx;
  const Error invalid = Error::New("Quillon: invalid program state");
  Manager m = NewManager(fx.registry.get());
  // Reads nothing and fails, so the four valid entries already read must be dropped.
  m.SetCustomLoadFunc([&](ByteReader&) { return invalid; });
  Stream s = entries(2).u32(1).u64(3).raw("abc");
  MemoryReader in(s.bytes);
  Error err = m.Load(in);
  EXPECT_EQ(err.message(), "load custom state: Quillon: invalid program state");
  EXPECT_TRUE(is(err, invalid));
  EXPECT_EQ(fx.values(), EffectLikeRegistry().values());
}

TEST(Load, LoaderSeesOnlyItsBlockAndWhatItLeavesIsDiscarded) {
  EffectLikeRegistry fx;
  std::vector<uint8_t> got;
  Manager m = NewManager(fx.registry.get());
  m.SetCustomLoadFunc([&](ByteReader& r) {
    // Reads everything it is given, which must stop at the block's end.
    uint8_t b[64];
    for (;;) {
      Result<size_t> n = r.read(b);
      // The end of the block arrives as ErrEOF, which is the normal way out of this loop and so
      // becomes success. Other errors are passed on.
      if (!n.ok()) return is(n.error(), ErrEOF) ? Error() : n.error();
      got.insert(got.end(), b, b + *n);
    }
  });
  Stream s = entries(2).u32(7).u64(5).raw("hello").raw("TRAILER");  // any non-zero marker
  MemoryReader in(s.bytes);
  ASSERT_FALSE(m.Load(in));
  EXPECT_EQ(std::string(got.begin(), got.end()), "hello");
  EXPECT_EQ(in.remaining(), 7u);  // bytes after the block are never read

  // A loader that reads only part of its block does not fail the load.
  got.clear();
  m.SetCustomLoadFunc([&](ByteReader& r) {
    uint8_t b[2];
    return readFull(r, b);
  });
  MemoryReader again(s.bytes);
  EXPECT_FALSE(m.Load(again));
  // The loader took 2 of the 5 bytes, yet the same 7 remain: Load itself consumes the unread rest
  // of the block.
  EXPECT_EQ(again.remaining(), 7u);
}

TEST(Load, Version1HandsTheRestOfTheStreamToTheLoader) {
  EffectLikeRegistry fx;
  std::vector<uint8_t> got;
  Manager m = NewManager(fx.registry.get());
  // With no length to bound the data, the loader reads until the reader reports an error. The
  // 3-byte buffer makes it take the 27 bytes in several reads.
  m.SetCustomLoadFunc([&](ByteReader& r) {
    uint8_t b[3];
    for (;;) {
      Result<size_t> n = r.read(b);
      if (!n.ok()) return Error();
      got.insert(got.end(), b, b + *n);
    }
  });
  Stream s = entries(1).u32(1).raw("everything after the marker");
  MemoryReader in(s.bytes);
  ASSERT_FALSE(m.Load(in));
  EXPECT_EQ(std::string(got.begin(), got.end()), "everything after the marker");
  EXPECT_EQ(fx.values(), kChanged);
}

// ErrNoCustomLoader is a report and not a rollback: the entries are applied all the same. An empty
// block counts as custom data too, since the marker decides and not the length. The trailing "zz"
// shows that version 2 skips exactly the declared length, while version 1 drains the stream.
TEST(Load, CustomDataWithoutLoaderIsConsumedEntriesAppliedAndReported) {
  struct Case {
    const char* name;
    Stream stream;
    size_t left;  // bytes the load must not read
  } cases[] = {
      {"v2", entries(2).u32(1).u64(41).raw(std::string(41, 'x')).raw("zz"), 2},
      {"v2 empty block", entries(2).u32(1).u64(0).raw("zz"), 2},
      {"v1", entries(1).u32(1).raw(std::string(5000, 'y')), 0},
  };
  for (Case& c : cases) {
    EffectLikeRegistry fx;
    MemoryReader in(c.stream.bytes);
    Error err = NewManager(fx.registry.get()).Load(in);
    EXPECT_TRUE(err == ErrNoCustomLoader) << c.name << ": " << err.message();
    EXPECT_EQ(fx.values(), kChanged) << c.name;
    EXPECT_EQ(in.remaining(), c.left) << c.name;
  }
  EXPECT_EQ(ErrNoCustomLoader.message(),
            "state contains custom data but no custom load function is registered");
}

// Unlike a complete block without a loader, a short one is a real failure, so no entry is applied.
// Having 4096 of 5000 bytes is still an unexpected EOF; plain EOF needs a block with no bytes at
// all.
TEST(Load, ShortCustomDataWithoutLoaderFailsAndChangesNothing) {
  struct Case {
    Stream stream;
    const char* message;
  } cases[] = {
      {entries(2).u32(1).u64(41).raw("LKS1"), "skip custom state: unexpected EOF"},
      {entries(2).u32(1).u64(5000), "skip custom state: EOF"},
      {entries(2).u32(1).u64(5000).raw(std::string(4096, 'q')),
       "skip custom state: unexpected EOF"},
  };
  for (Case& c : cases) {
    EffectLikeRegistry fx;
    MemoryReader in(c.stream.bytes);
    EXPECT_EQ(NewManager(fx.registry.get()).Load(in).message(), c.message);
    EXPECT_EQ(fx.values(), EffectLikeRegistry().values());
  }
}

// Marker zero means no custom data, so the missing loader is not reported and reading stops there,
// leaving all 26 trailing bytes.
TEST(Load, MarkerZeroIgnoresTrailingBytes) {
  EffectLikeRegistry fx;
  Stream s = entries(2).u32(0).raw("garbage that is never read");
  MemoryReader in(s.bytes);
  EXPECT_FALSE(NewManager(fx.registry.get()).Load(in));
  EXPECT_EQ(fx.values(), kChanged);
  EXPECT_EQ(in.remaining(), 26u);
}

}  // namespace
}  // namespace kestle::state
