/*
 * Reads through readFull from a reader that hands out short pieces, and passes bytes from the
 * memory writer to the memory reader. A result that converts to true is an error, so EXPECT_FALSE
 * means success.
 */
#include "support/io.h"

#include <gtest/gtest.h>

namespace kestle {
namespace {

// Answers at most `step` bytes per call, as host streams may.
class TrickleReader final : public ByteReader {
 public:
  TrickleReader(std::vector<uint8_t> data, size_t step) : data_(std::move(data)), step_(step) {}
  Result<size_t> read(std::span<uint8_t> buffer) override {
    if (pos_ >= data_.size()) return ErrEOF;
    size_t n = std::min({buffer.size(), step_, data_.size() - pos_});
    std::copy_n(data_.begin() + pos_, n, buffer.begin());
    pos_ += n;
    return n;
  }

 private:
  std::vector<uint8_t> data_;
  size_t step_;
  size_t pos_ = 0;
};

TEST(ReadFull, AssemblesShortReadsAndTellsEofFromUnexpectedEof) {
  TrickleReader r({1, 2, 3, 4, 5}, 2);
  uint8_t four[4];
  EXPECT_FALSE(readFull(r, four));
  EXPECT_EQ(four[3], 4);
  // The first call took four of the five bytes. This one gets a single byte before the end, the
  // next gets none.
  EXPECT_TRUE(readFull(r, four) == ErrUnexpectedEOF);
  EXPECT_TRUE(readFull(r, four) == ErrEOF);
}

TEST(MemoryStreams, RoundTrip) {
  MemoryWriter w;
  const uint8_t bytes[] = {9, 8, 7};
  EXPECT_FALSE(w.write(bytes));
  MemoryReader r(w.bytes());
  uint8_t out[3];
  EXPECT_FALSE(readFull(r, out));
  EXPECT_EQ(out[0], 9);
  EXPECT_EQ(r.remaining(), 0u);
  EXPECT_TRUE(readFull(r, out) == ErrEOF);
}

}  // namespace
}  // namespace kestle
