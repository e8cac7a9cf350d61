// Interface layer: IBStream read, write, seek and tell.
#include "abi/host/stream_calls.h"

namespace kestle::abi {

tresult stream_read(IBStream* stream, void* buffer, int32_t count, int32_t* read) {
  return stream->read(buffer, count, read);
}

tresult stream_write(IBStream* stream, const void* buffer, int32_t count, int32_t* written) {
  // The SDK's write takes a non-const buffer; the host only reads it.
  return stream->write(const_cast<void*>(buffer), count, written);
}

tresult stream_seek(IBStream* stream, int64 pos, int32_t mode, int64* result) {
  return stream->seek(pos, mode, result);
}

tresult stream_tell(IBStream* stream, int64* pos) {
  return stream->tell(pos);
}

}  // namespace kestle::abi
