// Little-endian fields over byte streams (framework layer).
#include "framework/state/little_endian.h"

#include <array>

namespace kestle::state {

namespace {

template <class T>
Error writeLE(ByteWriter& writer, T value) {
  std::array<uint8_t, sizeof(T)> bytes;
  // The lowest byte goes first, whatever the machine's own byte order: the 32-bit value 0x01020304
  // becomes 04 03 02 01.
  for (size_t i = 0; i < sizeof(T); ++i) bytes[i] = static_cast<uint8_t>(value >> (8 * i));
  return writer.write(bytes);
}

template <class T>
Result<T> readLE(ByteReader& reader) {
  std::array<uint8_t, sizeof(T)> bytes;
  // The error goes back unchanged, so callers can still tell an end before the value from one
  // inside it.
  if (Error err = readFull(reader, bytes)) return err;
  T value = 0;
  // Widening to T comes before the shift: a bare byte would be promoted to int, too narrow for the
  // shift by 56 that a 64-bit value needs.
  for (size_t i = 0; i < sizeof(T); ++i) value |= static_cast<T>(bytes[i]) << (8 * i);
  return value;
}

}  // namespace

Error writeU32(ByteWriter& writer, uint32_t value) {
  return writeLE(writer, value);
}
Error writeU64(ByteWriter& writer, uint64_t value) {
  return writeLE(writer, value);
}
Result<uint32_t> readU32(ByteReader& reader) {
  return readLE<uint32_t>(reader);
}
Result<uint64_t> readU64(ByteReader& reader) {
  return readLE<uint64_t>(reader);
}

}  // namespace kestle::state
