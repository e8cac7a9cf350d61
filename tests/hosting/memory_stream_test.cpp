// Memory stream: a well-behaved stream, and each misbehaviour switch.
#include "hosting/memory_stream.h"

#include <gtest/gtest.h>

namespace kestle::hosting {
namespace {

using namespace Steinberg;

// Exercises the in-memory stream through the IBStream calls a plug-in would make, then through its
// fault switches. Content and one shared position change with the calls, while separate records
// count the seeks and tells and keep the requested sizes. The fault tests set fields of faults on
// a fresh stream and compare what the caller is told with what really moved.
TEST(MemoryStream, ReadWriteSeekTell) {
  auto s = make<MemoryStream>(std::vector<uint8_t>{1, 2, 3, 4, 5});
  uint8_t buf[8] = {};
  int32 n = -1;
  ASSERT_EQ(s->read(buf, 3, &n), kResultOk);
  EXPECT_EQ(n, 3);
  EXPECT_EQ(buf[2], 3);
  ASSERT_EQ(s->read(buf, 8, &n), kResultOk);
  EXPECT_EQ(n, 2);
  ASSERT_EQ(s->read(buf, 8, &n), kResultOk);  // at the end: success with nothing
  EXPECT_EQ(n, 0);

  int64 pos = -1;
  // Two back from the end of five bytes is position 3, so the write below replaces bytes 3 and 4
  // and appends the third.
  ASSERT_EQ(s->seek(-2, IBStream::kIBSeekEnd, &pos), kResultOk);
  EXPECT_EQ(pos, 3);
  uint8_t more[] = {9, 9, 9};
  ASSERT_EQ(s->write(more, 3, &n), kResultOk);  // overwrites two bytes and grows by one
  EXPECT_EQ(n, 3);
  EXPECT_EQ(s->bytes(), (std::vector<uint8_t>{1, 2, 3, 9, 9, 9}));
  ASSERT_EQ(s->tell(&pos), kResultOk);
  EXPECT_EQ(pos, 6);
  ASSERT_EQ(s->seek(-1, IBStream::kIBSeekCur, nullptr), kResultOk);
  EXPECT_EQ(s->position(), 5);

  // Refused seeks keep the position.
  EXPECT_EQ(s->seek(-7, IBStream::kIBSeekCur, &pos), kInvalidArgument);
  EXPECT_EQ(s->seek(0, 3, &pos), kInvalidArgument);
  EXPECT_EQ(s->position(), 5);
  EXPECT_EQ(s->read(buf, -1, &n), kInvalidArgument);
  EXPECT_EQ(s->tell(nullptr), kInvalidArgument);
  // Refused calls are counted too: two accepted and two refused seeks make 4, and the null tell is
  // the second tell.
  EXPECT_EQ(s->seekCalls(), 4);
  EXPECT_EQ(s->tellCalls(), 2);
  EXPECT_EQ(s->readRequests(), (std::vector<int32_t>{3, 8, 8, -1}));
}

TEST(MemoryStream, FailuresLeaveContentAndPosition) {
  struct Case {
    const char* name;
    void (*arm)(MemoryStream::Faults&);
  };
  const Case cases[] = {
      {"read", [](MemoryStream::Faults& f) { f.readResult = kInternalError; }},
      {"write", [](MemoryStream::Faults& f) { f.writeResult = kOutOfMemory; }},
      {"seek", [](MemoryStream::Faults& f) { f.seekResult = kResultFalse; }},
      {"tell", [](MemoryStream::Faults& f) { f.tellResult = kNotImplemented; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto s = make<MemoryStream>(std::vector<uint8_t>{1, 2, 3});
    // Position 1 leaves two bytes ahead, so the two-byte read can succeed in the cases that do not
    // arm it.
    s->setPosition(1);
    c.arm(s->faults);
    uint8_t buf[4] = {7, 7, 7, 7};
    int32 n = -1;
    int64 pos = -1;
    const tresult read = s->read(buf, 2, &n);
    const tresult write = s->write(buf, 2, &n);
    const tresult seek = s->seek(0, IBStream::kIBSeekSet, &pos);
    const tresult tell = s->tell(&pos);
    EXPECT_EQ(read, s->faults.readResult);
    EXPECT_EQ(write, s->faults.writeResult);
    EXPECT_EQ(seek, s->faults.seekResult);
    EXPECT_EQ(tell, s->faults.tellResult);
    // In the other three cases the read succeeds and fills buf, so the untouched buffer is checked
    // just where the read was refused.
    if (read != kResultOk) {
      EXPECT_EQ(buf[0], 7);
    }
    if (write != kResultOk) {
      EXPECT_EQ(s->bytes(), (std::vector<uint8_t>{1, 2, 3}));
    }
  }
}

TEST(MemoryStream, ShortReadsShortWritesAndOverreport) {
  auto s = make<MemoryStream>(std::vector<uint8_t>(10, 5));
  s->faults.readLimit = 4;
  uint8_t buf[10] = {};
  int32 n = 0;
  ASSERT_EQ(s->read(buf, 10, &n), kResultOk);
  EXPECT_EQ(n, 4);
  EXPECT_EQ(s->position(), 4);

  // The limit of 4 is still set but does not bite on a request for 2, so the count is the 2
  // delivered plus 3.
  s->faults.readOverreport = 3;
  ASSERT_EQ(s->read(buf, 2, &n), kResultOk);
  EXPECT_EQ(n, 5);  // claims more than asked; delivered and advanced by 2
  EXPECT_EQ(s->position(), 6);

  auto w = make<MemoryStream>();
  w->faults.writeLimit = 3;
  uint8_t data[] = {1, 2, 3, 4, 5};
  ASSERT_EQ(w->write(data, 5, &n), kResultOk);
  EXPECT_EQ(n, 3);
  EXPECT_EQ(w->bytes(), (std::vector<uint8_t>{1, 2, 3}));
  EXPECT_EQ(w->writeRequests(), (std::vector<int32_t>{5}));
}

TEST(MemoryStream, FarSeekThenWriteIsRefusedNotThrown) {
  auto s = make<MemoryStream>();
  // A seek far past the end succeeds without growing anything; it is the write from there that has
  // to find room, and it fails with a count of 0.
  ASSERT_EQ(s->seek(INT64_MAX - 1, IBStream::kIBSeekSet, nullptr), kResultOk);
  uint8_t b = 1;
  int32 n = -1;
  EXPECT_EQ(s->write(&b, 1, &n), kOutOfMemory);
  EXPECT_EQ(n, 0);
  EXPECT_EQ(s->seek(2, IBStream::kIBSeekCur, nullptr), kInvalidArgument);  // would overflow
}

}  // namespace
}  // namespace kestle::hosting
