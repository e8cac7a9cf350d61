// Interface layer: IBStream read, write, seek and tell.
#include "abi/host/stream_calls.h"

#include "abi/host/table.h"

namespace kestle::abi {

using Steinberg::kNotImplemented;

namespace slot {
constexpr size_t read = 3, write = 4, seek = 5, tell = 6;
}

KESTLE_HOST_CALL
tresult stream_read(IBStream* stream, void* buffer, int32_t count, int32_t* read) {
  if (!usable(stream, slot::read)) return kNotImplemented;
  return stream->read(buffer, count, read);
}

KESTLE_HOST_CALL
tresult stream_write(IBStream* stream, const void* buffer, int32_t count, int32_t* written) {
  if (!usable(stream, slot::write)) return kNotImplemented;
  // The SDK's write takes a non-const buffer; the host only reads it.
  return stream->write(const_cast<void*>(buffer), count, written);
}

KESTLE_HOST_CALL
tresult stream_seek(IBStream* stream, int64 pos, int32_t mode, int64* result) {
  if (!usable(stream, slot::seek)) return kNotImplemented;
  return stream->seek(pos, mode, result);
}

KESTLE_HOST_CALL
tresult stream_tell(IBStream* stream, int64* pos) {
  if (!usable(stream, slot::tell)) return kNotImplemented;
  return stream->tell(pos);
}

}  // namespace kestle::abi
