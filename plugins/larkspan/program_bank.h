// The effect's three program slots and their 41-byte custom state block. Effect layer.
// One writer at a time changes a bank (the framework runs one program switch at a time, on the
// main or the audio thread); readers use the revision as a sequence counter. A state load
// publishes a complete new bank instead of changing one in place.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>

#include "support/error.h"

namespace larkspan {

inline constexpr int kProgramCount = 3;
inline constexpr size_t kCustomStateSize = 41;
inline const kestle::Error errInvalidState = kestle::Error::New("Quillon: invalid program state");

struct programBank {
  std::atomic<int32_t> active{0};
  // Odd while a program change is being written.
  std::atomic<uint64_t> revision{0};
  // slots[program][control]: bit patterns of 32-bit floats holding normalized values. The active
  // program's slots are stale: its values are the live controls.
  std::array<std::array<std::atomic<uint32_t>, 3>, kProgramCount> slots{};
};

}  // namespace larkspan
