// Byte streams as the framework sees them: a reader that may answer short and ends with ErrEOF,
// a writer that takes everything or fails. The host's IBStream, the state format and the
// effect's custom block all meet here.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "support/error.h"
#include "support/result.h"

namespace kestle {

// The end of a stream, with nothing read.
inline const Error ErrEOF = Error::New("EOF");
// The end of a stream in the middle of a value.
inline const Error ErrUnexpectedEOF = Error::New("unexpected EOF");

class ByteReader {
 public:
  virtual ~ByteReader() = default;
  // Reads up to buffer.size() bytes. Answers the count read (0 only for an empty buffer or an
  // error); at the end of the stream the error is ErrEOF.
  virtual Result<size_t> read(std::span<uint8_t> buffer) = 0;
};

class ByteWriter {
 public:
  virtual ~ByteWriter() = default;
  // Writes all bytes or answers an error.
  virtual Error write(std::span<const uint8_t> bytes) = 0;
};

// Fills the whole buffer: ErrEOF when the stream ended before the first byte, ErrUnexpectedEOF
// when it ended after some; any other error as the reader answered it.
Error readFull(ByteReader& reader, std::span<uint8_t> buffer);

// Reads a stream in memory; never fails, ErrEOF at the end.
class MemoryReader final : public ByteReader {
 public:
  explicit MemoryReader(std::span<const uint8_t> data) : data_(data) {}
  Result<size_t> read(std::span<uint8_t> buffer) override;
  size_t remaining() const { return data_.size() - pos_; }

 private:
  std::span<const uint8_t> data_;
  size_t pos_ = 0;
};

// Appends to a byte vector.
class MemoryWriter final : public ByteWriter {
 public:
  Error write(std::span<const uint8_t> bytes) override;
  const std::vector<uint8_t>& bytes() const { return bytes_; }
  std::vector<uint8_t> take() { return std::move(bytes_); }

 private:
  std::vector<uint8_t> bytes_;
};

}  // namespace kestle
