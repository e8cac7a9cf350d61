// kestle-host: reading a saved Kestle state stream for display — magic "KESTLE", version 1 or 2,
// parameter entries (ID and normalized value) and the optional custom block — and printing it.
// States of other plug-ins are shown as their size and the head of their bytes in hex.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "support/result.h"

namespace kestle::host_tool {

// The format's own refusals, with the texts a Kestle module's loader uses.
inline const Error ErrInvalidFormat = Error::New("invalid state format");
inline const Error ErrUnsupportedVersion = Error::New("unsupported state version");

struct StateEntry {
  uint32_t id;
  uint64_t bits;  // the stored pattern, as saved
  double value;
};

struct KestleState {
  uint32_t version = 0;
  std::vector<StateEntry> entries;
  bool hasCustom = false;
  uint32_t customMarker = 0;
  std::vector<uint8_t> custom;
  size_t trailing = 0;  // bytes after the end of the stream that a reader never looks at
};

// True when the bytes start with the magic.
bool isKestleState(std::span<const uint8_t> bytes);

// Decodes the whole stream with the format's own error texts ("read state header: unexpected
// EOF", "invalid state format: bad magic header", "unsupported state version: 3 (supported:
// 1..2)", ...).
Result<KestleState> decodeKestleState(std::span<const uint8_t> bytes);

// What the printer knows about a parameter, from the plug-in when one is loaded.
struct ParameterLabel {
  std::string title;
  std::string plain;  // the plain value with its unit
};
using ParameterLabeler = std::function<std::optional<ParameterLabel>(uint32_t id, double value)>;

// A listing of a decoded state; labeler may be empty.
std::string describeKestleState(const KestleState& state, const ParameterLabeler& labeler);

// Size and up to `limit` bytes as hex lines of 16.
std::string describeOpaqueState(std::span<const uint8_t> bytes, size_t limit = 64);

}  // namespace kestle::host_tool
