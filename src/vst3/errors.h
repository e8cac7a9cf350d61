// The framework's fixed error kinds for host-facing work (buses, sample sizes, editors, streams)
// and the error of a failed host stream call. Every one of them reaches the host as kResultFalse.
#pragma once

#include <cstdint>
#include <string_view>

#include "support/error.h"

namespace kestle::vst3 {

inline const Error ErrNotImplemented = Error::New("not implemented");
inline const Error ErrInvalidArgument = Error::New("invalid argument");
inline const Error ErrNilStream = Error::New("nil stream");
inline const Error ErrShortRead = Error::New("short read");
inline const Error ErrInvalidLength = Error::New("invalid length");
// The cause of every StreamError.
inline const Error ErrStreamFailure = Error::New("stream failure");
inline const Error ErrShortWrite = Error::New("short write");

// A host stream call that failed: "vst3: stream <op> failed with tresult 0x<code>", wrapping
// ErrStreamFailure. op is "read", "write", "seek" or "tell".
Error StreamError(std::string_view op, int32_t code);

}  // namespace kestle::vst3
