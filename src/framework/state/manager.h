// The framework's state stream (framework layer): magic "KESTLE", format version, every
// registered parameter's normalized value and an optional block of effect data. A Manager
// writes and reads it over a parameter registry and the effect's two custom callbacks; one is
// made for each save or load.
//
// Layout (little-endian), version 2:
//   "KESTLE" | u32 version | i32 count N | N × (u32 id, f64 value) | u32 marker
//   [ u64 length L | L bytes ]        when the marker is non-zero
// Version 1 has no length: a non-zero marker is followed by custom data up to the end.
#pragma once

#include <array>
#include <cstdint>
#include <functional>

#include "framework/param/registry.h"
#include "support/error.h"
#include "support/io.h"

namespace kestle::state {

inline const Error ErrNilRegistry = Error::New("state manager requires a parameter registry");
inline const Error ErrInvalidFormat = Error::New("invalid state format");
inline const Error ErrUnsupportedVersion = Error::New("unsupported state version");
inline const Error ErrNoCustomLoader =
    Error::New("state contains custom data but no custom load function is registered");

inline constexpr std::array<uint8_t, 6> kMagic = {'K', 'E', 'S', 'T', 'L', 'E'};
inline constexpr uint32_t kVersion = 2;  // the version written; 1 and 2 are read
inline constexpr uint64_t kMaxCustomStateLength = 64ull << 20;

using CustomSaveFunc = std::function<Error(ByteWriter&)>;
using CustomLoadFunc = std::function<Error(ByteReader&)>;

class Manager {
 public:
  // Main thread (state calls); both callbacks are optional.
  void SetCustomSaveFunc(CustomSaveFunc save) { customSave_ = std::move(save); }
  void SetCustomLoadFunc(CustomLoadFunc load) { customLoad_ = std::move(load); }

  // Writes the stream, version 2; the custom block is produced in memory first so its length
  // can precede it. Values are read one atomic load each, not as one snapshot. Main thread,
  // while the audio thread may run.
  Error Save(ByteWriter& writer) const;

  // Reads a stream of version 1 or 2 and applies it: the custom loader first, then the
  // parameter entries in stream order, so the entries win over what the loader set. Any
  // failure leaves every parameter and the effect's data as they were, except custom data
  // without a loader: the entries are applied and ErrNoCustomLoader is still the answer.
  // Entries for unregistered IDs are skipped. Main thread, while the audio thread may run.
  Error Load(ByteReader& reader) const;

 private:
  friend Manager NewManager(param::Registry* registry);
  explicit Manager(param::Registry* registry) : registry_(registry) {}

  Error loadCustom(ByteReader& reader, uint32_t version) const;

  param::Registry* registry_;
  CustomSaveFunc customSave_;
  CustomLoadFunc customLoad_;
};

// A manager over the registry (which it does not own), without callbacks. A null registry makes
// every Save and Load answer ErrNilRegistry. Main thread.
Manager NewManager(param::Registry* registry);

}  // namespace kestle::state
