/*
 * Loops over short reads until a buffer is full, and supplies in-memory streams: a reader moving a
 * cursor over bytes it does not own, and a writer appending to its own vector.
 */
#include "support/io.h"

#include <algorithm>
#include <cstring>

namespace kestle {

Error readFull(ByteReader& reader, std::span<uint8_t> buffer) {
  size_t got = 0;
  while (got < buffer.size()) {
    Result<size_t> n = reader.read(buffer.subspan(got));
    if (!n.ok()) {
      if (is(n.error(), ErrEOF)) return got == 0 ? ErrEOF : ErrUnexpectedEOF;
      return n.error();
    }
    if (*n == 0) return got == 0 ? ErrEOF : ErrUnexpectedEOF;  // a reader that stalls ends the value
    got += *n;
  }
  return {};
}

Result<size_t> MemoryReader::read(std::span<uint8_t> buffer) {
  // Tested before the end of the data, so an empty buffer succeeds even there.
  if (buffer.empty()) return size_t{0};
  if (pos_ >= data_.size()) return ErrEOF;
  size_t n = std::min(buffer.size(), data_.size() - pos_);
  std::memcpy(buffer.data(), data_.data() + pos_, n);
  pos_ += n;
  return n;
}

Error MemoryWriter::write(std::span<const uint8_t> bytes) {
  bytes_.insert(bytes_.end(), bytes.begin(), bytes.end());
  return {};
}

}  // namespace kestle
