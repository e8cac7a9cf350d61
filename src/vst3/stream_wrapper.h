// The framework core's byte-stream view of a host IBStream, for one bridge call. It neither adds
// nor releases a reference on the stream. A null stream answers ErrNilStream everywhere; a failed
// host call answers a StreamError with the host's code. Main thread (state calls), not shared.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "pluginterfaces/base/ibstream.h"
#include "support/error.h"
#include "support/result.h"

namespace kestle::vst3 {

// Whole state streams larger than this are refused.
inline constexpr int64_t kMaxStreamBytes = 268435456;

// A count and the error that came with it: a short write still reports what the host took.
struct IOResult {
  int32_t count = 0;
  Error error;
};

class StreamWrapper {
 public:
  explicit StreamWrapper(Steinberg::IBStream* stream) : stream_(stream) {}

  // Up to min(size, 2^31-1) bytes. A count of 0 is not an error; a count outside 0…asked is
  // ErrInvalidLength.
  IOResult Read(std::span<uint8_t> buffer);
  // Hands min(size, 2^31-1) bytes to the host; a smaller accepted count is ErrShortWrite.
  IOResult Write(std::span<const uint8_t> bytes);
  // mode 0 from the start, 1 from the current position, 2 from the end.
  Result<int64_t> Seek(int64_t position, int32_t mode);
  Result<int64_t> Tell();
  // Everything from the current position to the end, at most kMaxStreamBytes. Sized from tell
  // and seek when the host supports them and its positions make sense (none negative, the end not
  // before the start), else read in 4096-byte chunks.
  Result<std::vector<uint8_t>> ReadAll();

 private:
  Result<std::vector<uint8_t>> readAllChunked();

  Steinberg::IBStream* stream_;
};

}  // namespace kestle::vst3
