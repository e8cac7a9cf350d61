// Interface layer: the four IBStream calls. Used only by the stream wrapper of the framework core,
// and only with a non-null stream; each answers the host's result, or kNotImplemented when the
// stream has no table or leaves that slot empty (hosts written in C may). Any thread.
#pragma once

#include <cstdint>

#include "pluginterfaces/base/ibstream.h"

namespace kestle::abi {

using Steinberg::IBStream;
using Steinberg::int64;
using Steinberg::tresult;

tresult stream_read(IBStream* stream, void* buffer, int32_t count, int32_t* read);
tresult stream_write(IBStream* stream, const void* buffer, int32_t count, int32_t* written);
tresult stream_seek(IBStream* stream, int64 pos, int32_t mode, int64* result);
tresult stream_tell(IBStream* stream, int64* pos);

}  // namespace kestle::abi
