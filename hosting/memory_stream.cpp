// Host side: the memory IBStream and its fault switches.
#include "hosting/memory_stream.h"

#include <algorithm>
#include <cstring>

namespace kestle::hosting {

using namespace Steinberg;

namespace {
// Serves reads and writes from one byte vector through a single position that read, write and seek
// share. Each call first records itself, then lets its configured fault answer, and only then
// checks its arguments and touches the data. The position moves by the bytes really transferred,
// so a read or write limit shortens the step too.
constexpr int64_t kMaxSize = int64_t{1} << 31;
}  // namespace

tresult PLUGIN_API MemoryStream::read(void* buffer, int32 numBytes, int32* numBytesRead) {
  readRequests_.push_back(numBytes);
  if (numBytesRead) *numBytesRead = 0;
  if (faults.readResult != kResultOk) return faults.readResult;
  if (numBytes < 0 || (numBytes > 0 && !buffer)) return kInvalidArgument;
  // The position may lie past the end, since seek allows it; the clamp turns that into a
  // successful read of 0 bytes. With 10 bytes held and position 8, a request for 5 yields 2.
  const int64_t available = std::max<int64_t>(0, static_cast<int64_t>(bytes_.size()) - position_);
  int64_t count = std::min<int64_t>(numBytes, available);
  if (faults.readLimit >= 0) count = std::min<int64_t>(count, faults.readLimit);
  if (count > 0) std::memcpy(buffer, bytes_.data() + position_, static_cast<size_t>(count));
  position_ += count;
  // The overreport alters the reported count alone: 4 bytes copied with an overreport of 3 report
  // 7, yet the position has advanced by 4.
  if (numBytesRead) *numBytesRead = static_cast<int32>(count) + faults.readOverreport;
  return kResultOk;
}

tresult PLUGIN_API MemoryStream::write(void* buffer, int32 numBytes, int32* numBytesWritten) {
  writeRequests_.push_back(numBytes);
  if (numBytesWritten) *numBytesWritten = 0;
  if (faults.writeResult != kResultOk) return faults.writeResult;
  if (numBytes < 0 || (numBytes > 0 && !buffer)) return kInvalidArgument;
  int64_t count = numBytes;
  if (faults.writeLimit >= 0) count = std::min<int64_t>(count, faults.writeLimit);
  // A plug-in that seeks far out and writes must not make the host throw.
  if (position_ + count > kMaxSize) return kOutOfMemory;
  const auto end = static_cast<size_t>(position_ + count);
  // Grows but never shrinks, so overwriting in the middle keeps what follows. resize fills a gap
  // with zeros: 4 bytes held, position 10 and a write of 2 give 12 bytes, of which 4 to 9 are
  // zero.
  if (end > bytes_.size()) bytes_.resize(end);
  if (count > 0) std::memcpy(bytes_.data() + position_, buffer, static_cast<size_t>(count));
  position_ += count;
  if (numBytesWritten) *numBytesWritten = static_cast<int32>(count);
  return kResultOk;
}

tresult PLUGIN_API MemoryStream::seek(int64 pos, int32 mode, int64* result) {
  ++seekCalls_;
  if (faults.seekResult != kResultOk) return faults.seekResult;
  int64_t base = 0;
  switch (mode) {
    case IBStream::kIBSeekSet: base = 0; break;
    case IBStream::kIBSeekCur: base = position_; break;
    case IBStream::kIBSeekEnd: base = static_cast<int64_t>(bytes_.size()); break;
    default: return kInvalidArgument;
  }
  // Overflow-safe: a target before the start is refused and the position kept.
  if ((pos < 0 && base + pos < 0) || (pos > 0 && pos > INT64_MAX - base)) return kInvalidArgument;
  // The end of the data is no limit: with 10 bytes held, kIBSeekEnd with -4 gives 6 and with 5
  // gives 15.
  position_ = base + pos;
  if (result) *result = position_;
  return kResultOk;
}

tresult PLUGIN_API MemoryStream::tell(int64* pos) {
  ++tellCalls_;
  if (faults.tellResult != kResultOk) return faults.tellResult;
  if (!pos) return kInvalidArgument;
  *pos = position_;
  return kResultOk;
}

}  // namespace kestle::hosting
