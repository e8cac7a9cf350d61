// The stream wrapper over the host's IBStream.
#include "vst3/stream_wrapper.h"

#include <algorithm>
#include <limits>

#include "abi/host/stream_calls.h"
#include "vst3/errors.h"
#include "vst3/result_codes.h"

namespace kestle::vst3 {

namespace {

// Wraps a host stream so that each call becomes one host call whose result code and count are
// checked before the caller sees them. ReadAll sizes its read from Tell and Seek and then loops
// over Read; when the host's positions are no use it falls back to readAllChunked, which also
// reads through Read.
constexpr size_t kMaxCall = std::numeric_limits<int32_t>::max();
constexpr size_t kChunk = 4096;

// Clamping before the cast keeps the count positive: a size of 3000000000 becomes 2147483647,
// where a bare cast would not fit in int32_t.
int32_t callSize(size_t size) {
  return static_cast<int32_t>(std::min(size, kMaxCall));
}

}  // namespace

IOResult StreamWrapper::Read(std::span<uint8_t> buffer) {
  if (stream_ == nullptr) return {0, ErrNilStream};
  if (buffer.empty()) return {};
  const int32_t asked = callSize(buffer.size());
  int32_t got = 0;
  const int32_t r = abi::stream_read(stream_, buffer.data(), asked, &got);
  if (r != kResultOk) return {0, StreamError("read", r)};
  // A host that claims more than it was given room for has written past the buffer or lies.
  if (got < 0 || got > asked) return {0, ErrInvalidLength};
  return {got, Error()};
}

IOResult StreamWrapper::Write(std::span<const uint8_t> bytes) {
  if (stream_ == nullptr) return {0, ErrNilStream};
  if (bytes.empty()) return {};
  const int32_t handed = callSize(bytes.size());
  int32_t written = 0;
  const int32_t r = abi::stream_write(stream_, bytes.data(), handed, &written);
  if (r != kResultOk) return {0, StreamError("write", r)};
  // Compared with the clamped count, not bytes.size(): a span above 2^31-1 bytes can succeed with
  // only its first part written, so the caller must look at count.
  if (written != handed) return {written, ErrShortWrite};
  return {written, Error()};
}

Result<int64_t> StreamWrapper::Seek(int64_t position, int32_t mode) {
  if (stream_ == nullptr) return ErrNilStream;
  Steinberg::int64 result = 0;
  const int32_t r = abi::stream_seek(stream_, position, mode, &result);
  if (r != kResultOk) return StreamError("seek", r);
  return static_cast<int64_t>(result);
}

Result<int64_t> StreamWrapper::Tell() {
  if (stream_ == nullptr) return ErrNilStream;
  Steinberg::int64 pos = 0;
  const int32_t r = abi::stream_tell(stream_, &pos);
  if (r != kResultOk) return StreamError("tell", r);
  return static_cast<int64_t>(pos);
}

Result<std::vector<uint8_t>> StreamWrapper::ReadAll() {
  if (stream_ == nullptr) return ErrNilStream;
  // A negative position, or an end before the start, is as good as a failed call: the host's
  // positions cannot size the read, and their difference could overflow.
  Result<int64_t> start = Tell();
  if (!start || *start < 0) return readAllChunked();
  Result<int64_t> end = Seek(0, Steinberg::IBStream::kIBSeekEnd);
  if (!end || *end < *start) {
    // The seek to the end has already moved the stream, so it goes back before the chunked read,
    // for instance when start is 100 and end is 40.
    if (end) Seek(*start, Steinberg::IBStream::kIBSeekSet);
    return readAllChunked();
  }
  const int64_t remaining = *end - *start;
  if (remaining == 0) {
    Result<int64_t> back = Seek(*start, Steinberg::IBStream::kIBSeekSet);
    if (!back) return back.error();
    return std::vector<uint8_t>{};
  }
  // Checked before the vector is allocated, so a huge end position cannot drive the allocation.
  // Exactly 268435456 bytes still pass.
  if (remaining > kMaxStreamBytes) return ErrInvalidLength;
  if (!Seek(*start, Steinberg::IBStream::kIBSeekSet)) return readAllChunked();

  std::vector<uint8_t> bytes(static_cast<size_t>(remaining));
  size_t filled = 0;
  while (filled < bytes.size()) {
    IOResult r = Read(std::span(bytes).subspan(filled));
    if (r.error) return r.error;
    // The host may deliver less than its positions promised. A zero count ends the loop, which
    // would otherwise spin, and the resize below drops the unfilled tail.
    if (r.count == 0) break;
    filled += static_cast<size_t>(r.count);
  }
  bytes.resize(filled);
  return bytes;
}

Result<std::vector<uint8_t>> StreamWrapper::readAllChunked() {
  std::vector<uint8_t> bytes;
  uint8_t chunk[kChunk];
  for (;;) {
    IOResult r = Read(chunk);
    if (r.error) return r.error;
    if (r.count == 0) break;
    // Summed in 64 bits and tested before the insert, so the vector stays within the limit.
    if (static_cast<int64_t>(bytes.size()) + r.count > kMaxStreamBytes) return ErrInvalidLength;
    bytes.insert(bytes.end(), chunk, chunk + r.count);
    // A short chunk counts as the end: 10000 bytes arrive as 4096, 4096 and 1808 with no fourth
    // read, while 8192 bytes need a third read that answers 0.
    if (static_cast<size_t>(r.count) < kChunk) break;
  }
  return bytes;
}

}  // namespace kestle::vst3
