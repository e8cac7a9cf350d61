// The effect's three controls: their declarations, their display text and the single-precision
// values the audio path derives from them. Effect layer.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "framework/param/parameter.h"
#include "support/result.h"

namespace larkspan {

// Parameter IDs; also the index into the controls array.
inline constexpr uint32_t kDelayLength = 0;
inline constexpr uint32_t kDryMix = 1;
inline constexpr uint32_t kWetMix = 2;
inline constexpr int kControlCount = 3;

using controlSet = std::array<std::shared_ptr<kestle::param::Parameter>, kControlCount>;

// "Delay Length" 0…1000 ms (default 100), "Dry Mix" 0…100 % (0), "Wet Mix" 0…100 % (100), in ID
// order. Construction thread.
controlSet newControls();

// The plain value rounded to single precision, as "%.4g" writes it. Any thread (allocates).
std::string formatControl(double plain);

// "Delay Length" counts tenths of a millisecond; its text is milliseconds. The plain value rounded
// to single precision, divided by ten, with one decimal ("10.0" for the default 100). Any thread
// (allocates).
std::string formatDelay(double plain);
// Milliseconds as a number, optionally followed by "ms" ("10", "10.0", "10 ms"), with blanks
// around; the plain value (tenths of a millisecond). The same in every locale. Any thread.
kestle::Result<double> parseDelay(std::string_view text);

// single(double(single(n)) × M), n the control's normalized value and M its maximum (1000 or
// 100): the audio path's own plain value, not the parameter model's. Any thread, lock-free.
// Inline, as are the gains: the audio path derives all three on every block.
inline float plain(const kestle::param::Parameter& control) {
  const float n = static_cast<float>(control.GetNormalized());
  return static_cast<float>(static_cast<double>(n) * control.Max());
}

// A mix control's gain, single(double(plain) × 0.01): exactly 1 at 100 %. Any thread, lock-free.
inline float mixGain(const kestle::param::Parameter& control) {
  return static_cast<float>(static_cast<double>(plain(control)) * 0.01);
}

}  // namespace larkspan
