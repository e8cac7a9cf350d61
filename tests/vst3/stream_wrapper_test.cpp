// The stream wrapper against host streams that behave and streams that do not.
#include "vst3/stream_wrapper.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <limits>
#include <numeric>

#include "hosting/host_object.h"
#include "hosting/memory_stream.h"
#include "vst3/errors.h"

namespace kestle::vst3 {
namespace {

using hosting::MemoryStream;
using hosting::Ref;

// The values wrap after 255, so counting(300) ends in 40, 41, 42, 43: byte i holds i modulo 256.
std::vector<uint8_t> counting(size_t n) {
  std::vector<uint8_t> bytes(n);
  std::iota(bytes.begin(), bytes.end(), uint8_t{0});
  return bytes;
}

Ref<MemoryStream> streamOf(std::vector<uint8_t> bytes) {
  return Ref<MemoryStream>::adopt(new MemoryStream(std::move(bytes)));
}

TEST(StreamWrapper, EveryOperationWithoutStreamIsNilStream) {
  StreamWrapper w(nullptr);
  // The buffer is not empty on purpose: an empty one succeeds without reaching a host, and that
  // shortcut must not stand in for the missing-stream answer.
  uint8_t buffer[4];
  EXPECT_EQ(w.Read(buffer).error, ErrNilStream);
  EXPECT_EQ(w.Write(buffer).error, ErrNilStream);
  EXPECT_EQ(w.Seek(0, 0).error(), ErrNilStream);
  EXPECT_EQ(w.Tell().error(), ErrNilStream);
  EXPECT_EQ(w.ReadAll().error(), ErrNilStream);
}

TEST(StreamWrapper, FailedHostCallsCarryTheHostCode) {
  auto s = streamOf(counting(8));
  // Each operation fails with a code of its own, so a message can only match if the wrapper passed
  // on the result of that very call. kNoInterface is -1 here and shows that the code is printed as
  // 32 unsigned bits, 0xFFFFFFFF.
  s->faults.readResult = Steinberg::kResultFalse;
  s->faults.writeResult = Steinberg::kNoInterface;
  s->faults.seekResult = Steinberg::kInvalidArgument;
  s->faults.tellResult = Steinberg::kNotImplemented;
  StreamWrapper w(s.get());
  uint8_t buffer[4] = {};
  struct Case {
    Error got;
    const char* text;
  } cases[] = {
      {w.Read(buffer).error, "vst3: stream read failed with tresult 0x00000001"},
      {w.Write(buffer).error, "vst3: stream write failed with tresult 0xFFFFFFFF"},
      {w.Seek(0, 0).error(), "vst3: stream seek failed with tresult 0x00000002"},
      {w.Tell().error(), "vst3: stream tell failed with tresult 0x00000003"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.got.message(), c.text);
    // The text differs with the host's code, so callers recognise the failure by its kind through
    // is(), not by comparing messages.
    EXPECT_TRUE(is(c.got, ErrStreamFailure)) << c.text;
  }
}

TEST(StreamWrapper, EmptyBuffersNeverReachTheHost) {
  auto s = streamOf(counting(8));
  StreamWrapper w(s.get());
  IOResult r = w.Read({});
  IOResult wr = w.Write({});
  EXPECT_EQ(r.count, 0);
  EXPECT_FALSE(r.error);
  EXPECT_EQ(wr.count, 0);
  EXPECT_FALSE(wr.error);
  // The request logs show that the wrapper answered by itself; a count of 0 alone could also have
  // come from the host.
  EXPECT_TRUE(s->readRequests().empty());
  EXPECT_TRUE(s->writeRequests().empty());
}

TEST(StreamWrapper, ShortWriteReportsTheAcceptedCount) {
  auto s = streamOf({});
  // The host takes 3 of the 10 bytes and still reports success. The wrapper has to turn that into
  // an error, yet keep the count so that the caller knows how far the write got.
  s->faults.writeLimit = 3;
  StreamWrapper w(s.get());
  const std::vector<uint8_t> bytes = counting(10);
  IOResult r = w.Write(bytes);
  EXPECT_EQ(r.count, 3);
  EXPECT_EQ(r.error, ErrShortWrite);
}

TEST(StreamWrapper, ReadClaimingMoreThanAskedIsRefused) {
  auto s = streamOf(counting(16));
  // The claimed count is one too high. Believing it would mean treating bytes past the end of the
  // 8-byte buffer as read, so both the single read and ReadAll must give up instead of clamping.
  s->faults.readOverreport = 1;
  StreamWrapper w(s.get());
  uint8_t buffer[8];
  EXPECT_EQ(w.Read(buffer).error, ErrInvalidLength);
  EXPECT_EQ(w.ReadAll().error(), ErrInvalidLength);
}

TEST(StreamWrapper, ReadAllTakesTheRestFromTheCurrentPosition) {
  auto s = streamOf(counting(100));
  s->setPosition(40);
  // From position 40 there are 60 bytes left, which at 7 per call takes nine reads, the last one
  // of 4 bytes. With the size known, a short read must not end the loop.
  s->faults.readLimit = 7;  // a host that hands out a few bytes per call
  Result<std::vector<uint8_t>> all = StreamWrapper(s.get()).ReadAll();
  ASSERT_TRUE(all.ok());
  std::vector<uint8_t> expected = counting(100);
  expected.erase(expected.begin(), expected.begin() + 40);
  EXPECT_EQ(*all, expected);
}

TEST(StreamWrapper, ReadAllAtTheEndIsEmptyAndKeepsThePosition) {
  auto s = streamOf(counting(12));
  s->setPosition(12);
  Result<std::vector<uint8_t>> all = StreamWrapper(s.get()).ReadAll();
  ASSERT_TRUE(all.ok());
  EXPECT_TRUE(all->empty());
  EXPECT_EQ(s->position(), 12);
  // Position and end are both 12, so nothing remains and ReadAll returns before asking the host
  // for a read of zero bytes.
  EXPECT_TRUE(s->readRequests().empty());
}

TEST(StreamWrapper, ReadAllWithoutTellReadsInChunksUntilAShortOne) {
  auto s = streamOf(counting(8192));
  s->faults.tellResult = Steinberg::kResultFalse;
  Result<std::vector<uint8_t>> all = StreamWrapper(s.get()).ReadAll();
  ASSERT_TRUE(all.ok());
  EXPECT_EQ(*all, counting(8192));
  // Without a position there is no size to aim for, and only a short read marks the end. The
  // content is exactly two chunks long, so both come back full and a third request, which yields
  // nothing, is needed to find out.
  EXPECT_EQ(s->readRequests(), (std::vector<int32_t>{4096, 4096, 4096}));
}

// A stream that only claims to be huge: tell answers 0, the end lies beyond the size bound.
class HugeStream final : public hosting::HostObject<Steinberg::IBStream> {
 public:
  Steinberg::tresult PLUGIN_API read(void*, Steinberg::int32, Steinberg::int32* n) override {
    ++reads;
    if (n) *n = 0;
    return Steinberg::kResultOk;
  }
  Steinberg::tresult PLUGIN_API write(void*, Steinberg::int32, Steinberg::int32*) override {
    return Steinberg::kResultFalse;
  }
  Steinberg::tresult PLUGIN_API seek(Steinberg::int64 pos, Steinberg::int32 mode,
                                     Steinberg::int64* result) override {
    // Only a seek to the end gives the false size; other modes echo the requested position.
    // Nothing moves, because the refusal has to come from the positions alone.
    if (result) *result = mode == Steinberg::IBStream::kIBSeekEnd ? 300000000 : pos;
    return Steinberg::kResultOk;
  }
  Steinberg::tresult PLUGIN_API tell(Steinberg::int64* pos) override {
    if (pos) *pos = 0;
    return Steinberg::kResultOk;
  }
  int reads = 0;
};

TEST(StreamWrapper, ReadAllRefusesStreamsAboveTheBound) {
  auto s = Ref<HugeStream>::adopt(new HugeStream);
  Result<std::vector<uint8_t>> all = StreamWrapper(s.get()).ReadAll();
  ASSERT_FALSE(all.ok());
  EXPECT_EQ(all.error().message(), "invalid length");
  // The size check must come before the first read, so no buffer is filled for a stream that will
  // be refused anyway.
  EXPECT_EQ(s->reads, 0);
}

// A host whose positions are nonsense: tell and the end seek answer what the test says, every seek
// succeeds without moving, and reads serve the content from the start.
class LyingStream final : public hosting::HostObject<Steinberg::IBStream> {
 public:
  // start is what tell answers and end is what a seek to the end answers; neither has any bearing
  // on the content that read serves.
  LyingStream(std::vector<uint8_t> content, int64_t start, int64_t end)
      : content_(std::move(content)), start_(start), end_(end) {}
  Steinberg::tresult PLUGIN_API read(void* buffer, Steinberg::int32 n,
                                     Steinberg::int32* got) override {
    requests.push_back(n);
    // Reads are cut to what is left: a request for 4096 bytes with 20 in the content delivers 20,
    // and the next would deliver 0. position_ never passes the size, so the subtraction cannot
    // wrap.
    const auto count = std::min<size_t>(static_cast<size_t>(n), content_.size() - position_);
    std::memcpy(buffer, content_.data() + position_, count);
    position_ += count;
    *got = static_cast<Steinberg::int32>(count);
    return Steinberg::kResultOk;
  }
  Steinberg::tresult PLUGIN_API write(void*, Steinberg::int32, Steinberg::int32*) override {
    return Steinberg::kResultFalse;
  }
  Steinberg::tresult PLUGIN_API seek(Steinberg::int64 pos, Steinberg::int32 mode,
                                     Steinberg::int64* result) override {
    *result = mode == Steinberg::IBStream::kIBSeekEnd ? end_ : pos;
    return Steinberg::kResultOk;
  }
  Steinberg::tresult PLUGIN_API tell(Steinberg::int64* pos) override {
    *pos = start_;
    return Steinberg::kResultOk;
  }
  // The size of each read request in order, which tells a chunked read from one sized by the
  // positions.
  std::vector<int32_t> requests;

 private:
  std::vector<uint8_t> content_;
  size_t position_ = 0;
  int64_t start_, end_;
};

TEST(StreamWrapper, NegativeOrInvertedPositionsFallBackToTheChunkedRead) {
  constexpr int64_t kMin = std::numeric_limits<int64_t>::min();
  constexpr int64_t kMax = std::numeric_limits<int64_t>::max();
  struct Case {
    // With start kMin + 1 and end 10 the difference would be kMax + 10, beyond int64_t, so the
    // signs have to be checked before subtracting. The pair 100 and 10 subtracts without overflow
    // but gives -90, which is no size either.
    int64_t start, end;
  } cases[] = {
      {kMin + 1, 10}, {10, kMin + 1},  // end minus start overflows either way
      {-1, 20},       {0, -1},         // a negative position
      {kMax, 0},      {100, 10},       // the end before the start
  };
  for (const Case& c : cases) {
    auto s = Ref<LyingStream>::adopt(new LyingStream(counting(20), c.start, c.end));
    Result<std::vector<uint8_t>> all = StreamWrapper(s.get()).ReadAll();
    ASSERT_TRUE(all.ok()) << c.start << " " << c.end;
    EXPECT_EQ(*all, counting(20)) << c.start << " " << c.end;
    // One request of a full chunk proves the fallback: the 20 bytes it returns are fewer than
    // 4096, so the read ends there.
    EXPECT_EQ(s->requests, (std::vector<int32_t>{4096})) << c.start << " " << c.end;
  }
}

}  // namespace
}  // namespace kestle::vst3
