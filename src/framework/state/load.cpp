// Reading and applying the state stream (framework layer).
#include <algorithm>
#include <array>
#include <bit>
#include <vector>

#include "framework/state/little_endian.h"
#include "framework/state/manager.h"
#include "support/format.h"

namespace kestle::state {

namespace {

struct pendingValue {
  param::Parameter* param;
  double value;
};

// Reads and drops exactly n bytes: ErrEOF when the stream ends before the first of them,
// ErrUnexpectedEOF after some.
Error discard(ByteReader& reader, uint64_t n) {
  std::array<uint8_t, 4096> chunk;
  for (uint64_t done = 0; done < n;) {
    const size_t want = static_cast<size_t>(std::min<uint64_t>(chunk.size(), n - done));
    Error err = readFull(reader, std::span(chunk).first(want));
    if (err) return done > 0 && err == ErrEOF ? ErrUnexpectedEOF : err;
    done += want;
  }
  return {};
}

// Reads and drops everything up to the end of the stream.
Error discardRest(ByteReader& reader) {
  std::array<uint8_t, 4096> chunk;
  for (;;) {
    Result<size_t> n = reader.read(chunk);
    if (!n.ok()) return is(n.error(), ErrEOF) ? Error() : n.error();
    if (*n == 0) return {};
  }
}

// The whole n-byte block, read before anyone sees it. It grows in steps as bytes arrive, so a
// length that the stream does not back costs at most one step more than the stream holds.
Result<std::vector<uint8_t>> readBlock(ByteReader& reader, uint64_t n) {
  std::vector<uint8_t> block;
  constexpr size_t kStep = 64 * 1024;
  while (block.size() < n) {
    const size_t at = block.size();
    block.resize(at + static_cast<size_t>(std::min<uint64_t>(kStep, n - at)));
    Error err = readFull(reader, std::span(block).subspan(at));
    if (err) return at > 0 && err == ErrEOF ? ErrUnexpectedEOF : err;
  }
  return block;
}

}  // namespace

Error Manager::Load(ByteReader& reader) const {
  if (registry_ == nullptr) return ErrNilRegistry;

  std::array<uint8_t, 6> magic;
  if (Error err = readFull(reader, magic)) return errorf("read state header: %w", err);
  if (magic != kMagic) return errorf("%w: bad magic header", ErrInvalidFormat);

  Result<uint32_t> version = readU32(reader);
  if (!version.ok()) return errorf("read state version: %w", version.error());
  if (*version == 0 || *version > kVersion) {
    return errorf("%w: %d (supported: 1..%d)", ErrUnsupportedVersion, *version, kVersion);
  }

  Result<uint32_t> rawCount = readU32(reader);
  if (!rawCount.ok()) return errorf("read parameter count: %w", rawCount.error());
  const auto count = static_cast<int32_t>(*rawCount);
  if (count < 0) return errorf("%w: negative parameter count %d", ErrInvalidFormat, count);

  // Not reserved from the count: a corrupt count must not allocate what the stream never backs.
  std::vector<pendingValue> pending;
  for (int32_t i = 0; i < count; ++i) {
    Result<uint32_t> id = readU32(reader);
    if (!id.ok()) return errorf("read parameter id: %w", id.error());
    Result<uint64_t> bits = readU64(reader);
    if (!bits.ok()) return errorf("read parameter %d value: %w", *id, bits.error());
    if (param::Parameter* p = registry_->Get(*id)) {
      pending.push_back({p, std::bit_cast<double>(*bits)});
    }
  }

  Error custom = loadCustom(reader, *version);
  if (custom && custom != ErrNoCustomLoader) return custom;
  for (const pendingValue& v : pending) v.param->SetNormalized(v.value);
  return custom;
}

Error Manager::loadCustom(ByteReader& reader, uint32_t version) const {
  Result<uint32_t> marker = readU32(reader);
  if (!marker.ok()) return errorf("read custom state marker: %w", marker.error());
  if (*marker == 0) return {};

  if (version == 1) {
    if (customLoad_) {
      if (Error err = customLoad_(reader)) return errorf("load custom state: %w", err);
      return {};
    }
    if (Error err = discardRest(reader)) return errorf("skip custom state: %w", err);
    return ErrNoCustomLoader;
  }

  Result<uint64_t> length = readU64(reader);
  if (!length.ok()) return errorf("read custom state length: %w", length.error());
  if (*length > kMaxCustomStateLength) {
    return errorf("%w: custom state length %d exceeds limit %d", ErrInvalidFormat, *length,
                  kMaxCustomStateLength);
  }
  if (!customLoad_) {
    if (Error err = discard(reader, *length)) return errorf("skip custom state: %w", err);
    return ErrNoCustomLoader;
  }
  // The loader changes the effect's data as soon as it succeeds, so it only ever sees a
  // complete block: a stream cut inside the block fails before anything is changed.
  Result<std::vector<uint8_t>> block = readBlock(reader, *length);
  if (!block.ok()) return errorf("read custom state: %w", block.error());
  MemoryReader blockReader(*block);
  if (Error err = customLoad_(blockReader)) return errorf("load custom state: %w", err);
  return {};
}

}  // namespace kestle::state
