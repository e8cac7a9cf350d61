// kestle-host: decoding and listing Kestle state streams.
#include "tools/kestle-host/state_decoder.h"

#include <bit>
#include <cstring>

#include "support/format.h"
#include "support/io.h"

namespace kestle::host_tool {

namespace {

// Turns the bytes of a saved state into text, in two steps. isKestleState tests the magic, and
// decodeKestleState reads the fields strictly in stream order into a KestleState, stopping with an
// error at the first field that is short or out of range. describeKestleState then prints that
// structure, asking an optional labeler for titles and plain values. Bytes without the magic can
// go to describeOpaqueState, which needs no decoding.
constexpr uint8_t kMagic[6] = {'K', 'E', 'S', 'T', 'L', 'E'};
constexpr uint32_t kVersion = 2;
constexpr uint64_t kCustomLimit = 67108864;  // 64 MiB, as a loader refuses

// Builds the value byte by byte, lowest first, so the result does not depend on the host's byte
// order. Bytes 02 01 00 00 read as 258. For a signed T the final cast keeps the bit pattern, so FF
// FF FF FF becomes -1.
template <class T>
Error readLittle(ByteReader& r, T& out) {
  uint8_t buf[sizeof(T)];
  if (Error err = readFull(r, buf)) return err;
  uint64_t v = 0;
  for (size_t i = 0; i < sizeof(T); ++i) v |= static_cast<uint64_t>(buf[i]) << (8 * i);
  out = static_cast<T>(v);
  return {};
}

std::string hexLine(std::span<const uint8_t> bytes) {
  std::string out;
  for (size_t i = 0; i < bytes.size(); ++i) {
    if (i) out += ' ';
    out += format("%02x", bytes[i]);
  }
  return out;
}

// The custom block of the Larkspan effect: "LKS1", active program, nine floats.
std::string describeLarkspanBlock(std::span<const uint8_t> b) {
  // The block is 4 tag bytes, 1 byte for the program and 9 floats of 4 bytes, 41 in all. No length
  // is checked here; the caller must have done so.
  std::string out = format("  custom block \"LKS1\": active program %d\n", b[4]);
  for (int p = 0; p < 3; ++p) {
    out += format("    program %d:", p);
    for (int j = 0; j < 3; ++j) {
      uint32_t bits = 0;
      // Floats are stored program by program from offset 5. Program 2, float 2 starts at 5 + 4 * 8
      // = 37 and ends at 40, the last byte.
      for (int k = 0; k < 4; ++k) bits |= static_cast<uint32_t>(b[5 + 4 * (3 * p + j) + k]) << (8 * k);
      out += " " + formatShortest(std::bit_cast<float>(bits));
    }
    out += "\n";
  }
  return out;
}

}  // namespace

bool isKestleState(std::span<const uint8_t> bytes) {
  return bytes.size() >= 6 && std::memcmp(bytes.data(), kMagic, 6) == 0;
}

Result<KestleState> decodeKestleState(std::span<const uint8_t> bytes) {
  MemoryReader r(bytes);
  KestleState s;
  uint8_t magic[6];
  if (Error err = readFull(r, magic)) return errorf("read state header: %w", err);
  if (std::memcmp(magic, kMagic, 6) != 0) return errorf("%w: bad magic header", ErrInvalidFormat);
  if (Error err = readLittle(r, s.version)) return errorf("read state version: %w", err);
  if (s.version == 0 || s.version > kVersion) {
    return errorf("%w: %d (supported: 1..%d)", ErrUnsupportedVersion, s.version, kVersion);
  }
  int32_t count = 0;
  if (Error err = readLittle(r, count)) return errorf("read parameter count: %w", err);
  // This must come before the cast to size_t below, which would turn a negative count into a huge
  // one.
  if (count < 0) return errorf("%w: negative parameter count %d", ErrInvalidFormat, count);
  // Each entry takes 12 bytes; a count the stream cannot hold fails on reading, not on reserving.
  s.entries.reserve(std::min<size_t>(static_cast<size_t>(count), r.remaining() / 12));
  for (int32_t i = 0; i < count; ++i) {
    StateEntry e{};
    if (Error err = readLittle(r, e.id)) return errorf("read parameter id: %w", err);
    if (Error err = readLittle(r, e.bits)) return errorf("read parameter %d value: %w", e.id, err);
    // Reinterprets the bits without converting them, so e.bits still holds the exact stored
    // pattern beside the printable value.
    e.value = std::bit_cast<double>(e.bits);
    s.entries.push_back(e);
  }
  if (Error err = readLittle(r, s.customMarker)) return errorf("read custom state marker: %w", err);
  if (s.customMarker != 0) {
    s.hasCustom = true;
    // Version 1 stores no length: whatever follows the marker is the custom block, so trailing
    // stays 0.
    if (s.version == 1) {
      s.custom.assign(bytes.end() - static_cast<ptrdiff_t>(r.remaining()), bytes.end());
      return s;
    }
    uint64_t length = 0;
    if (Error err = readLittle(r, length)) return errorf("read custom state length: %w", err);
    // Both length checks run before the resize, so a corrupt length cannot cause a huge
    // allocation.
    if (length > kCustomLimit) {
      return errorf("%w: custom state length %d exceeds limit %d", ErrInvalidFormat, length, kCustomLimit);
    }
    if (length > r.remaining()) {
      // Nothing at all after the length counts as a plain end of data; a block that is cut short
      // counts as an unexpected one.
      return errorf("skip custom state: %w", r.remaining() == 0 ? ErrEOF : ErrUnexpectedEOF);
    }
    s.custom.resize(static_cast<size_t>(length));
    if (Error err = readFull(r, s.custom)) return errorf("read custom state: %w", err);
  }
  s.trailing = r.remaining();
  return s;
}

std::string describeKestleState(const KestleState& s, const ParameterLabeler& labeler) {
  std::string out = format("Kestle state, version %d, %d parameters\n", s.version, s.entries.size());
  for (const StateEntry& e : s.entries) {
    std::optional<ParameterLabel> label;
    if (labeler) label = labeler(e.id, e.value);
    out += format("  id %d", e.id);
    if (label) out += format(" %q", label->title);
    out += format(": %v", e.value);
    if (label && !label->plain.empty()) out += format(" (%s)", label->plain);
    out += "\n";
  }
  if (!s.hasCustom) {
    // The size is tested first, so memcmp and the block printer stay within the bytes.
    out += "  no custom block\n";
  } else if (s.custom.size() == 41 && std::memcmp(s.custom.data(), "LKS1", 4) == 0) {
    out += describeLarkspanBlock(s.custom);
  } else {
    out += format("  custom block: %d bytes\n", s.custom.size());
    const size_t head = std::min<size_t>(s.custom.size(), 32);
    for (size_t i = 0; i < head; i += 16) {
      out += "    " + hexLine(std::span(s.custom).subspan(i, std::min<size_t>(16, head - i))) + "\n";
    }
  }
  if (s.trailing) out += format("  %d bytes after the end of the state, never read\n", s.trailing);
  return out;
}

// Prints 16 bytes a line, each with its offset in hex. With 100 bytes and a limit of 64 there are
// four lines, then "... 36 more bytes".
std::string describeOpaqueState(std::span<const uint8_t> bytes, size_t limit) {
  std::string out = format("state of %d bytes (not a Kestle state)\n", bytes.size());
  const size_t head = std::min(bytes.size(), limit);
  for (size_t i = 0; i < head; i += 16) {
    out += format("  %08x  ", i) + hexLine(bytes.subspan(i, std::min<size_t>(16, head - i))) + "\n";
  }
  if (head < bytes.size()) out += format("  ... %d more bytes\n", bytes.size() - head);
  return out;
}

}  // namespace kestle::host_tool
