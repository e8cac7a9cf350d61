// Little-endian integers and floats over the framework's byte streams (framework layer). A
// stream that ends early reads ErrEOF before the first byte of a value, ErrUnexpectedEOF inside.
#pragma once

#include <cstdint>

#include "support/error.h"
#include "support/io.h"
#include "support/result.h"

namespace kestle::state {

// Any thread.
Error writeU32(ByteWriter& writer, uint32_t value);
Error writeU64(ByteWriter& writer, uint64_t value);

// Any thread.
Result<uint32_t> readU32(ByteReader& reader);
Result<uint64_t> readU64(ByteReader& reader);

}  // namespace kestle::state
